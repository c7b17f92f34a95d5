// The orchestrator's windows: each made with its title and size, reused while on screen, made anew after a close
// or beside a minimized one; the history window handed a chosen entry; the first-run wizard and its
// existing-user rule; the quick-translate toggle; the popup's way to the settings.
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/pipeline/TranslationCoordinator.h"
#include "core/settings/AppSettings.h"
#include "platform/preferences/Preferences.h"
#include "shell/OnboardingCheck.h"
#include "shell/windows/HostWindow.h"
#include "windows/popup/SettingsPresenter.h"
#include "windows/quicktranslate/QuickTranslateWindow.h"

#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

using testsupport::processEvents;

namespace {

const QString kCompleted = QStringLiteral("com.quillora.hasCompletedOnboarding");

// Brings the settings back to a first run. The completed flag has to go too, because the
// onboarding check itself writes it for an existing user.
void clearOnboardingKeys()
{
    for (const QString &key : OnboardingCheck::existingUserKeys())
        Preferences::remove(key);
    Preferences::remove(kCompleted);
}

// One row per window, with member pointers so that the same steps run on each. A null `show`
// stands for the history window, which is opened through showHistoryAll.
struct WindowCase {
    const char *name;
    void (AppOrchestrator::*show)();
    HostWindow *(AppOrchestrator::*field)() const;
    QString english;
    QString korean;
    QSize size; // empty: the content's own size
    bool resizable;
};

// showHistory can also be given an entry's id, so it is called by name here instead of through the
// `show` pointer.
void showHistoryAll(AppOrchestrator &orchestrator)
{
    orchestrator.showHistory();
}

} // namespace

TEST(SecondaryWindows, ReusedWhileOnScreenMadeAnewAfterAClose)
{
    const WindowCase cases[] = {
        {"settings", &AppOrchestrator::showSettings, &AppOrchestrator::settingsWindow, QStringLiteral("Settings"),
         QStringLiteral("설정"), QSize(), false},
        {"about", &AppOrchestrator::showAbout, &AppOrchestrator::aboutWindow, QStringLiteral("About Quillora"),
         QStringLiteral("Quillora 정보"), QSize(300, 200), false},
        {"history", nullptr, &AppOrchestrator::historyWindow, QStringLiteral("Translation History"),
         QStringLiteral("번역 히스토리"), QSize(600, 500), true},
    };
    for (const bool korean : {false, true}) {
        for (const WindowCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (korean ? " ko" : " en"));
            if (korean)
                testsupport::setAppLanguage(QStringLiteral("ko"));
            else
                testsupport::clearAppLanguage();
            // A new shell for each row, made after the language is set, so the window field starts
            // out null and the first title is in that language.
            ShellFixture shell;
            AppOrchestrator &o = shell.orchestrator();
            auto show = [&] { c.show ? (o.*c.show)() : showHistoryAll(o); };
            EXPECT_FALSE((o.*c.field)());

            show();
            // QPointer turns null when its object is destroyed, which is how the end of the test
            // sees that the closed window was deleted.
            QPointer<HostWindow> first = (o.*c.field)();
            ASSERT_TRUE(first);
            EXPECT_TRUE(first->isShowing());
            EXPECT_EQ(first->windowTitle(), korean ? c.korean : c.english);
            EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            EXPECT_EQ(first->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), c.resizable);
            if (!c.size.isEmpty()) {
                EXPECT_EQ(first->size(), c.size);
            }
            // A fixed window has equal minimum and maximum sizes. Settings and about must have
            // them equal, history must not.
            EXPECT_EQ(first->minimumSize() == first->maximumSize(), !c.resizable) << "fixed unless resizable";
            QPointer<QWidget> firstContent = first->content();
            if (c.size.isEmpty()) {
                // A window sized by its view follows the view: the settings' tabs differ in height.
                auto *tabs = firstContent->findChild<QTabWidget *>();
                ASSERT_TRUE(tabs);
                const int before = first->height();
                // Going to another tab and back checks both directions: the window must take the
                // new height and then return to exactly the old one, without keeping the larger of
                // the two.
                tabs->setCurrentIndex(1);
                processEvents();
                EXPECT_NE(first->height(), before);
                EXPECT_EQ(first->size(), first->sizeHint());
                tabs->setCurrentIndex(0);
                processEvents();
                EXPECT_EQ(first->height(), before);
            }

            // The language changes while it is open: the title stays until a new window is made.
            testsupport::setAppLanguage(korean ? QStringLiteral("en") : QStringLiteral("ko"));
            show();
            EXPECT_EQ((o.*c.field)(), first.data()) << "brought forward, not made again";
            EXPECT_EQ(first->content(), firstContent.data());
            EXPECT_EQ(first->windowTitle(), korean ? c.korean : c.english);

            first->close();
            EXPECT_FALSE(first->isVisible());
            // The field still points at the closed window, so a non-null field does not mean that
            // a window is on screen. Code that reuses it has to check that it is showing.
            EXPECT_EQ((o.*c.field)(), first.data()) << "closing leaves the field";
            show();
            HostWindow *second = (o.*c.field)();
            EXPECT_NE(second, first.data()) << "a new window after a close";
            EXPECT_TRUE(second->isShowing());
            EXPECT_EQ(second->windowTitle(), korean ? c.english : c.korean) << "the title of the language now";
            // Delivers pending deleteLater requests now, without waiting for an event loop to do
            // it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(first) << "the closed window went";
        }
    }
    // The language setting outlives the shell, so it is cleared for the tests that follow.
    testsupport::clearAppLanguage();
}

