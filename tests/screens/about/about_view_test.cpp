// The about window's content: the update button following the availability, the version line, the texts in both
// languages, and the addresses its links open (caught by stand-in handlers).
#include "LogCapture.h"
#include "TestSupport.h"
#include "core/settings/ProductPages.h"
#include "core/texts/SecondaryWindowTexts.h"
#include "platform/preferences/Preferences.h"
#include "screens/about/AboutView.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The update availability as the orchestrator offers it.
class FakeAvailability : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
public:
    bool canCheckForUpdates() const { return m_can; }
    // Signals real changes only, and stores the value first so that a slot reading the property
    // during the signal gets the new one.
    void set(bool can)
    {
        if (can == m_can)
            return;
        m_can = can;
        Q_EMIT canCheckForUpdatesChanged();
    }
Q_SIGNALS:
    void canCheckForUpdatesChanged();

private:
    // Starts out unavailable, which the first checks of the update button count on.
    bool m_can = false;
};

// Takes the place of the desktop's handlers for web and mail addresses, so a click on a link is
// recorded in order and no real program opens.
class Browser : public QObject {
    Q_OBJECT
public:
    Browser()
    {
        // Qt calls the handler by its name, so open must remain a slot that the meta-object knows.
        for (const char *scheme : {"https", "http", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~Browser() override
    {
        // The handlers are registered for the whole process and point to this object, so they have
        // to go before it does.
        for (const char *scheme : {"https", "http", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class AboutViewTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Language and preferences outlive a single test. Clearing them before each test removes what
    // an earlier one left, and clearing them afterwards keeps changed addresses from reaching the
    // next.
    static void reset()
    {
        testsupport::clearAppLanguage();
        for (const char *key : {ProductPages::kWebsiteHostKey, ProductPages::kRepositoryAddressKey,
                                ProductPages::kSupportEmailKey})
            Preferences::remove(QString::fromLatin1(key));
    }
    // Leaves out labels without text, such as the one that shows the icon. That lets the lists of
    // a view with an icon and one without be compared directly.
    static QStringList labelTexts(const QWidget &view)
    {
        QStringList texts;
        for (const QLabel *label : view.findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts.append(label->text());
        return texts;
    }
};

QIcon someIcon()
{
    // Twice the 64 pixels expected of the label, so the size check below also shows that a larger
    // icon does not widen it.
    QPixmap pixmap(128, 128);
    pixmap.fill(Qt::darkCyan);
    return QIcon(pixmap);
}

TEST_F(AboutViewTest, UpdateButtonFollowsTheAvailabilityLive)
{
    FakeAvailability availability;
    int checks = 0;
    AboutView view(&availability, [&checks] { ++checks; }, QIcon());
    view.show();
    EXPECT_FALSE(view.checkForUpdatesButton()->isEnabled());
    // A disabled button ignores click(), so the callback must not have counted anything.
    view.checkForUpdatesButton()->click();
    EXPECT_EQ(checks, 0);

    availability.set(true);
    EXPECT_TRUE(view.checkForUpdatesButton()->isEnabled()) << "without reopening the window";
    view.checkForUpdatesButton()->click();
    EXPECT_EQ(checks, 1);
    availability.set(false);
    EXPECT_FALSE(view.checkForUpdatesButton()->isEnabled());

    // Built while a check may start.
    availability.set(true);
    // The availability was already true when this view was built and sends no further signal, so
    // the button's state has to come from reading the property at construction.
    AboutView later(&availability, [] {}, QIcon());
    EXPECT_TRUE(later.checkForUpdatesButton()->isEnabled());
    // Without an availability nothing can start.
    AboutView none(nullptr, [] {}, QIcon());
    // A null availability is allowed and leaves the button disabled for good.
    EXPECT_FALSE(none.checkForUpdatesButton()->isEnabled());
}

TEST_F(AboutViewTest, TextsInBothLanguagesAndTheIconWhenThereIsOne)
{
    // With version 1.2.3 and build 45 this would read "Version 1.2.3 (Build 45)".
    const QString version = QStringLiteral("Version ") + appVersionString() + QStringLiteral(" (Build ")
        + appBuildNumber() + QStringLiteral(")");
    EXPECT_EQ(AboutView::versionLine(), version);
    EXPECT_EQ(appVersionString(), QStringLiteral(QUILLORA_VERSION));

    FakeAvailability availability;
    AboutView english(&availability, [] {}, someIcon());
    // Stops the test when there is no label, since the next line goes through the pointer.
    ASSERT_NE(english.iconLabel(), nullptr);
    EXPECT_EQ(english.iconLabel()->size(), QSize(64, 64));
    EXPECT_TRUE(labelTexts(english).contains(QStringLiteral("Quillora")));
    EXPECT_TRUE(labelTexts(english).contains(version));
    EXPECT_EQ(english.checkForUpdatesButton()->text(), QStringLiteral("Check for Updates..."));
    EXPECT_EQ(english.websiteLink()->text(), QStringLiteral("Website"));
    EXPECT_EQ(english.repositoryLink()->text(), QStringLiteral("GitHub"));
    EXPECT_EQ(english.privacyLink()->text(), QStringLiteral("Privacy Policy"));
    // The default address applies because SetUp removed the stored one.
    EXPECT_EQ(english.supportLink()->text(), ProductPages::defaultSupportEmail());
    // The size is checked after showing, when the layout has been applied.
    english.show();
    EXPECT_EQ(english.width(), 300) << "the window is 300 wide";
    EXPECT_EQ(english.height(), english.sizeHint().height()) << "and as tall as its content";
    AboutView withoutIcon(&availability, [] {}, QIcon());
    EXPECT_EQ(withoutIcon.iconLabel(), nullptr);
    withoutIcon.show();
    // Both views are in English with the same content otherwise, so the difference in height is
    // the 64 pixel icon plus one spacing of the layout.
    EXPECT_EQ(english.height() - withoutIcon.height(), 64 + AboutView::kSpacing) << "no room is kept for a missing icon";

    // The language is set before the next view is built, so that its texts are taken in Korean.
    // The English view stays as it was for comparison.
    testsupport::setAppLanguage(QStringLiteral("ko"));
    AboutView korean(&availability, [] {}, QIcon());
    EXPECT_EQ(korean.checkForUpdatesButton()->text(), QStringLiteral("업데이트 확인..."));
    EXPECT_EQ(korean.websiteLink()->text(), QStringLiteral("웹사이트"));
    EXPECT_EQ(korean.privacyLink()->text(), QStringLiteral("개인정보처리방침"));
    EXPECT_EQ(korean.repositoryLink()->text(), QStringLiteral("GitHub"));
    EXPECT_EQ(korean.supportLink()->text(), english.supportLink()->text());
    // The button and link texts do differ between the languages, so the equal lists also show that
    // those are not among the labels.
    EXPECT_EQ(labelTexts(korean), QStringList(labelTexts(english).mid(0))) << "name, version and notice are shared";
    korean.show();
    EXPECT_EQ(korean.width(), 300);
}

TEST_F(AboutViewTest, LinksOpenTheProductPages)
{
    FakeAvailability availability;
    // Created before the views and alive until the end, so that its handlers catch each click in
    // this test.
    Browser browser;
    {
        AboutView view(&availability, [] {}, QIcon());
        view.websiteLink()->click();
        view.repositoryLink()->click();
        view.privacyLink()->click();
        view.supportLink()->click();
    }
    // Only the two website pages carry this query; the repository and mail addresses are expected
    // without it.
    const QString query = QStringLiteral("?utm_source=app&utm_medium=about&utm_campaign=quillora");
    // The list keeps the order of the clicks, and it is complete as soon as they return, with no
    // event loop turned in between.
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(QStringLiteral("https://quillora.app/") + query),
                                           QUrl(QStringLiteral("https://github.com/tavelin/quillora")),
                                           QUrl(QStringLiteral("https://quillora.app/privacy") + query),
                                           QUrl(QStringLiteral("mailto:support@quillora.app"))}));

    // The hosts and addresses are settings.
    browser.opened.clear();
    Preferences::setText(QString::fromLatin1(ProductPages::kWebsiteHostKey), QStringLiteral("docs.example.org"));
    Preferences::setText(QString::fromLatin1(ProductPages::kRepositoryAddressKey),
                         QStringLiteral("https://git.example.org/quillora"));
    Preferences::setText(QString::fromLatin1(ProductPages::kSupportEmailKey), QStringLiteral("help@example.org"));
    {
        AboutView view(&availability, [] {}, QIcon());
        // The support address is both the link's text and its target, so a changed setting has to
        // show in both.
        EXPECT_EQ(view.supportLink()->text(), QStringLiteral("help@example.org"));
        view.websiteLink()->click();
        view.repositoryLink()->click();
        view.supportLink()->click();
    }
    // The privacy link was not clicked this time, hence three addresses.
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(QStringLiteral("https://docs.example.org/") + query),
                                           QUrl(QStringLiteral("https://git.example.org/quillora")),
                                           QUrl(QStringLiteral("mailto:help@example.org"))}));

    // Settings that would open something else open nothing and say so in the log.
    browser.opened.clear();
    // Each value breaks its setting in another way: a host with a path and query, a repository
    // address that is not https, and a mail address that brings its own subject and body.
    Preferences::setText(QString::fromLatin1(ProductPages::kWebsiteHostKey), QStringLiteral("example.org/x?y"));
    Preferences::setText(QString::fromLatin1(ProductPages::kRepositoryAddressKey), QStringLiteral("http://git.example.org/"));
    Preferences::setText(QString::fromLatin1(ProductPages::kSupportEmailKey),
                         QStringLiteral("help@example.org?subject=x&body=y"));
    // Made after the settings are stored and before the views, so the lines counted below come
    // from building the view and clicking its links.
    LogCapture log;
    {
        AboutView view(&availability, [] {}, QIcon());
        view.websiteLink()->click();
        view.privacyLink()->click();
        view.repositoryLink()->click();
        view.supportLink()->click();
    }
    EXPECT_TRUE(browser.opened.isEmpty());
    // Three bad settings give four warnings, because the website and privacy links both use the
    // host. One warning per click also shows that none of them failed silently.
    EXPECT_EQ(log.lines().filter(QStringLiteral("com.app.quillora.links|warning|")).size(), 4);
}

} // namespace

#include "about_view_test.moc"
