// The first-run wizard as a user drives it: the start step from the capture probe, Return and Escape, the target
// picker, the pack install through a stand-in PackageKit client, and what finishing or closing leaves in the real
// preference file.
#include "ApertiumFixture.h"
#include "DrawnContrast.h"
#include "TestSupport.h"
#include "core/settings/AppSettings.h"
#include "platform/preferences/Preferences.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "screens/onboarding/OnboardingView.h"
#include "screens/shortcuts/ShortcutRecorder.h"
#include "shell/OnboardingCheck.h"

#include <QApplication>
#include <QStyle>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testsupport::waitFor;

namespace {

// Drives a live OnboardingView by keys and clicks and compares the step, the visible widgets and
// the stored preferences after every move. The fixture opens one wizard at a time with a fixed
// capture answer and counts calls of its completion callback, while helpers find widgets by object
// name. Pack states come from mode files in an Apertium fixture folder, and an install runs a
// shell script found first on PATH. Preferences, PATH and URL handlers belong to the whole
// process, so they are cleared or put back around their use, and table tests reset the state
// between cases.
const QString kTarget = QStringLiteral("com.quillora.targetLanguageCode");
const QString kCompleted = QStringLiteral("com.quillora.hasCompletedOnboarding");

// Answers the capture probe with a constant and counts the questions, so a test picks the wizard's
// first step whatever the display running it allows.
class FixedPermission final : public PermissionChecking {
public:
    // The counter stays the caller's and has to live as long as the view may still ask; null turns
    // the counting off.
    explicit FixedPermission(bool granted, int *asked = nullptr) : m_granted(granted), m_asked(asked) {}
    bool hasScreenRecordingPermission() const override
    {
        // The method is const, but the count lives outside the object, so it can still grow.
        if (m_asked)
            ++*m_asked;
        return m_granted;
    }

private:
    bool m_granted;
    int *m_asked;
};

// What the preference file itself holds, read apart from the program's own reader.
std::optional<QString> storedText(const QString &key)
{
    const QSettings file(Preferences::filePath(), QSettings::IniFormat);
    // A key that was never written gives an invalid QVariant, which becomes nullopt. That keeps
    // "nothing stored" apart from an empty text, and a stored boolean is compared as the text
    // "true".
    const QVariant value = file.value(key);
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// PATH for the life of the object, with a stand-in `pkcon` first.
class FakePackageKit {
public:
    // The old PATH is saved in the initialiser list, before the body replaces it. The body text
    // becomes the whole script after the shell line, so its last command sets the exit status the
    // wizard sees.
    explicit FakePackageKit(const QString &body) : m_savedPath(qgetenv("PATH"))
    {
        QFile script(m_bin.path() + QStringLiteral("/pkcon"));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n" + body.toUtf8() + "\n");
        // Closing flushes the text and must come before the script is run: Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        // A new file has no execute permission, and a search of PATH passes over files that cannot
        // be executed.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (m_bin.path() + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
    }
    // PATH is put back before the members are destroyed, so it does not name the temporary folder
    // once that is deleted.
    ~FakePackageKit() { qputenv("PATH", m_savedPath); }

private:
    QTemporaryDir m_bin;
    QByteArray m_savedPath;
};

// Stands in for the desktop's handlers of every scheme a stored address might name.
const QStringList kSchemes = {QStringLiteral("x-apple.systempreferences"), QStringLiteral("settings"),
                              QStringLiteral("file"), QStringLiteral("https")};
class SettingsStandIn : public QObject {
    Q_OBJECT
public:
    SettingsStandIn()
    {
        for (const QString &scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~SettingsStandIn() override
    {
        for (const QString &scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// Keeps at most one wizard, in m_view. Table tests call SetUp() again between cases, so it has to
// give the same clean start however often it runs.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list comes from OnboardingCheck itself, so a key added to that check is cleared here
        // as well.
        for (const QString &key : OnboardingCheck::existingUserKeys())
            Preferences::remove(key);
        Preferences::remove(kCompleted);
        // TearDown() leaves this key alone, so a shortcut left by an earlier run is cleared here,
        // before a test expects the default.
        Preferences::remove(GlobalShortcuts::preferenceKey(QStringLiteral("translate")));
        testsupport::clearAppLanguage();
        m_apertium.makeCurrent(); // no pair installed: the packaged languages are "available"
    }
    void TearDown() override
    {
        // The view goes first, so that nothing it might store on its way out survives the removal
        // of the keys below.
        m_view.reset();
        testsupport::clearAppLanguage();
        for (const QString &key : OnboardingCheck::existingUserKeys())
            Preferences::remove(key);
        Preferences::remove(kCompleted);
    }

    // Builds the new wizard before the old one in m_view is destroyed, so a reference from an
    // earlier call is dead afterwards. The completion callback adds to a member that carries over
    // from one wizard to the next.
    OnboardingView &open(bool captureAllowed, int *asked = nullptr)
    {
        m_view = std::make_unique<OnboardingView>(std::make_unique<FixedPermission>(captureAllowed, asked),
                                                  [this] { ++m_completions; });
        m_view->show();
        m_view->activateWindow();
        // Keys go to the focus widget, which exists only in an active window. This is an EXPECT
        // because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
        return *m_view;
    }

    // An unknown name is recorded as a failure and returned as null. Callers use the result
    // directly, so an object name changed in the view has to be changed here too.
    template <typename T = QWidget>
    T *child(const char *name) const
    {
        T *widget = m_view->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Asks whether the widget would be seen if the wizard were on screen, so a widget on a hidden
    // step counts as hidden whatever the state of the window.
    bool shown(const char *name) const { return child(name)->isVisibleTo(m_view.get()); }

    // A key as the user types it, to whatever has the focus in the wizard's window.
    void press(Qt::Key key)
    {
        // With no focus widget, for example after the focused one was hidden, the window itself
        // gets the key.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_view.get();
        QTest::keyClick(target, key);
        // Lets work queued by the key finish before the caller looks at the result.
        testsupport::processEvents();
    }

    // Steps count from 0: permission, shortcut, language. From step 0 this sends Return twice,
    // from step 1 once, and it relies on Return moving forward from both.
    void goToLanguageStep()
    {
        while (m_view->currentStep() < 2)
            press(Qt::Key_Return);
    }

    // Setting the index in code emits currentIndexChanged but not activated, so the wizard has to
    // follow the former. Choosing the code that is already current emits nothing, and a code not
    // on offer gives index -1.
    void choose(const QString &code)
    {
        auto *picker = child<QComboBox>("targetPicker");
        picker->setCurrentIndex(picker->findData(code));
        testsupport::processEvents();
    }

    ApertiumFixture m_apertium;
    std::unique_ptr<OnboardingView> m_view;
    // Counts over the whole test, so loops that expect exact values set it back to 0 between
    // cases.
    int m_completions = 0;
};

} // namespace

// Allowed capture skips step 0 without closing the way to it: true expects step 1 with a back
// button, false expects step 0 without one.
TEST_F(Wizard, OpensOnTheShortcutStepWhenCaptureIsAllowed)
{
    struct Case {
        bool allowed;
        int step;
        bool back;
        const char *note;
    } cases[] = {
        {true, 1, true, "Screen capture is already allowed on this display."},
        {false, 0, false, "Screen capture needs an X11 session: choose one at the login screen."},
    };
    for (const Case &c : cases) {
        int asked = 0;
        OnboardingView &view = open(c.allowed, &asked);
        EXPECT_EQ(asked, 1) << "the display is asked once, when the wizard appears";
        EXPECT_EQ(view.currentStep(), c.step);
        EXPECT_EQ(shown("backButton"), c.back);
        EXPECT_EQ(child<QLabel>("permissionNote")->text(), QString::fromLatin1(c.note))
            << "the note tells what this session allows, never that the program restarts";
        EXPECT_TRUE(shown("nextButton"));
        view.hide();
        view.show();
        EXPECT_EQ(asked, 1) << "showing the window again does not move the user";
    }
    EXPECT_EQ(m_completions, 0);
}

TEST_F(Wizard, TheHelpButtonOpensOnlyAnAddressThatOpensAndTheWizardStays)
{
    const QString key = QStringLiteral("com.quillora.screenRecordingSettingsURL");
    const struct {
        const char *stored; // none: nothing stored
        bool button;
        const char *opened; // none: nothing is opened
    } cases[] = {
        {nullptr, false, nullptr},
        {"", false, nullptr},
        {"no scheme at all", false, nullptr},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture", false, nullptr},
        {"settings:screen-capture", false, nullptr},
        {"file:///etc/passwd", false, nullptr},
        {"https://help.example.org/x11", true, "https://help.example.org/x11"},
    };
    for (const auto &c : cases) {
        if (c.stored)
            Preferences::setText(key, QString::fromLatin1(c.stored));
        else
            Preferences::remove(key);
        SettingsStandIn settings;
        OnboardingView &view = open(false);
        auto *button = m_view->findChild<QPushButton *>(QStringLiteral("openSettingsButton"));
        EXPECT_EQ(button != nullptr, c.button) << (c.stored ? c.stored : "nothing stored");
        if (button) {
            EXPECT_EQ(button->text(), QStringLiteral("Open Help"));
            button->click();
            testsupport::processEvents();
        }
        EXPECT_EQ(settings.opened.size(), c.opened ? 1 : 0) << (c.stored ? c.stored : "nothing stored");
        if (c.opened && !settings.opened.isEmpty()) {
            EXPECT_EQ(settings.opened.first().toString(), QString::fromLatin1(c.opened));
        }
        EXPECT_EQ(view.currentStep(), 0) << "the wizard stays on the permission step";
        m_view.reset();
    }
    Preferences::remove(key);
}

// One wizard walks the whole path: Escape keeps step 0, Return gives 1, Escape in the recorder
// keeps 1, Return gives 2, Escape gives 1, Return gives 2, and the last Return finishes.
TEST_F(Wizard, ReturnGoesForwardEscapeGoesBackAndTheRecorderKeepsNeither)
{
    OnboardingView &view = open(false);
    press(Qt::Key_Escape);
    EXPECT_EQ(view.currentStep(), 0) << "no step before the first";
    press(Qt::Key_Return);
    EXPECT_EQ(view.currentStep(), 1);

    auto *recorder = view.shortcutRecorder();
    // Recording starts with the focus. The first Escape ends it, so the recorder is focused again
    // further down before Return is tried.
    recorder->setFocus();
    testsupport::processEvents();
    ASSERT_TRUE(recorder->isRecording());
    press(Qt::Key_Escape);
    EXPECT_EQ(view.currentStep(), 1) << "Escape in the recorder ends its recording, not the step";
    EXPECT_FALSE(recorder->isRecording());
    recorder->setFocus();
    testsupport::processEvents();
    press(Qt::Key_Return);
    EXPECT_EQ(view.currentStep(), 2) << "Return in the recorder still means Next";
    EXPECT_FALSE(recorder->hasFocus()) << "the hidden recorder gave the focus up, so the shortcuts are grabbed again";

    press(Qt::Key_Escape);
    EXPECT_EQ(view.currentStep(), 1);
    press(Qt::Key_Return);
    choose(QStringLiteral("ko")); // no on-device pack: "Get Started"
    ASSERT_TRUE(shown("getStartedButton"));
    press(Qt::Key_Return);
    EXPECT_EQ(m_completions, 1) << "Return finishes on the language step";
}

TEST_F(Wizard, TheRecorderStoresTheCaptureShortcut)
{
    OnboardingView &view = open(true);
    auto *recorder = view.shortcutRecorder();
    EXPECT_EQ(recorder->shortcutName(), QStringLiteral("translate"));
    EXPECT_EQ(recorder->text(), QStringLiteral("Alt+Shift+E")) << "the default shows while none is stored";
    recorder->setFocus();
    testsupport::processEvents();
    // Sent straight to the recorder with both modifiers held. The stored text is built from the
    // key event: T with Control and Alt becomes "Ctrl+Alt+T".
    QTest::keyClick(recorder, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Preferences::text(GlobalShortcuts::preferenceKey(QStringLiteral("translate"))).value_or(QString()),
              QStringLiteral("Ctrl+Alt+T"));
    EXPECT_EQ(view.currentStep(), 1);
    Preferences::remove(GlobalShortcuts::preferenceKey(QStringLiteral("translate")));
}

// The choice itself stores the target, and finishing stores the target and the completed flag.
// Closing after choosing "fr" therefore leaves "fr" without the flag, which is still enough to
// keep the wizard away next time.
TEST_F(Wizard, FinishingStoresBothKeysClosingStoresNothing)
{
    struct Case {
        const char *how;
        const char *choice; // picked in the language step; none: the default stays
        const char *button;
        const char *target;
        bool completed;
    } cases[] = {
        {"closed on the permission step", nullptr, nullptr, nullptr, false},
        {"Download Later with the pack missing", "es", "downloadLaterButton", "es", true},
        {"Get Started without touching the picker", nullptr, "getStartedButton", "ko", true},
        {"closed after choosing a language", "fr", nullptr, "fr", false},
    };
    for (const Case &c : cases) {
        // Clears what the case before stored; without it "es" from the second case would still be
        // in the file for the third.
        SetUp();
        OnboardingView &view = open(false);
        // A case with neither a choice nor a button stays on the permission step and closes there.
        if (c.choice || c.button)
            goToLanguageStep();
        if (c.choice)
            choose(QString::fromLatin1(c.choice));
        if (c.button) {
            auto *button = child<QPushButton>(c.button);
            ASSERT_TRUE(button->isVisibleTo(&view)) << c.how;
            button->click();
            EXPECT_EQ(m_completions, 1) << c.how;
        } else {
            view.close();
        }
        EXPECT_EQ(storedText(kTarget), c.target ? std::optional<QString>(QString::fromLatin1(c.target)) : std::nullopt)
            << c.how;
        EXPECT_EQ(storedText(kCompleted),
                  c.completed ? std::optional<QString>(QStringLiteral("true")) : std::nullopt)
            << c.how;
        // At the next launch: the wizard comes back only when nothing at all was stored.
        EXPECT_EQ(OnboardingCheck::isNeeded(), !c.target) << c.how;
        m_completions = 0;
        m_view.reset();
    }
}

TEST_F(Wizard, PickerStoresTheChoiceAtOnceAndShowsItsPackState)
{
    OnboardingView &view = open(true);
    // Capture is allowed, so the wizard opened on step 1 and one Return reaches the languages.
    press(Qt::Key_Return);
    auto *picker = child<QComboBox>("targetPicker");
    ASSERT_TRUE(picker->isVisibleTo(&view)) << "the test system's language is English: the wizard asks";
    EXPECT_EQ(picker->count(), 19);
    EXPECT_EQ(picker->itemData(0).toString(), QStringLiteral("ko"));
    EXPECT_EQ(picker->findData(QStringLiteral("en")), -1) << "English is the source, never offered as target";
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("ko")) << "the default target";
    EXPECT_FALSE(storedText(kTarget).has_value()) << "showing the picker stores nothing";

    struct Case {
        const char *code;
        const char *status;
        const char *forward;
    } cases[] = {
        {"es", "statusNotInstalled", "downloadButton"},
        {"de", "statusNoOnDevicePack", "getStartedButton"},
        {"pt", "statusNotInstalled", "downloadButton"},
        {"uk", "statusNoOnDevicePack", "getStartedButton"}, // Debian's Russian-Ukrainian data cannot translate
    };
    for (const Case &c : cases) {
        choose(QString::fromLatin1(c.code));
        EXPECT_EQ(storedText(kTarget).value_or(QString()), QString::fromLatin1(c.code));
        EXPECT_EQ(view.selectedTargetCode(), QString::fromLatin1(c.code));
        // Goes through all five status widgets, so the expected one must be visible and the other
        // four hidden. qstrcmp gives 0 for equal texts.
        for (const char *status : {"statusNotInstalled", "statusNoOnDevicePack", "statusInstalled",
                                   "statusDownloading", "statusLoading"})
            EXPECT_EQ(shown(status), qstrcmp(status, c.status) == 0) << c.code << " " << status;
        EXPECT_TRUE(shown(c.forward)) << c.code;
        EXPECT_TRUE(child<QPushButton>(c.forward)->isDefault()) << c.code << ": Return's button looks it";
    }
    // The mode file appears behind the wizard's back. The picker stands on "uk" at this point, so
    // choosing "es" is a real change and makes it look again.
    m_apertium.addMode(QStringLiteral("eng-spa"), QStringLiteral("cat"));
    choose(QStringLiteral("es"));
    EXPECT_TRUE(shown("statusInstalled")) << "a change of the picker refreshes the states";
    EXPECT_TRUE(shown("getStartedButton"));
}

TEST_F(Wizard, InstallRunsThroughPackageKitAndShowsTheOutcome)
{
    // The sleep keeps the install running long enough for the checks in between. %1 becomes the
    // fixture's folder, where touching the mode file makes the pack count as installed; the
    // refusing script has no %1 and stays as written.
    struct Case {
        const char *why;
        QString pkcon;
        bool installed;
        const char *error;
    } cases[] = {
        {"the package installs", QStringLiteral("sleep 0.5; touch '%1/modes/eng-spa.mode'"), true, nullptr},
        {"PackageKit refuses", QStringLiteral("sleep 0.5; echo 'Not authorized'; exit 5"), false,
         "The package \"apertium-eng-spa\" could not be installed: PackageKit could not install apertium-eng-spa "
         "(exit status 5). Not authorized"},
    };
    for (const Case &c : cases) {
        SetUp();
        // The first case leaves this file behind, and with it the second would find Spanish
        // installed and offer no download.
        QFile::remove(m_apertium.path() + QStringLiteral("/modes/eng-spa.mode"));
        // Declared before the wizard opens, so PATH already leads to the script when the install
        // starts.
        FakePackageKit packageKit(c.pkcon.arg(m_apertium.path()));
        OnboardingView &view = open(true);
        press(Qt::Key_Return);
        choose(QStringLiteral("es"));
        ASSERT_TRUE(shown("downloadButton")) << c.why;
        // The download button is the default one here, so Return starts the install without a
        // click.
        press(Qt::Key_Return);

        ASSERT_TRUE(view.isDownloading()) << c.why;
        EXPECT_TRUE(shown("statusDownloading"));
        EXPECT_EQ(child<QLabel>("elapsedTime")->text(), QStringLiteral("0:00"));
        auto *getStarted = child<QPushButton>("getStartedButton");
        EXPECT_TRUE(getStarted->isVisibleTo(&view));
        EXPECT_FALSE(getStarted->isEnabled());
        EXPECT_FALSE(shown("downloadButton"));
        press(Qt::Key_Return);
        EXPECT_EQ(m_completions, 0) << c.why << ": Return does nothing while the pack installs";
        EXPECT_TRUE(shown("backButton")) << "going back stays possible";

        ASSERT_TRUE(waitFor([&] { return !view.isDownloading(); }, 10000)) << c.why;
        EXPECT_EQ(view.downloadCompleted(), c.installed) << c.why;
        EXPECT_EQ(shown("statusInstalled"), c.installed) << c.why;
        EXPECT_EQ(shown("statusNotInstalled"), !c.installed) << c.why;
        EXPECT_EQ(shown("getStartedButton"), c.installed) << c.why;
        EXPECT_EQ(shown("downloadButton"), !c.installed) << c.why << ": the user may try again";
        EXPECT_EQ(shown("installError"), c.error != nullptr) << c.why;
        // The text joins the exit status with what the script printed: exit 5 and "Not authorized"
        // both appear in it.
        if (c.error) {
            EXPECT_EQ(child<QLabel>("installError")->text(), QString::fromUtf8(c.error));
        }
        EXPECT_FALSE(storedText(kCompleted).has_value()) << c.why << ": installing does not finish the wizard";
        m_view.reset();
    }
}

TEST_F(Wizard, ACompletedInstallCountsOnlyForItsLanguage)
{
    FakePackageKit packageKit(QStringLiteral("touch '%1/modes/eng-spa.mode'").arg(m_apertium.path()));
    OnboardingView &view = open(true);
    press(Qt::Key_Return);
    choose(QStringLiteral("es"));
    child<QPushButton>("downloadButton")->click();
    ASSERT_TRUE(waitFor([&] { return !view.isDownloading(); }, 10000));
    ASSERT_TRUE(view.downloadCompleted());
    // The completed state belongs to the language it was reached for, so moving from "es" to "fr"
    // drops it although the Spanish mode file is still there.
    choose(QStringLiteral("fr"));
    EXPECT_FALSE(view.downloadCompleted());
    EXPECT_TRUE(shown("statusNotInstalled")) << "French's pack is still missing, whatever Spanish's install did";
    EXPECT_TRUE(shown("downloadButton"));
}

TEST_F(Wizard, PackageKitMissingNamesThePackage)
{
    QTemporaryDir empty;
    const QByteArray savedPath = qgetenv("PATH");
    // An empty folder as the whole PATH makes sure no pkcon is found, even on a machine that has
    // one.
    qputenv("PATH", empty.path().toLocal8Bit());
    OnboardingView &view = open(true);
    press(Qt::Key_Return);
    choose(QStringLiteral("fr"));
    child<QPushButton>("downloadButton")->click();
    // The outcome is kept and PATH restored before the assertion, because a failing ASSERT leaves
    // the test at once and later tests would run with the empty folder.
    const bool ended = waitFor([&] { return !view.isDownloading(); }, 10000);
    qputenv("PATH", savedPath);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(shown("statusNotInstalled"));
    EXPECT_EQ(child<QLabel>("installError")->text(),
              QStringLiteral("To translate this language on the device, install the package \"apertium-fr-es\" with "
                             "your system's package manager."));
}

TEST_F(Wizard, KoreanTextsButTheArrowAndTheLanguageNames)
{
    testsupport::setAppLanguage(QStringLiteral("ko"));
    Preferences::setText(QStringLiteral("com.quillora.screenRecordingSettingsURL"),
                         QStringLiteral("https://help.example.org/x11"));
    OnboardingView &view = open(false);
    Preferences::remove(QStringLiteral("com.quillora.screenRecordingSettingsURL"));
    EXPECT_EQ(child<QPushButton>("nextButton")->text(), QStringLiteral("다음"));
    EXPECT_EQ(child<QPushButton>("openSettingsButton")->text(), QStringLiteral("도움말 열기"));
    EXPECT_EQ(child<QLabel>("permissionNote")->text(),
              QStringLiteral("화면 캡처에는 X11 세션이 필요합니다. 로그인 화면에서 선택하세요."));
    goToLanguageStep();
    EXPECT_EQ(child<QPushButton>("backButton")->text(), QStringLiteral("←"));
    QStringList downloadingTexts;
    for (const QLabel *label : child("statusDownloading")->findChildren<QLabel *>())
        downloadingTexts << label->text();
    EXPECT_TRUE(downloadingTexts.contains(
        QStringLiteral("인증 창에서 암호를 물으면 입력해 패키지 설치를 허용해주세요.\n화면이 멈춘 것처럼 보일 수 있지만 "
                       "정상적으로 진행 중입니다.\n네트워크 환경에 따라 몇 분 정도 걸릴 수 있습니다.")))
        << "the package installer's own question, not a system popup's button";
    EXPECT_EQ(child<QPushButton>("downloadLaterButton")->text(), QStringLiteral("나중에 다운로드"));
    EXPECT_EQ(child<QPushButton>("downloadButton")->text(), QStringLiteral("다운로드"));
    EXPECT_EQ(child<QComboBox>("targetPicker")->itemText(0), QStringLiteral("한국어"));
    EXPECT_EQ(child<QComboBox>("targetPicker")->itemText(6), QStringLiteral("Español"));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Quillora"));
}

TEST_F(Wizard, TheAccentButtonsReadInLightAndDarkThemes)
{
    QPalette dark;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x2a, 0x2e, 0x32));
        dark.setColor(group, QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        dark.setColor(group, QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    }
    const QPalette original = QApplication::palette();
    for (const QPalette &palette : {QApplication::style()->standardPalette(), dark}) {
        QApplication::setPalette(palette);
        open(false);
        const DrawnContrast drawn = DrawnContrast::of(child<QPushButton>("nextButton"));
        EXPECT_GE(drawn.ratio, 4.5) << drawn.text.name().toStdString() << " on " << drawn.fill.name().toStdString();
        m_view.reset();
    }
    QApplication::setPalette(original);
}

#include "onboarding_view_test.moc"