TEST(SecondaryWindows, HistoryBesideAMinimizedOneAndWithAChosenEntry)
{
    ShellFixture shell;
    AppOrchestrator &o = shell.orchestrator();
    o.showHistory();
    QPointer<HostWindow> first = o.historyWindow();
    QPointer<QWidget> content = first->content();

    // A random id that belongs to no stored entry is enough here: what matters is that passing an
    // id replaces the content inside the same window.
    o.showHistory(QUuid::createUuid());
    EXPECT_EQ(o.historyWindow(), first.data()) << "a chosen entry keeps the window on screen";
    EXPECT_NE(first->content(), content.data()) << "and hands it a new view";
    // The view was replaced, so the pointer is taken again before checking that a plain
    // showHistory leaves the content alone.
    content = first->content();
    o.showHistory();
    EXPECT_EQ(first->content(), content.data()) << "\"Show All...\" only brings it forward";

    first->showMinimized();
    ASSERT_TRUE(first->isMinimized());
    o.showHistory();
    // The orchestrator's field now holds the second window. The first lives on by itself, and from
    // here only the QPointer reaches it.
    EXPECT_NE(o.historyWindow(), first.data()) << "a minimized window is not reused";
    processEvents();
    ASSERT_TRUE(first) << "the minimized one stays";
    EXPECT_TRUE(first->isMinimized());
    first->close();
    processEvents();
    EXPECT_FALSE(first) << "and goes when the user closes it";
}

