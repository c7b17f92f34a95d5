// The update checker against a feed served on 127.0.0.1.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "platform/preferences/Preferences.h"
#include "shell/updates/UpdateController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kFeedKey = QString::fromLatin1(UpdateController::kFeedKey);

// Takes the place of the browser: records every https address the program asks to open.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by the name "open", so renaming the slot means changing this string too.
    // From here until destruction QDesktopServices hands https addresses to the slot, and no real
    // browser starts.
    BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// Skips hidden boxes, so one that was closed but not yet deleted does not count. Gives null when
// none is on screen, which lets the tests poll it with waitFor.
QMessageBox *visibleMessageBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Compares the whole visible text, so the caller passes the label in the language the box was made
// in. Gives null when no button matches.
QPushButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

class Updates : public ::testing::Test {
protected:
    void SetUp() override { testsupport::clearAppLanguage(); }
    void TearDown() override
    {
        Preferences::remove(kFeedKey);
        testsupport::clearAppLanguage();
        // Ends because a closed box is no longer visible and the next search passes over it. A box
        // left by a failed test would otherwise be found by the next one.
        while (QMessageBox *box = visibleMessageBox())
            box->close();
        testsupport::processEvents();
    }
    // Sets both the server's answer and the address the controller reads. A test may call it again
    // between two checks to change the answer while keeping the same controller.
    void serveFeed(const QByteArray &body, int status = 200)
    {
        m_feed.respondWith(status, body);
        Preferences::setText(kFeedKey, m_feed.origin() + QStringLiteral("/quillora/feed.json"));
    }
    LocalHttpServer m_feed;
};

