// What the popup's card shows for each state, its texts in both interface languages, outside text kept plain,
// and its actions.
#include "core/engines/TranslationError.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/screens/Screens.h"
#include "windows/card/PopupCard.h"
#include "windows/popup/PopupText.h"
#include "windows/popup/SettingsPresenter.h"
#include "windows/popup/TranslationPopupView.h"
#include "windows/popup/TranslationPopupWindow.h"

#include "QtPrinters.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The failed state is built from nothing but a text, so this wording is what sets the failure
// apart from others. The cases below expect the settings button for it under the English interface
// and not under the Korean one, where the Korean wording counts.
const QString kAutoDetectEnglish =
    QStringLiteral("Could not detect the source language.\nFor short text, try setting the source language in Settings.");
const QString kAutoDetectKorean =
    QStringLiteral("원문 언어를 감지하지 못했습니다.\n짧은 텍스트의 경우, 설정에서 원문 언어를 지정해 보세요.");

// Both texts carry markup, so a widget that took them as rich text would give itself away: its
// plain text would read "Hallo & Welt", without the tags, and fail the comparison.
TranslationState completed(bool lowConfidence, std::optional<Language> language)
{
    TranslationResult result;
    result.translatedText = QStringLiteral("<b>Hallo</b> & Welt");
    result.sourceText = QStringLiteral("<i>Hello</i> world");
    result.lowConfidence = lowConfidence;
    result.sourceLanguage = language;
    return TranslationState::completed(result);
}

QString textOf(const TranslationPopupView &view, const char *name)
{
    if (auto *label = view.findChild<QLabel *>(QString::fromLatin1(name)))
        return label->text();
    if (auto *button = view.findChild<QPushButton *>(QString::fromLatin1(name)))
        return button->isVisibleTo(view.window()) ? button->text() : QStringLiteral("<hidden>");
    if (auto *edit = view.findChild<QTextEdit *>(QString::fromLatin1(name)))
        return edit->toPlainText();
    return QStringLiteral("<none>");
}

class PopupViewTest : public ::testing::Test {
protected:
    // With Reduce Motion on, showing and hiding the original takes effect at once, so a test can
    // check visibility right after the click without waiting for an animation.
    void SetUp() override { AccessibilityPrefs::setReduceMotionOverride(true); }
    void TearDown() override
    {
        // These overrides, the language and the settings opener are shared by the whole process
        // and would leak into the next test. The opener matters most: one test registers a lambda
        // holding a reference to its local counter, and an early return from an ASSERT would leave
        // it behind.
        AccessibilityPrefs::clearOverrides();
        testsupport::clearAppLanguage();
        SettingsPresenter::setShowSettings(nullptr);
    }
};

} // namespace

