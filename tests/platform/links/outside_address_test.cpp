// Outside addresses: which ones open, how they are built, and that a refused one opens nothing and is logged.
#include "LogCapture.h"
#include "platform/links/OutsideAddress.h"

#include <QDesktopServices>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Stands in for the browser and the mail program.
class DesktopHandlers : public QObject {
    Q_OBJECT
public:
    // QDesktopServices now calls open() here instead of starting a program. The schemes that must
    // be refused are registered as well, so an address let through by mistake is counted in
    // `opened` and reaches no real browser or file handler.
    DesktopHandlers()
    {
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers apply to the whole process, so they are taken back before later tests run.
    ~DesktopHandlers() override
    {
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public Q_SLOTS:
    // Found by its name at run time: it has to stay a slot and match the string "open" given to
    // setUrlHandler().
    void open(const QUrl &url) { opened.append(url); }

private:
    static constexpr const char *kSchemes[] = {"https", "http", "mailto", "file", "x-apple.systempreferences", "ftp"};
};

// Each row is checked in three ways: the returned value, the calls that reached the handlers and
// the warnings logged. An address reported as refused but opened anyway fails, and so does a
// refusal without a log line.
TEST(OutsideAddress, OnlyHttpsWithAHostOrOnePlainMailAddressOpens)
{
    const struct {
        const char *address;
        bool opens;
        const char *why;
    } cases[] = {
        {"https://quillora.app/?utm_source=app", true, "a web page"},
        {"https://github.com/tavelin/quillora", true, "a repository page"},
        {"  https://quillora.app/privacy  ", true, "spaces around a setting"},
        {"mailto:support@quillora.app", true, "a plain mail address"},
        {"mailto:first.last+tag@mail.example.org", true, "dots and a tag"},
        {"http://quillora.app/", false, "plain http"},
        {"https:///path", false, "https without a host"},
        {"file:///usr/bin/sh", false, "a local file"},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility", false, "another scheme"},
        {"ftp://quillora.app/", false, "ftp"},
        {"mailto:support@quillora.app?subject=hi&body=x", false, "a mail address with a query"},
        {"mailto:support@quillora.app?cc=other@example.org", false, "a second recipient in the query"},
        {"mailto:a@example.org,b@example.org", false, "two recipients"},
        {"mailto:support@quillora.app#x", false, "a fragment"},
        {"mailto:not-an-address", false, "no @"},
        {"mailto:", false, "nothing"},
        {"quillora.app", false, "no scheme"},
        {"", false, "empty"},
        {"   ", false, "only spaces"},
    };
    DesktopHandlers handlers;
    for (const auto &c : cases) {
        // Cleared for each row, as `handlers` lives through the whole loop; the log capture is
        // made anew instead.
        handlers.opened.clear();
        LogCapture log;
        const QString address = QString::fromLatin1(c.address);
        EXPECT_EQ(OutsideAddress::open(address), c.opens) << c.why;
        EXPECT_EQ(handlers.opened.size(), c.opens ? 1 : 0) << c.why;
        // Keeps only warnings of the links category, so other log lines do not disturb the count.
        const QStringList refusals = log.lines().filter(QStringLiteral("com.app.quillora.links|warning|"));
        EXPECT_EQ(refusals.size(), c.opens ? 0 : 1) << c.why << ": one line for a refused address";
        if (c.opens) {
            EXPECT_EQ(handlers.opened.first(), QUrl(address.trimmed(), QUrl::StrictMode)) << c.why;
        }
    }
}

TEST(OutsideAddress, PagesAndMailAddressesAreBuiltPartByPart)
{
    EXPECT_EQ(OutsideAddress::webPage(QStringLiteral("quillora.app"), QStringLiteral("/privacy"),
                                      QStringLiteral("utm_source=app&utm_medium=about"))
                  .toString(),
              QStringLiteral("https://quillora.app/privacy?utm_source=app&utm_medium=about"));
    // The host comes out in lower case, and an empty path becomes "/".
    EXPECT_EQ(OutsideAddress::webPage(QStringLiteral("Quillora.App"), QString()).toString(),
              QStringLiteral("https://quillora.app/"));
    EXPECT_EQ(OutsideAddress::mailAddress(QStringLiteral(" support@quillora.app ")).toString(),
              QStringLiteral("mailto:support@quillora.app"));

    // A host setting that tries to be more than a host builds nothing that opens.
    for (const char *host : {"", "evil.example/path", "quillora.app:8080", "user@quillora.app", "quillora app",
                             "http://quillora.app"}) {
        // The path "/" is fine by itself, so only the host can make the result invalid.
        const QUrl page = OutsideAddress::webPage(QString::fromLatin1(host), QStringLiteral("/"));
        EXPECT_FALSE(page.isValid()) << host << " gave " << qPrintable(page.toString());
    }
    // In turn: a query, a stray &, a second recipient, a space, nothing before the @ and nothing
    // after it.
    for (const char *address : {"a@b.org?subject=x", "a@b.org&x", "a@b.org,c@d.org", "a b@c.org", "@b.org", "a@"})
        EXPECT_FALSE(OutsideAddress::mailAddress(QString::fromLatin1(address)).isValid()) << address;
}

} // namespace

#include "outside_address_test.moc"