TEST(SecondaryWindows, OnboardingUnlessAnExistingUserOrDone)
{
    struct Case {
        QString key;
        QString value;
        bool shown;
        const char *why;
    };
    // The wizard depends on both the existing-user keys and the completed flag. A flag stored as
    // "false" counts like a missing one, so a wizard closed halfway comes back at the next start.
    const Case cases[] = {
        {QString(), QString(), true, "a first run"},
        {QStringLiteral("com.quillora.targetLanguageCode"), QStringLiteral("ja"), false, "only a target language"},
        {QStringLiteral("com.quillora.ocrTextPreprocessing"), QStringLiteral("true"), false, "the last of the four"},
        {kCompleted, QStringLiteral("true"), false, "finished before"},
        {kCompleted, QStringLiteral("false"), true, "closed the wizard without finishing"},
    };
    for (const bool korean : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.why);
            clearOnboardingKeys();
            korean ? testsupport::setAppLanguage(QStringLiteral("ko")) : testsupport::clearAppLanguage();
            // The first-run row has an empty key and writes nothing, leaving the settings as
            // cleared above.
            if (!c.key.isEmpty())
                Preferences::setText(c.key, c.value);
            ShellFixture shell;
            AppOrchestrator &o = shell.orchestrator();
            EXPECT_EQ(o.showOnboardingIfNeeded(), c.shown);
            EXPECT_EQ(o.onboardingWindow() != nullptr, c.shown);
            // For an existing user the check also stores the completed flag as "true", although no
            // wizard was shown. The rows keyed on the flag itself skip this branch.
            if (OnboardingCheck::existingUserKeys().contains(c.key)) {
                EXPECT_EQ(Preferences::text(kCompleted).value_or(QString()), QStringLiteral("true"));
            }
            if (!c.shown)
                continue;
            HostWindow *wizard = o.onboardingWindow();
            EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Quillora")) << "the same in both languages";
            EXPECT_EQ(wizard->size(), QSize(480, 420));
            // The return value says that the wizard is on screen, not that this call made it, so a
            // repeated call also gives true.
            EXPECT_TRUE(o.showOnboardingIfNeeded());
            EXPECT_EQ(o.onboardingWindow(), wizard) << "not made twice while on screen";
            wizard->close();
            // The flag may be absent at this point, so a missing value is read as empty text.
            EXPECT_NE(Preferences::text(kCompleted).value_or(QString()), QStringLiteral("true"))
                << "closing the wizard does not finish it";
        }
    }
    clearOnboardingKeys();
    testsupport::clearAppLanguage();
}

TEST(SecondaryWindows, QuickTranslateToggleAndTheSettingsFromThePopup)
{
    ShellFixture shell;
    AppOrchestrator &o = shell.orchestrator();
    // Puts the main coordinator in the middle of a translation, so that a toggle which cancelled
    // it would show up in the state check below.
    o.coordinator()->setState(TranslationState::translating());
    EXPECT_FALSE(o.quickTranslateWindow());
    o.toggleQuickTranslate();
    ASSERT_TRUE(o.quickTranslateWindow());
    EXPECT_TRUE(o.quickTranslateWindow()->isShowing());
    EXPECT_TRUE(o.quickTranslateWindow()->hostingView());
    EXPECT_NE(o.quickTranslateWindow()->coordinator(), o.coordinator()) << "the panel has a coordinator of its own";
    EXPECT_EQ(o.coordinator()->state(), TranslationState::translating()) << "the toggle cancels nothing";

    // A plain pointer will do because hiding keeps the panel object. Only its hosted view is
    // dropped, and showing again must give the same panel.
    QuickTranslateWindow *panel = o.quickTranslateWindow();
    o.toggleQuickTranslate();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->hostingView());
    o.toggleQuickTranslate();
    EXPECT_EQ(o.quickTranslateWindow(), panel) << "made once";
    EXPECT_TRUE(panel->isShowing());

    // The fixture appends each engine it hands out. With 2 before the reload there must be 4 after
    // it, and the last one has to be the panel's, so the main coordinator is served first.
    const size_t engines = shell.engines.size();
    o.reloadTranslationProvider();
    EXPECT_EQ(shell.engines.size(), engines + 2) << "both coordinators get a new engine";
    EXPECT_EQ(panel->coordinator()->translationProvider(), shell.engines.back());

    // The popup reaches the settings through a static hook, which must be available once launch
    // setup has run.
    o.setupAtLaunch();
    ASSERT_TRUE(SettingsPresenter::isAvailable());
    SettingsPresenter::showSettings();
    ASSERT_TRUE(o.settingsWindow());
    EXPECT_TRUE(o.settingsWindow()->isShowing());
    // The hook is static and would outlive this shell, so it is cleared before the orchestrator
    // goes.
    SettingsPresenter::setShowSettings(nullptr);
}