TEST_F(PopupViewTest, StateContentTable)
{
    const struct {
        const char *name;
        const char *language;
        TranslationState state;
        // Whether the view is told that something can open the settings. The "no settings opener"
        // row sets it to false with a matching message, and the button must still be absent: both
        // conditions are needed.
        bool openSettings;
        const char *widget;       // the widget whose text is checked
        QString text;
        // Holds for the Copy button and the "showOriginal" box together; true just for the
        // completed rows.
        bool copyShown;
        // The card's corner glyph belongs to finished states: expected for failures and
        // translations, not for idle or work in progress.
        bool glyph;
    } cases[] = {
        {"idle: only Close", "en", TranslationState::idle(), true, "progressText", QStringLiteral("<none>"), false, false},
        {"recognizing", "en", TranslationState::recognizing(), true, "progressText", QStringLiteral("Recognizing..."), false, false},
        {"recognizing, Korean", "ko", TranslationState::recognizing(), true, "progressText", QStringLiteral("인식 중..."), false, false},
        {"translating", "en", TranslationState::translating(), true, "progressText", QStringLiteral("Translating..."), false, false},
        {"translating, Korean", "ko", TranslationState::translating(), true, "progressText", QStringLiteral("번역 중..."), false, false},
        {"failure shown as plain text", "en", TranslationState::failed(QStringLiteral("<b>Capture</b> error")), true,
         "failureMessage", QStringLiteral("<b>Capture</b> error"), false, true},
        {"other failure: no settings button", "en", TranslationState::failed(QStringLiteral("Translation failed: x")), true,
         "openSettings", QStringLiteral("<none>"), false, true},
        {"auto-detect failure", "en", TranslationState::failed(kAutoDetectEnglish), true, "openSettings",
         QStringLiteral("Open Settings"), false, true},
        {"auto-detect failure, Korean", "ko", TranslationState::failed(kAutoDetectKorean), true, "openSettings",
         QStringLiteral("설정 열기"), false, true},
        {"English text under a Korean interface", "ko", TranslationState::failed(kAutoDetectEnglish), true,
         "openSettings", QStringLiteral("<none>"), false, true},
        {"no settings opener", "en", TranslationState::failed(kAutoDetectEnglish), false, "openSettings",
         QStringLiteral("<none>"), false, true},
        {"translation as plain text", "en", completed(false, std::nullopt), true, "translatedText",
         QStringLiteral("<b>Hallo</b> & Welt"), true, true},
        {"original as plain text", "en", completed(false, std::nullopt), true, "sourceText",
         QStringLiteral("<i>Hello</i> world"), true, true},
        {"no notice when confident", "en", completed(false, std::nullopt), true, "lowConfidenceText",
         QStringLiteral("<none>"), true, true},
        {"low confidence", "en", completed(true, std::nullopt), true, "lowConfidenceText",
         QStringLiteral("Low recognition confidence"), true, true},
        {"low confidence, Korean", "ko", completed(true, std::nullopt), true, "lowConfidenceText",
         QStringLiteral("인식 정확도가 낮습니다"), true, true},
        {"original header", "en", completed(false, std::nullopt), true, "originalTitle", QStringLiteral("Original"), true, true},
        {"original header, Korean", "ko", completed(false, std::nullopt), true, "originalTitle", QStringLiteral("원문"), true, true},
        {"no source language: nothing at the right", "en", completed(false, std::nullopt), true, "originalLanguage",
         QString(), true, true},
        {"source language by the system locale", "en", completed(false, Language::fromIdentifier(QStringLiteral("ko"))),
         true, "originalLanguage", QStringLiteral("Korean"), true, true},
    };
    for (const auto &c : cases) {
        // The language is set before the view exists, so the constructor and setState both work
        // under the row's language.
        testsupport::setAppLanguage(QString::fromLatin1(c.language));
        QWidget window;
        // The window on the stack owns the view and deletes it at the end of the row, so no widget
        // carries over to the next one.
        auto *view = new TranslationPopupView(&window);
        view->setOpenSettingsAvailable(c.openSettings);
        view->setState(c.state);
        view->resize(320, 300);
        window.show();
        EXPECT_EQ(textOf(*view, c.widget), c.text) << c.name;
        // The pointer is used without a null check in all rows, so "copy", "showOriginal" and
        // "close" must exist in every state and may at most be hidden. The "openSettings" button
        // differs: it is absent when not offered.
        EXPECT_EQ(view->findChild<QPushButton *>(QStringLiteral("copy"))->isVisibleTo(&window), c.copyShown) << c.name;
        EXPECT_EQ(view->findChild<QCheckBox *>(QStringLiteral("showOriginal"))->isVisibleTo(&window), c.copyShown) << c.name;
        EXPECT_TRUE(view->findChild<QPushButton *>(QStringLiteral("close"))->isVisibleTo(&window)) << c.name;
        EXPECT_EQ(view->card()->isCornerGlyphVisible(), c.glyph) << c.name;
        // Button labels follow the interface language, not the language of the message. The row
        // with English text under a Korean interface still expects the Korean Close label.
        const bool korean = QString::fromLatin1(c.language) == QLatin1String("ko");
        EXPECT_EQ(textOf(*view, "close"), korean ? QStringLiteral("닫기") : QStringLiteral("Close")) << c.name;
        if (c.copyShown) {
            EXPECT_EQ(textOf(*view, "copy"), korean ? QStringLiteral("복사") : QStringLiteral("Copy")) << c.name;
            // Read directly because textOf knows labels, push buttons and text edits, but not
            // check boxes.
            EXPECT_EQ(view->findChild<QCheckBox *>(QStringLiteral("showOriginal"))->text(),
                      korean ? QStringLiteral("원문 보기") : QStringLiteral("Show Original")) << c.name;
            EXPECT_EQ(view->findChild<QTextEdit *>(QStringLiteral("translatedText"))->accessibleName(),
                      korean ? QStringLiteral("번역문") : QStringLiteral("Translation")) << c.name;
        }
    }
}

