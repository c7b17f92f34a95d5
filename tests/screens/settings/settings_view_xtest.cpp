// The settings window on the real X server: a capture shortcut recorded with real key presses, a window closed
// while its font download runs, and (with QUILLORA_SHOTS_DIR set) pictures of both tabs in both languages, with and
// without a compositor.
#include "screens/settings/SettingsView.h"

#include "CompositorProcess.h"
#include "DesktopInput.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"
#include "core/fonts/FontImportError.h"
#include "core/fonts/FontManager.h"
#include "core/settings/UiLanguage.h"
#include "core/languagepacks/LanguagePackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "platform/preferences/Preferences.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "screens/settings/GeneralTab.h"
#include "screens/settings/PopupSection.h"
#include "screens/settings/SettingsState.h"
#include "screens/shortcuts/ShortcutRecorder.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::settle;
using testsupport::xdotool;

// Fixture whose GlobalShortcuts is built without a fake grabber, so key presses sent by xdotool
// can reach both the window and the registered shortcuts. Members are destroyed in reverse order,
// so the input lock outlives the view, the fonts and the shortcuts, and the temporary directory
// goes last.
class SettingsViewX : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here also skips the test body, but TearDown still runs; its resets then act on
        // null pointers and do nothing.
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        ASSERT_TRUE(m_root.isValid());
        inputLock = std::make_unique<DesktopInputLock>();
        // Stored combinations outlive a run and TearDown leaves them alone, so a Ctrl+Alt+K
        // recorded earlier has to go before the names are registered. Without a stored value each
        // name starts from its default.
        for (const ShortcutName *n : {&translateShortcutName(), &dragTranslateShortcutName(),
                                      &quickTranslateShortcutName()})
            Preferences::remove(GlobalShortcuts::preferenceKey(n->name()));
        shortcuts = std::make_unique<GlobalShortcuts>();
        for (const ShortcutName *n : {&translateShortcutName(), &dragTranslateShortcutName(),
                                      &quickTranslateShortcutName()})
            shortcuts->registerName(*n);
        shortcuts->onKeyUp(translateShortcutName().name(), &context, [this] { ++captures; });
        // Fonts are installed under the temporary directory, while the bundled ones are read from
        // the source tree.
        fonts = std::make_unique<FontManager>(m_root.path() + QStringLiteral("/Fonts"),
                                              QStringLiteral(QUILLORA_SOURCE_DIR "/resources/Fonts"));
        fonts->loadBundledFonts();
        fonts->loadFontCatalog();
    }
    void TearDown() override
    {
        // The view goes first because services() gave it plain pointers to the shortcuts and the
        // fonts.
        view.reset();
        shortcuts.reset();
        for (const char *key : {"com.quillora.popupFontName", "com.quillora.appLanguage"})
            Preferences::remove(QString::fromLatin1(key));
    }

    // Starts from the shared services and swaps in the fixture's own objects, which the fixture
    // keeps owning. Launch at login always reads as off, and setting it reports success without
    // changing anything on the machine.
    SettingsServices services()
    {
        SettingsServices s = SettingsServices::shared();
        s.fontManager = fonts.get();
        s.shortcuts = shortcuts.get();
        s.launchAtLoginEnabled = [] { return false; };
        s.setLaunchAtLogin = [](bool) { return Result<Done>(Done{}); };
        s.canCheckForUpdates = [] { return true; };
        return s;
    }

    void showView()
    {
        view = std::make_unique<SettingsView>(services());
        view->setWindowTitle(QStringLiteral("Quillora Settings"));
        // The top left position matters to Pictures, whose crop starts at the root window's
        // origin.
        view->move(40, 40);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle(200);
    }

    QTemporaryDir m_root;
    std::unique_ptr<DesktopInputLock> inputLock;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    std::unique_ptr<FontManager> fonts;
    std::unique_ptr<SettingsView> view;
    QObject context;
    int captures = 0;
};

} // namespace

// The same key press is sent twice: first it is recorded by the focused field, then it must fire
// the capture handler. In between, the test waits for the stored combination and for the grabs to
// come back.
TEST_F(SettingsViewX, ARecordedCaptureShortcutFiresAtOnce)
{
    showView();
    ShortcutRecorder *recorder = view->generalTab()->captureRecorder();
    ASSERT_TRUE(shortcuts->isActive(translateShortcutName().name()));
    QTest::mouseClick(recorder, Qt::LeftButton);
    // Focus arrives through the event loop, so it is awaited; recording, and with it the pause,
    // begins with the focus.
    ASSERT_TRUE(testsupport::waitFor([&] { return recorder->hasFocus(); }, 3000));
    EXPECT_TRUE(shortcuts->isPaused());

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return shortcuts->combination(translateShortcutName().name())
                     == KeyCombination(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier); },
        3000));
    EXPECT_EQ(captures, 0) << "recording is not a capture";
    // The second press must not be sent while the grabs are still paused, or the handler would
    // never see it and the count would stay at 0.
    ASSERT_TRUE(testsupport::waitFor([&] { return !shortcuts->isPaused(); }, 3000));
    EXPECT_EQ(Preferences::text(GlobalShortcuts::preferenceKey(translateShortcutName().name())),
              QStringLiteral("Ctrl+Alt+K"));

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    EXPECT_TRUE(testsupport::waitFor([&] { return captures == 1; }, 3000)) << "the new shortcut works without a restart";
    // Alt+Shift+E is the default capture shortcut that the recording replaced. A press that should
    // do nothing gives no condition to wait for, so the test allows a fixed time and checks that
    // the count is still 1.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e")});
    settle(200);
    EXPECT_EQ(captures, 1) << "the old one is released";
}

