// The quick-translate panel for screen readers, on a real X server with Qt's accessibility bridge on: the
// request and its outcome are announced, as a notification that shows with the text as its name.
#include "FakeOCRProvider.h"
#include "FakeTranslationProvider.h"
#include "core/pipeline/TranslationCoordinator.h"
#include "core/settings/AppSettings.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "windows/quicktranslate/QuickTranslateView.h"
#include "windows/quicktranslate/QuickTranslateWindow.h"

#include "AccessibilityEventRecorder.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Before the application starts: Qt's bridge reads it once, when it first finds the accessibility bus.
const bool kAccessibilityOn = qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

class QuickPanelForScreenReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        m_inputLock = std::make_unique<DesktopInputLock>();
        AccessibilityPrefs::setReduceMotionOverride(true);
        AppSettings &settings = AppSettings::shared();
        settings.setSourceLanguageCode(QStringLiteral("en"));
        settings.setTargetLanguageCode(QStringLiteral("es"));
        settings.setAutoCopyToClipboard(false);
    }
    void TearDown() override
    {
        AccessibilityPrefs::clearOverrides();
        testsupport::clearAppLanguage();
    }

    std::unique_ptr<QuickTranslateWindow> makePanel()
    {
        QuickTranslateServices services;
        services.makeEngine = [this](const QString &) {
            m_engines.push_back(std::make_shared<FakeTranslationProvider>());
            return m_engines.back();
        };
        services.makeRecognizer = [] { return std::make_shared<FakeOCRProvider>(); };
        services.historyManager = [] { return nullptr; };
        services.sendSignal = [](const QString &, const QMap<QString, QString> &) {};
        services.copyToClipboard = [](const QString &) {};
        return std::make_unique<QuickTranslateWindow>(services);
    }

    void open(QuickTranslateWindow &panel)
    {
        panel.openQuickTranslate();
        ASSERT_TRUE(testsupport::waitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return panel.isActiveWindow(); }));
    }

    std::unique_ptr<DesktopInputLock> m_inputLock;
    std::vector<std::shared_ptr<FakeTranslationProvider>> m_engines;
};

} // namespace

// A screen reader hears the panel's "Translating..." as it comes on screen, then the result or the failure, in
// the interface language, while the focus stays in the editor.
TEST_F(QuickPanelForScreenReaders, TheRequestAndItsResultAreAnnounced)
{
    ASSERT_TRUE(kAccessibilityOn && AccessibilityEventRecorder::activate());
    const struct {
        const char *language;
        QString translating;
    } languages[] = {
        {"en", QStringLiteral("Translating...")},
        {"ko", QStringLiteral("번역 중...")},
    };
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        testsupport::setAppLanguage(QString::fromLatin1(l.language));
        AccessibilityEventRecorder recorder;
        std::unique_ptr<QuickTranslateWindow> panel = makePanel();
        open(*panel);
        EXPECT_TRUE(recorder.spoken().isEmpty()) << "the idle hint is no announcement";
        QuickTranslateView *view = panel->hostingView();
        ASSERT_TRUE(view);
        view->editor()->setPlainText(QStringLiteral("Good night"));
        QTest::keyClick(view->editor(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitFor([&] { return !m_engines.empty() && m_engines.back()->calls.size() == 1; }));
        EXPECT_EQ(recorder.spoken(), QStringList{l.translating});
        m_engines.back()->calls[0].promise.resolve(QStringLiteral("Buenas noches"));
        ASSERT_TRUE(testsupport::waitFor([&] { return panel->coordinator()->state().isCompleted(); }));
        EXPECT_EQ(recorder.spoken(), (QStringList{l.translating, QStringLiteral("Buenas noches")}));

        QTest::keyClick(view->editor(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitFor([&] { return m_engines.back()->calls.size() == 2; }));
        m_engines.back()->calls[1].promise.reject(PlatformError(QStringLiteral("test"), QStringLiteral("No answer")));
        ASSERT_TRUE(testsupport::waitFor([&] { return panel->coordinator()->state().isFailed(); }));
        const QStringList spoken = recorder.spoken();
        ASSERT_EQ(spoken.size(), 4) << spoken.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(spoken[2], l.translating) << "a second request is heard again";
        EXPECT_EQ(spoken[3], panel->coordinator()->state().message());
        EXPECT_TRUE(view->editor()->hasFocus()) << "announcing took the focus";
        EXPECT_EQ(view->announcer()->window(), panel.get());
        EXPECT_TRUE(view->announcer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    testsupport::clearAppLanguage();
}