TEST_F(PopupViewTest, ToggleCopyAndAutoCopyFeedback)
{
    QWidget window;
    auto *view = new TranslationPopupView(&window);
    view->resize(320, 300);
    view->setState(completed(false, std::nullopt));
    window.show();
    // The spies are attached after the first setState, so the counts below hold just what the test
    // itself triggers.
    QSignalSpy toggled(view, &TranslationPopupView::originalToggled);
    QSignalSpy copied(view, &TranslationPopupView::copyRequested);
    auto *box = view->findChild<QCheckBox *>(QStringLiteral("showOriginal"));
    box->setChecked(true);
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("originalBlock"))->isVisibleTo(&window));
    box->setChecked(false);
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("originalBlock"))->isVisibleTo(&window)) << "at once under Reduce Motion";
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled[0][0].toBool(), true);
    EXPECT_EQ(toggled[1][0].toBool(), false);

    // A refresh with the same state keeps the view's own state.
    box->setChecked(true);
    // This state is a new object with equal contents. A view that reset itself on each setState
    // would uncheck the box and fold the original away while the user is reading it.
    view->setState(completed(false, std::nullopt));
    EXPECT_TRUE(view->isShowingOriginal());
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("originalBlock"))->isVisibleTo(&window));

    // Ctrl+C is the Copy button's.
    window.activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so without this wait the
    // Ctrl+C below could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(copied.count(), 1);
    // The signal carries the text to copy, tags included, as the translation came in.
    EXPECT_EQ(copied[0][0].toString(), QStringLiteral("<b>Hallo</b> & Welt"));
    EXPECT_TRUE(view->didCopy());
    // The feedback must also end by itself; nothing here resets it.
    EXPECT_TRUE(testsupport::waitFor([&] { return !view->didCopy(); }, 3000));

    view->setAutoCopied(true);
    EXPECT_TRUE(view->didCopy()) << "an automatic copy announced while the Copy button shows";
    EXPECT_TRUE(testsupport::waitFor([&] { return !view->didCopy(); }, 3000));
    // Besides proving that false gives no feedback, this makes the next setAutoCopied(true) a real
    // change. Without it, the check in the recognizing state would pass merely because the value
    // stayed the same.
    view->setAutoCopied(false);
    EXPECT_FALSE(view->didCopy()) << "a change to false does nothing";

    view->setState(TranslationState::recognizing());
    view->setAutoCopied(true);
    EXPECT_FALSE(view->didCopy()) << "no Copy button, no feedback";

    QSignalSpy closed(view, &TranslationPopupView::closeRequested);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1) << "Escape is the Close button's";
}

TEST(PopupShownText, AHugeTextIsCutBetweenCharacters)
{
    // The bound counts QString's UTF-16 units, not what a reader sees as characters, so a plain
    // cut at the bound could fall inside an emoji.
    const qsizetype bound = PopupText::kMaxShownCharacters;
    // Three emoji of two units each and two joiners of one unit: eight units that show as a single
    // picture.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    struct Case {
        QString text;
        QString expected;
        const char *why;
    };
    // For the last row, a cut at the bound would keep three of the family's eight units: the first
    // emoji and a joiner. The cut steps back to the start of the sequence instead, leaving bound -
    // 3 letters and the ellipsis. In the row before it, one unit of a pair would remain, so the
    // cut steps back by one.
    const Case cases[] = {
        {QStringLiteral("Hallo"), QStringLiteral("Hallo"), "short text whole"},
        {QString(bound, u'a'), QString(bound, u'a'), "exactly at the bound: whole, no ellipsis"},
        {QString(bound + 1, u'a'), QString(bound, u'a') + QChar(0x2026), "one over: cut at the bound"},
        {QString(bound - 1, u'a') + QStringLiteral("\U0001F600") + QStringLiteral("tail"),
         QString(bound - 1, u'a') + QChar(0x2026), "a surrogate pair across the bound is not split"},
        {QString(bound - 3, u'a') + family + QStringLiteral("tail"), QString(bound - 3, u'a') + QChar(0x2026),
         "nor a joined emoji sequence"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PopupText::shownText(c.text), c.expected) << c.why;
}