// The view is destroyed between the request and its answer, so putting the old font back must not
// depend on the window being alive.
TEST_F(SettingsViewX, ClosingTheWindowDuringAFontDownloadPutsThePreviousFontBack)
{
    // A server that answers only when told to.
    QTcpServer server;
    // No port is given, so the system picks a free one, and serverPort() puts it into the
    // catalogue entry's address below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> client;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { client = server.nextPendingConnection(); });
    CatalogFont entry{QStringLiteral("slow-font"), QStringLiteral("Slow Font"), QString(), 1000,
                      QStringLiteral("http://127.0.0.1:%1/Slow.ttf").arg(server.serverPort()), QString(), {}};
    fonts->setCatalogFonts({entry});
    // Set before the window opens, so that this is the font remembered as the previous one when
    // the selection changes.
    AppSettings::shared().setPopupFontName(QStringLiteral("dejavusans"));
    showView();
    view->tabs()->setCurrentIndex(1);

    // The user picks the catalogue font and confirms the download.
    AppSettings::shared().setPopupFontName(entry.id);
    // Changing the setting is enough to raise the confirmation; no wait is needed, because the
    // state has changed by the time the setter returns.
    ASSERT_TRUE(view->state().showFontDownloadConfirm());
    EXPECT_EQ(view->state().previousFontName(), QStringLiteral("dejavusans"));
    view->confirmCatalogFontDownload(entry);
    // Once the connection exists the download is really under way, and client is not null for the
    // writes that follow.
    ASSERT_TRUE(testsupport::waitFor([&] { return bool(client); }, 3000));

    view.reset(); // the window goes while the download runs
    client->readAll();
    // An error status with an empty body takes the failure path, and the zero length tells the
    // downloader that the answer is complete.
    client->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    client->disconnectFromHost();
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return AppSettings::shared().popupFontName() == QLatin1String("dejavusans"); }, 5000))
        << "the failed download still restores the font chosen before";
    EXPECT_TRUE(fonts->installedFonts().size() == 2) << "nothing was added";
}

TEST_F(SettingsViewX, Pictures)
{
    const QString dir = qEnvironmentVariable("QUILLORA_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set QUILLORA_SHOTS_DIR to take pictures";
    QDir().mkpath(dir);
    for (const bool composited : {false, true}) {
        std::unique_ptr<CompositorProcess> compositor;
        if (composited) {
            compositor = std::make_unique<CompositorProcess>();
            ASSERT_TRUE(compositor->start());
        }
        for (const char *language : {"en", "ko"}) {
            testsupport::setAppLanguage(QString::fromLatin1(language));
            showView();
            ASSERT_TRUE(testsupport::waitFor([&] { return !view->packManager().languageStatuses().isEmpty(); }, 5000));
            const auto shoot = [&](const QString &what) {
                settle(400);
                const QString name = QStringLiteral("%1/settings-%2-%3-%4.png")
                                         .arg(dir, QString::fromLatin1(language), what,
                                              composited ? QStringLiteral("xcompmgr") : QStringLiteral("plain"));
                testsupport::runCommand(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                                   QStringLiteral("-crop"),
                                                                   QStringLiteral("%1x%2+0+0")
                                                                       .arg(view->frameGeometry().right() + 240)
                                                                       .arg(view->frameGeometry().bottom() + 40),
                                                                   name});
            };
            view->tabs()->setCurrentIndex(0);
            shoot(QStringLiteral("general"));
            view->tabs()->setCurrentIndex(1);
            shoot(QStringLiteral("advanced"));
            view->popupSection()->fontMenu()->showPopup();
            shoot(QStringLiteral("fontmenu"));
            view->popupSection()->fontMenu()->hidePopup();
            AppSettings::shared().setTranslationProviderName(QStringLiteral("Microsoft Azure"));
            shoot(QStringLiteral("azure"));
            AppSettings::shared().setTranslationProviderName(QStringLiteral("Apple Translation"));
            view->state().setPendingDownloadCode(QStringLiteral("ja"));
            view->state().setShowDownloadAlert(true);
            shoot(QStringLiteral("alert"));
            if (view->presentedAlert())
                view->presentedAlert()->close();
            // The font alerts: why an import failed, and the removal question with Cancel as the default.
            view->tabs()->setCurrentIndex(1);
            view->state().setFontErrorMessage(
                localized(QStringLiteral("Failed to import font."), QStringLiteral("폰트 가져오기에 실패했습니다.")));
            view->state().setFontErrorDetail(
                Error(FontImportError::tooLarge(QStringLiteral("Huge.ttf"), 1536LL * 1024 * 1024)).localizedDescription());
            view->state().setShowFontError(true);
            shoot(QStringLiteral("importerror"));
            if (view->presentedAlert())
                view->presentedAlert()->close();
            view->state().setFontToRemove(fonts->installedFonts().constFirst().id);
            view->state().setShowRemoveFontAlert(true);
            shoot(QStringLiteral("removefont"));
            if (view->presentedAlert())
                view->presentedAlert()->close();
            view->tabs()->setCurrentIndex(0);
            view->state().setDownloading(true);
            view->state().setDownloadStartTime(QDateTime::currentDateTime().addSecs(-65));
            shoot(QStringLiteral("overlay"));
            view->state().setDownloading(false);
            view.reset();
        }
    }
    testsupport::clearAppLanguage();
}
