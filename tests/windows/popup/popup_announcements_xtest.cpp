// The result popup for screen readers, on a real X server with Qt's accessibility bridge on: what the popup comes
// to show is announced, as a notification that shows with the text as its name.
#include "core/settings/AppSettings.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "platform/screens/Screens.h"
#include "windows/popup/TranslationPopupView.h"
#include "windows/popup/TranslationPopupWindow.h"

#include "AccessibilityEventRecorder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Before the application starts: Qt's bridge reads it once, when it first finds the accessibility bus.
const bool kAccessibilityOn = qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

TranslationState completedState()
{
    TranslationResult result;
    result.translatedText = QStringLiteral("Quillora shows the translation here, in the card beside the selection.");
    result.sourceText = QStringLiteral("Quillora muestra aquí la traducción.");
    result.sourceLanguage = Language::fromIdentifier(QStringLiteral("es"));
    return TranslationState::completed(result);
}

} // namespace

// A screen reader hears what the popup comes to show, in the interface language: the progress, the result and a
// failure, each as an announcement (a notification that shows with the text as its name), not only as a name
// set on a label. The announcer draws nothing and takes no press.
TEST(PopupForScreenReaders, EachStateIsAnnounced)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    ASSERT_TRUE(kAccessibilityOn && AccessibilityEventRecorder::activate());
    AccessibilityPrefs::setReduceMotionOverride(true);
    AppSettings::shared().setPopupFontSize(13);
    AppSettings::shared().setMatchPopupWidthToSelection(false);
    const struct {
        const char *language;
        QString recognizing;
        QString translating;
    } languages[] = {
        {"en", QStringLiteral("Recognizing..."), QStringLiteral("Translating...")},
        {"ko", QStringLiteral("인식 중..."), QStringLiteral("번역 중...")},
    };
    const std::optional<ScreenRef> screen = Screens::primary();
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        testsupport::setAppLanguage(QString::fromLatin1(l.language));
        AccessibilityEventRecorder recorder;
        TranslationPopupWindow popup;
        popup.showPopup(TranslationState::recognizing(), screen, QRectF(100, 100, 200, 50));
        popup.updatePopup(TranslationState::translating(), screen, QRectF(100, 100, 200, 50));
        popup.updatePopup(completedState(), screen, QRectF(100, 100, 200, 50));
        EXPECT_EQ(recorder.spoken(),
                  (QStringList{l.recognizing, l.translating, QStringLiteral("Quillora shows the translation here, in the card beside the selection.")}));
        EXPECT_TRUE(recorder.notificationNames(QAccessible::NameChanged).contains(l.translating));

        // The same state again is no new announcement; a failure is one.
        recorder.clear();
        popup.updatePopup(completedState(), screen, QRectF(100, 100, 200, 50));
        EXPECT_TRUE(recorder.spoken().isEmpty()) << recorder.spoken().join(QLatin1Char('|')).toStdString();
        popup.updatePopup(TranslationState::failed(QStringLiteral("Translation failed: x")), screen,
                          QRectF(100, 100, 200, 50));
        EXPECT_EQ(recorder.spoken(), QStringList{QStringLiteral("Translation failed: x")});

        // A new request's "Translating..." is heard again although the name is the same as two states ago.
        recorder.clear();
        popup.updatePopup(TranslationState::translating(), screen, QRectF(100, 100, 200, 50));
        popup.updatePopup(TranslationState::failed(QStringLiteral("Translation failed: x")), screen,
                          QRectF(100, 100, 200, 50));
        popup.updatePopup(TranslationState::translating(), screen, QRectF(100, 100, 200, 50));
        EXPECT_EQ(recorder.spoken(), (QStringList{l.translating, QStringLiteral("Translation failed: x"), l.translating}));

        ScreenReaderAnnouncer *announcer = popup.view()->announcer();
        ASSERT_TRUE(announcer);
        EXPECT_TRUE(announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(announcer->window(), &popup);
    }
    testsupport::clearAppLanguage();
    AccessibilityPrefs::clearOverrides();
}