// Ten million characters: the popup lays out only their beginning, and Copy still takes them all.
TEST_F(PopupViewTest, AHugeTranslationShowsItsBeginningAndCopiesItWhole)
{
    TranslationResult result;
    result.translatedText = QStringLiteral("word ").repeated(2'000'000);
    // Four characters repeated two million times give eight million, so the original needs cutting
    // as well.
    result.sourceText = QStringLiteral("mot ").repeated(2'000'000);
    QWidget window;
    auto *view = new TranslationPopupView(&window);
    view->resize(320, 300);
    view->setState(TranslationState::completed(result));
    window.show();
    const QString shown = textOf(*view, "translatedText");
    // The one extra character is the ellipsis. The cut falls exactly at the bound because this
    // text has no pairs or joined sequences to step back over.
    EXPECT_EQ(shown.size(), PopupText::kMaxShownCharacters + 1);
    EXPECT_TRUE(result.translatedText.startsWith(shown.chopped(1)));
    EXPECT_EQ(textOf(*view, "sourceText").size(), PopupText::kMaxShownCharacters + 1);
    QSignalSpy copied(view, &TranslationPopupView::copyRequested);
    view->findChild<QPushButton *>(QStringLiteral("copy"))->click();
    ASSERT_EQ(copied.count(), 1);
    // The full text cannot come from the widget, which holds the shortened one; Copy has to take
    // it from the state.
    EXPECT_EQ(copied[0][0].toString(), result.translatedText);
    // Measuring takes the full text too and must still return a usable height.
    EXPECT_GT(PopupText::measuredHeight(result.translatedText, view->font(), 280), 0);
}

TEST_F(PopupViewTest, ReduceTransparencyMakesTheCardOpaque)
{
    QWidget window;
    // The card can be translucent only in a window that has this attribute; the second window
    // below goes without it and its card stays opaque even with Reduce Transparency off.
    window.setAttribute(Qt::WA_TranslucentBackground);
    auto *view = new TranslationPopupView(&window);
    AccessibilityPrefs::setReduceTransparencyOverride(false);
    EXPECT_FALSE(view->card()->isOpaque());
    // The same card must answer differently now, without a new view or a new state.
    AccessibilityPrefs::setReduceTransparencyOverride(true);
    EXPECT_TRUE(view->card()->isOpaque());
    QWidget opaqueWindow;
    auto *other = new TranslationPopupView(&opaqueWindow);
    AccessibilityPrefs::setReduceTransparencyOverride(false);
    EXPECT_TRUE(other->card()->isOpaque()) << "a window that cannot be translucent";
}

TEST_F(PopupViewTest, OpenSettingsCallsTheShellAndKeepsThePopup)
{
    int opened = 0;
    // Registered before the popup is shown, because the button is offered only if there is
    // something to open the settings with.
    SettingsPresenter::setShowSettings([&] { ++opened; });
    TranslationPopupWindow popup;
    popup.showPopup(TranslationState::failed(kAutoDetectEnglish), Screens::primary(), QRectF(10, 10, 100, 40));
    EXPECT_EQ(popup.frame().height(), 220);
    auto *button = popup.view()->findChild<QPushButton *>(QStringLiteral("openSettings"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(popup.isVisible());

    SettingsPresenter::setShowSettings(nullptr);
    // The update must notice that the opener is gone and take the button out of the widget tree,
    // since findChild would still find a hidden one. The earlier button pointer may be dead from
    // here on.
    popup.updatePopup(TranslationState::failed(kAutoDetectEnglish), Screens::primary(), QRectF(10, 10, 100, 40));
    EXPECT_EQ(popup.view()->findChild<QPushButton *>(QStringLiteral("openSettings")), nullptr)
        << "nothing to open the settings with";
}