TEST_F(Updates, ACheckMayStartOnlyWithAFeedAndNotWhileOneRuns)
{
    {
        UpdateController unset;
        EXPECT_FALSE(unset.canCheckForUpdates()) << "no feed set";
        // The setting is written behind the controller's back, hence the explicit refresh. No
        // check is started, so nothing is sent to this address.
        Preferences::setText(kFeedKey, QStringLiteral("http://192.0.2.1/feed.json"));
        unset.refreshAvailability();
        EXPECT_FALSE(unset.canCheckForUpdates()) << "plain http to another computer";
    }
    serveFeed(R"({"version": "0.0.1", "url": "https://example.org/r"})");
    UpdateController controller(QStringLiteral("1.0.0"));
    // An empty presenter takes the result, so the test waits on checkFinished and has no message
    // box to close.
    controller.setPresenter([](const UpdateCheckResult &) {});
    EXPECT_TRUE(controller.canCheckForUpdates());
    // Made before the check starts, so both changes are counted: true to false at the start and
    // false to true at the end, 2 in all. The ignored second call must add none.
    QSignalSpy availability(&controller, &UpdateController::canCheckForUpdatesChanged);
    QSignalSpy finished(&controller, &UpdateController::checkFinished);
    controller.checkForUpdates();
    EXPECT_FALSE(controller.canCheckForUpdates()) << "while the check runs";
    controller.checkForUpdates(); // ignored
    ASSERT_TRUE(testsupport::waitFor([&] { return finished.count() == 1; }));
    EXPECT_TRUE(controller.canCheckForUpdates());
    EXPECT_EQ(availability.count(), 2);
    // One request shows that the second call was dropped, not queued until the first had ended.
    EXPECT_EQ(m_feed.requests().size(), 1);
}

TEST_F(Updates, ReadsTheFeedAsATable)
{
    using Kind = UpdateCheckResult::Kind;
    struct Case {
        int status;
        QByteArray body;
        Kind kind;
        const char *why;
    };
    // Every row is measured against installed version 1.2.3. In 1.2.10 the last part is compared
    // as 10 > 3, though as text "1.2.10" sorts before "1.2.3". The 404 row carries a valid, newer
    // feed, so only its status can make it fail. The script row needs the j delimiter because its
    // text contains )" and would end a plain raw string early.
    const Case cases[] = {
        {200, R"({"version": "1.3.0", "url": "https://example.org/quillora/1.3.0"})", Kind::UpdateAvailable, "newer"},
        {200, R"({"version": "1.2.10", "url": "https://example.org/r"})", Kind::UpdateAvailable, "numeric, not text order"},
        {200, R"({"version": "1.2.3", "url": "https://example.org/r"})", Kind::UpToDate, "the same version"},
        {200, R"({"version": "1.2", "url": "https://example.org/r"})", Kind::UpToDate, "older"},
        {404, R"({"version": "9.0.0", "url": "https://example.org/r"})", Kind::Failed, "not found"},
        {200, "<html>maintenance</html>", Kind::Failed, "not JSON"},
        {200, R"(["1.3.0"])", Kind::Failed, "not an object"},
        {200, R"({"version": "soon", "url": "https://example.org/r"})", Kind::Failed, "no version number"},
        {200, R"({"version": "2.0.0-beta; rm -rf", "url": "https://example.org/r"})", Kind::Failed, "text after it"},
        {200, R"({"version": "2.0.0", "url": "file:///usr/bin/sh"})", Kind::Failed, "a local file is never opened"},
        {200, R"j({"version": "2.0.0", "url": "javascript:alert(1)"})j", Kind::Failed, "a script address"},
        {200, R"({"version": "2.0.0", "url": "http://example.org/r"})", Kind::Failed, "the page must be https"},
        {200, R"({"version": "2.0.0"})", Kind::Failed, "no page"},
    };
    for (const Case &c : cases) {
        // Static and given the status and body directly, so the table needs neither the server nor
        // the event loop.
        const UpdateCheckResult r = UpdateController::evaluateFeed(c.status, c.body, QStringLiteral("1.2.3"));
        EXPECT_EQ(r.kind, c.kind) << c.why;
        if (c.kind == Kind::Failed) {
            EXPECT_FALSE(r.message.isEmpty()) << c.why;
        }
    }
}

TEST_F(Updates, AUserCheckAnnouncesANewerVersionAndOpensItsPageOnly)
{
    BrowserStandIn browser;
    serveFeed(R"({"version": "0.9.0", "url": "https://example.org/quillora/releases/0.9.0"})");
    UpdateController controller(QStringLiteral("0.1.0"));
    controller.checkForUpdates();
    // checkForUpdates returns before the answer has come, so the box appears only while the event
    // loop turns.
    ASSERT_TRUE(testsupport::waitFor([] { return visibleMessageBox() != nullptr; }));
    QMessageBox *box = visibleMessageBox();
    EXPECT_EQ(box->text(), QStringLiteral("A new version of Quillora is available"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("Quillora 0.9.0 is available; you have 0.1.0. Open its download page?"));
    QPushButton *open = buttonNamed(box, QStringLiteral("Open Download Page"));
    ASSERT_NE(open, nullptr);
    open->click();
    testsupport::processEvents();
    // Compares the whole list, so a second or different address fails as well as a missing one.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/quillora/releases/0.9.0"))});
    EXPECT_EQ(m_feed.requests().size(), 1) << "only the feed was fetched: nothing is downloaded";
}

TEST_F(Updates, UpToDateAndFailuresAreShownInTheInterfaceLanguage)
{
    BrowserStandIn browser;
    testsupport::setAppLanguage(QStringLiteral("ko"));
    serveFeed(R"({"version": "0.1.0", "url": "https://example.org/r"})");
    UpdateController controller(QStringLiteral("0.1.0"));
    controller.checkForUpdates();
    ASSERT_TRUE(testsupport::waitFor([] { return visibleMessageBox() != nullptr; }));
    EXPECT_EQ(visibleMessageBox()->text(), QStringLiteral("최신 버전을 사용하고 있습니다!"));
    // The first box must be gone before the next check. Otherwise the wait below would succeed at
    // once on the old box.
    buttonNamed(visibleMessageBox(), QStringLiteral("확인"))->click();
    testsupport::processEvents();

    // The controller is kept across the language change, so its texts must be looked up when a
    // result is shown, not when it is constructed.
    testsupport::clearAppLanguage();
    // With an empty body, the text expected below can come only from the status.
    serveFeed("", 503);
    controller.checkForUpdates();
    ASSERT_TRUE(testsupport::waitFor([] { return visibleMessageBox() != nullptr; }));
    EXPECT_EQ(visibleMessageBox()->text(), QStringLiteral("Update check failed"));
    EXPECT_EQ(visibleMessageBox()->informativeText(), QStringLiteral("The update server answered with HTTP status 503."));
    EXPECT_TRUE(browser.opened.isEmpty());
}

} // namespace

#include "update_controller_test.moc"
