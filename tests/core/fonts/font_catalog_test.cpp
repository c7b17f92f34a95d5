// The font catalogue's decoding and the catalogue downloads, against a real font file served from 127.0.0.1.
#include "core/fonts/FontCatalog.h"
#include "core/fonts/FontDownload.h"
#include "core/fonts/FontError.h"
#include "core/fonts/FontManager.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpFileDownload.h"

#include "AwaitResult.h"
#include "LocalHttpServer.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pastes its arguments into the JSON as raw text, so a case can pass a malformed entry or a
// version of the wrong type, such as "1" in quotes.
QByteArray catalogWith(const QByteArray &fontObjects, const QByteArray &version = "1")
{
    return "{\"version\": " + version + ", \"fonts\": [" + fontObjects + "]}";
}

// Holds the seven required keys and one unknown key. The cases below derive their broken entries
// from it by replacing a piece of text, so its spelling and spacing must stay in step with their
// search strings; a replacement that finds nothing would leave a valid entry.
const QByteArray kGoodFont = R"({"id": "quillr", "name": "Quillr Sans", "description": "d", "sizeBytes": 2345678,
    "url": "https://example.org/f/Quillr.ttf", "license": "OFL-1.1", "coverage": ["Latin"], "extra": true})";

// Waits for the download and turns a missing result into an ordinary failure, so that a test has
// one kind of outcome to check and reports a timeout like any other error.
Result<Done> finished(const Async<Done> &download)
{
    const auto result = testsupport::awaitResult(download);
    return result ? *result : Result<Done>(PlatformError(QStringLiteral("test"), QStringLiteral("no result in time")));
}

} // namespace

TEST(FontCatalogDecoding, WholeFileOrNothing)
{
    const struct {
        QByteArray json;
        qsizetype fonts; // -1: the file fails
        const char *why;
    } cases[] = {
        {catalogWith(kGoodFont), 1, "all seven keys; other keys are ignored"},
        {catalogWith(""), 0, "an empty list is a catalogue"},
        {catalogWith(kGoodFont + ", " + QByteArray(kGoodFont).replace("\"license\": \"OFL-1.1\", ", "")), -1,
         "one entry without a licence fails the whole file"},
        {catalogWith(QByteArray(kGoodFont).replace("2345678", "1.5")), -1, "sizeBytes must be whole"},
        {catalogWith(QByteArray(kGoodFont).replace("2345678", "\"2345678\"")), -1, "sizeBytes must be a number"},
        {catalogWith(kGoodFont, "\"1\""), -1, "version given as text"},
        {"{\"fonts\": [" + kGoodFont + "]}", -1, "version missing"},
        {catalogWith(QByteArray(kGoodFont).replace("[\"Latin\"]", "[\"Latin\", 3]")), -1,
         "coverage holds texts only"},
        {catalogWith(QByteArray(kGoodFont).replace("\"id\": \"quillr\"", "\"id\": 7")), -1, "id must be text"},
        {"[1, 2]", -1, "not an object"},
        {"{\"version\": 1, \"fonts\": [", -1, "not JSON"},
    };
    for (const auto &c : cases) {
        // The value may be read only after ok(), so a failed decode is mapped to -1. That keeps it
        // apart from 0, which stands for a valid catalogue without fonts.
        const Result<QList<CatalogFont>> decoded = FontCatalog::decode(c.json);
        EXPECT_EQ(decoded.ok() ? decoded.value().size() : -1, c.fonts) << c.why;
    }
    const CatalogFont font = FontCatalog::decode(catalogWith(kGoodFont)).value().constFirst();
    // Compares every field at once, so a value decoded into the wrong place is noticed even when
    // the number of fonts is right.
    EXPECT_EQ(font, (CatalogFont{QStringLiteral("quillr"), QStringLiteral("Quillr Sans"), QStringLiteral("d"),
                                 2345678, QStringLiteral("https://example.org/f/Quillr.ttf"),
                                 QStringLiteral("OFL-1.1"), {QStringLiteral("Latin")}}));
}

TEST(FontCatalogDecoding, SizeTextInDecimalMegabytes)
{
    // 2345678 / 1000000 is 2.345678, shown as 2.3. Dividing by 1048576 would give about 2.24 and
    // show 2.2.
    EXPECT_EQ(FontCatalog::sizeText(2345678), QStringLiteral("2.3MB"));
    EXPECT_EQ(FontCatalog::sizeText(2500000), QStringLiteral("2.5MB"));
    EXPECT_EQ(FontCatalog::sizeText(1048576), QStringLiteral("1.0MB")) << "decimal, not binary megabytes";
    // German writes a decimal comma, so text formatted through the default locale would read
    // "2,3MB" here. The default locale is shared by the process and is set back to C afterwards.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FontCatalog::sizeText(2345678), QStringLiteral("2.3MB")) << "a point whatever the locale";
    QLocale::setDefault(QLocale::c());
}

TEST(FontCatalogDecoding, TheShippedCatalogueDecodesAndPointsAtUsableAddresses)
{
    // Reads the catalogue from the source tree, so an edit to that file is checked without
    // installing anything.
    const Result<QList<CatalogFont>> shipped =
        FontCatalog::parseFile(QStringLiteral(QUILLORA_SOURCE_DIR "/resources/Fonts/font-catalog.json"));
    ASSERT_TRUE(shipped.ok()) << shipped.error().localizedDescription().toStdString();
    EXPECT_GE(shipped.value().size(), 6);
    for (const CatalogFont &font : shipped.value()) {
        // The address rule alone would also accept plain http to this computer, hence the separate
        // check for https below.
        EXPECT_TRUE(fontDownloadUrl(font.url).has_value()) << font.url.toStdString();
        EXPECT_TRUE(font.url.startsWith(QStringLiteral("https://"))) << font.url.toStdString();
        EXPECT_GT(font.sizeBytes, 0) << font.id.toStdString();
    }
}

// An address is accepted when it uses https, or http to this computer, and its last path part can
// serve as a file name inside the fonts folder. An empty, hidden or ".." name is refused, because
// the download would then aim at the folder itself, at the metadata file or outside the folder.
TEST(FontDownloadAddress, OnlyHttpsWithAPlainFileName)
{
    const struct {
        const char *url;
        bool allowed;
        const char *why;
    } cases[] = {
        {"https://fonts.example.org/a/Quillr-Regular.ttf", true, "https with a file name"},
        {"http://127.0.0.1:8080/Quillr.ttf", true, "plain http to this computer"},
        {"http://fonts.example.org/Quillr.ttf", false, "plain http elsewhere"},
        {"https://fonts.example.org/fonts/", false, "no file name: the fonts folder itself would be the target"},
        {"https://fonts.example.org", false, "no path at all"},
        {"https://fonts.example.org/.font-metadata.json", false, "a hidden name (the metadata file)"},
        {"https://fonts.example.org/a/..", false, "a folder step"},
        {"https://fonts.example.org/a%2F..%2Fescape.ttf", true, "an encoded slash: only the last name counts"},
        {"file:///etc/passwd", false, "not the network"},
        {"Quillr.ttf", false, "relative"},
        {"", false, "empty"},
        {"ht tp://x/y.ttf", false, "not a URL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fontDownloadUrl(QString::fromUtf8(c.url)).has_value(), c.allowed) << c.why;
    // Decoding turns "a%2F..%2Fescape.ttf" into "a/../escape.ttf". Taking the last part after
    // decoding leaves "escape.ttf", so the encoded step up has no effect on where the file lands.
    EXPECT_EQ(fontDownloadFileName(*fontDownloadUrl(QStringLiteral("https://f.example.org/a%2F..%2Fescape.ttf"))),
              QStringLiteral("escape.ttf"));
}

namespace {

// Gives each test its own temporary folder tree and local server. Only the bundled folder is
// created; the fonts folder is left out, so a download has to create it.
class FontDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir().mkpath(bundled());
        ASSERT_TRUE(server.isListening());
    }

    QString bundled() const { return m_root.path() + QStringLiteral("/resources/Fonts"); }
    QString fonts() const { return m_root.path() + QStringLiteral("/data/Quillora/Fonts"); }
    // Builds a catalogue entry whose address points at the local server. Tests that need another
    // host overwrite the url afterwards.
    CatalogFont entry(const QString &path) const
    {
        return CatalogFont{QStringLiteral("quillr"), QStringLiteral("Quillr Sans"), QString(), 757076,
                           server.origin() + path, QStringLiteral("OFL-1.1"), {}};
    }
    // Includes hidden files, so that the metadata file and any temporary file with a leading dot
    // are seen. Sorting by name makes the list comparable with a fixed one.
    QStringList folderEntries() const
    {
        return QDir(fonts()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_root;
    LocalHttpServer server;
};

} // namespace

TEST_F(FontDownloadTest, ADownloadIsInstalledAndComesBackAfterARelaunch)
{
    server.respondWith(200, readAll(kDejaVuSans), "font/ttf");
    {
        // The inner block destroys this manager before the next one is made, so what the
        // relaunched manager knows can come only from the disk.
        FontManager manager(fonts(), bundled());
        QList<double> progress;
        QObject::connect(&manager, &FontManager::downloadProgressChanged, [&] { progress << manager.downloadProgress(); });
        const Result<Done> done = finished(manager.downloadFont(entry(QStringLiteral("/f/Quillr.ttf"))));
        ASSERT_TRUE(done.ok()) << done.error().localizedDescription().toStdString();
        ASSERT_EQ(manager.installedFonts().size(), 1);
        EXPECT_EQ(manager.installedFonts()[0].id, QStringLiteral("quillr")) << "the catalogue id, not the file's";
        // The display name comes from the catalogue entry; the file name alone would give
        // "Quillr".
        EXPECT_EQ(manager.installedFonts()[0].displayName, QStringLiteral("Quillr Sans"));
        EXPECT_EQ(manager.installedFonts()[0].source, FontSource::Downloaded);
        EXPECT_EQ(manager.downloadProgress(), 1.0);
        EXPECT_FALSE(progress.isEmpty());
        EXPECT_EQ(readAll(fonts() + QStringLiteral("/Quillr.ttf")), readAll(kDejaVuSans));
        EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral(".font-metadata.json"), QStringLiteral("Quillr.ttf")}))
            << "no temporary file left behind";
    }
    FontManager relaunched(fonts(), bundled());
    // The file counts as downloaded again only because the metadata names it. A font file without
    // an entry there would come back as imported.
    relaunched.loadDownloadedFonts();
    ASSERT_EQ(relaunched.installedFonts().size(), 1);
    EXPECT_EQ(relaunched.installedFonts()[0].id, QStringLiteral("quillr"));
    EXPECT_EQ(relaunched.installedFonts()[0].source, FontSource::Downloaded);
}

// A link standing at the download's destination is replaced; the file it pointed to keeps its bytes.
TEST_F(FontDownloadTest, ADownloadReplacesALinkAtItsDestinationInsteadOfWritingThroughIt)
{
    // The link needs an existing folder to stand in, and no download has created it yet.
    QDir().mkpath(fonts());
    const QString victim = m_root.path() + QStringLiteral("/notes.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    const QString destination = fonts() + QStringLiteral("/Quillr.ttf");
    // The first argument is the file pointed to, the second is where the link is made.
    ASSERT_TRUE(QFile::link(victim, destination));
    server.respondWith(200, readAll(kDejaVuSans), "font/ttf");
    FontManager manager(fonts(), bundled());
    const Result<Done> done = finished(manager.downloadFont(entry(QStringLiteral("/f/Quillr.ttf"))));
    ASSERT_TRUE(done.ok()) << done.error().localizedDescription().toStdString();
    EXPECT_EQ(readAll(victim), "the user's own file");
    // Equal bytes at the destination would not be enough, since reading through a link gives the
    // bytes of its target. The path itself must have become a regular file.
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
    EXPECT_EQ(readAll(destination), readAll(kDejaVuSans));
}

TEST_F(FontDownloadTest, AFailedDownloadLeavesNothingBehind)
{
    // An earlier download of another entry, so the metadata exists and must stay as it was.
    server.respondWith(200, readAll(kDejaVuSans), "font/ttf");
    FontManager manager(fonts(), bundled());
    // A different id and file name keep this entry apart from the one that fails later, so any
    // change to its file, its metadata or the list can be noticed.
    CatalogFont earlier = entry(QStringLiteral("/f/Earlier.ttf"));
    earlier.id = QStringLiteral("earlier");
    ASSERT_TRUE(finished(manager.downloadFont(earlier)).ok());
    // Both snapshots are taken after the successful download and before the failing one. The later
    // checks compare against them.
    const QByteArray metadata = readAll(manager.fontMetadataFilePath());
    const QStringList before = folderEntries();

    // The error page has a body on purpose: a download that looked at the bytes and not at the
    // status would save it as a font.
    server.respondWith(404, "<html>not here</html>", "text/html");
    const Result<Done> missing = finished(manager.downloadFont(entry(QStringLiteral("/f/Quillr.ttf"))));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().localizedDescription(), QStringLiteral("HTTP 404"));
    EXPECT_EQ(folderEntries(), before) << "neither the error page nor a temporary file";
    EXPECT_EQ(readAll(manager.fontMetadataFilePath()), metadata);
    EXPECT_EQ(manager.installedFonts().size(), 1);

    // Counting the requests shows that the addresses below are refused before the network is used,
    // not after a failed fetch.
    const qsizetype requests = server.requests().size();
    for (const char *bad : {"https://fonts.example.org/fonts/", "http://fonts.example.org/Quillr.ttf", ""}) {
        CatalogFont rejected = entry(QString());
        // Replaces the whole address, because entry() puts the local server in front of its path.
        rejected.url = QString::fromUtf8(bad);
        const Result<Done> refused = finished(manager.downloadFont(rejected));
        ASSERT_FALSE(refused.ok()) << bad;
        EXPECT_TRUE(refused.error().is<FontError>()) << bad;
        EXPECT_EQ(refused.error().localizedDescription(), QStringLiteral("Invalid font download URL"));
    }
    EXPECT_EQ(server.requests().size(), requests) << "nothing was fetched";
    EXPECT_EQ(folderEntries(), before);
}

TEST_F(FontDownloadTest, WithoutALengthProgressIsUnknownUntilTheEnd)
{
    // A server that sends no Content-Length and ends the body by closing the connection.
    QTcpServer raw;
    // No port is given, so the system picks a free one; it is read back with serverPort() when the
    // address is built.
    ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
    const QByteArray font = readAll(kDejaVuSans);
    QObject::connect(&raw, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = raw.nextPendingConnection();
        // The inner handlers run after this lambda has returned, so they copy the socket pointer
        // and the font bytes. Naming the socket as context drops the handlers when the socket is
        // destroyed.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, font] {
            socket->readAll();
            // Without a Content-Length the client cannot know the total, and "Connection: close"
            // tells it that the end of the connection ends the body.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: font/ttf\r\nConnection: close\r\n\r\n");
            socket->write(font.left(font.size() / 2));
            socket->flush();
            // The pause lets the first half arrive while the download is still open, so progress
            // is reported at least once before the end is known.
            QTimer::singleShot(100, socket, [socket, font] {
                // left(n / 2) and mid(n / 2) meet without gap or overlap for an odd size too: 7
                // bytes are sent as 3 and 4.
                socket->write(font.mid(font.size() / 2));
                // Closes the connection only after the bytes still waiting have been written.
                socket->disconnectFromHost();
            });
        });
    });
    FontManager manager(fonts(), bundled());
    QList<double> progress;
    QObject::connect(&manager, &FontManager::downloadProgressChanged, [&] { progress << manager.downloadProgress(); });
    CatalogFont streamed = entry(QString());
    streamed.url = QStringLiteral("http://127.0.0.1:%1/Quillr.ttf").arg(raw.serverPort());
    const Result<Done> done = finished(manager.downloadFont(streamed));
    ASSERT_TRUE(done.ok()) << done.error().localizedDescription().toStdString();
    // At least two reports are needed: one with the total unknown, given as -1, and the final 1.0.
    ASSERT_GE(progress.size(), 2);
    EXPECT_TRUE(progress.contains(-1.0)) << "no total reported";
    EXPECT_EQ(progress.constLast(), 1.0);
    EXPECT_EQ(readAll(fonts() + QStringLiteral("/Quillr.ttf")), font);
}

namespace {

// Writes `part` to the connection every `intervalMs` until it closes.
void trickle(QTcpSocket *socket, const QByteArray &part, int intervalMs)
{
    auto *timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, part] { socket->write(part); });
    timer->start(intervalMs);
}

} // namespace

// Servers that send too much, without end, too slowly or in circles: each download ends with its own text, leaves
// nothing in the fonts folder, and the next download runs.
TEST_F(FontDownloadTest, HostileServersEndTheDownloadAndLeaveNothingBehind)
{
    const QByteArray font = readAll(kDejaVuSans);
    const CatalogFont listed = entry(QStringLiteral("/f/Quillr.ttf")); // the catalogue says 757076 bytes
    const qint64 bound = FontManager::downloadLimits(listed).maxBytes;
    // Short limits, each far from the other, so that which one ends a download does not depend on the load.
    HttpDownloadLimits limits = FontManager::downloadLimits(listed);
    limits.stallTimeoutMs = 300;
    limits.deadlineMs = 20000;
    HttpDownloadLimits shortDeadline = limits;
    shortDeadline.stallTimeoutMs = 5000;
    shortDeadline.deadlineMs = 800;
    const QByteArray fontHead = "HTTP/1.1 200 OK\r\nContent-Type: font/ttf\r\n";
    struct Case {
        const char *why;
        LocalHttpServer::RawHandler answer;
        QString expected;
        HttpDownloadLimits limits;
    };
    const Case cases[] = {
        {"a 40 MB file for a 0.7 MB entry, announced",
         [&](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write(fontHead + "Content-Length: 40000000\r\n\r\n" + font);
         },
         HttpFileDownload::tooLargeText(bound), limits},
        {"a larger file than announced nowhere: no length, ended by closing",
         [&](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write(fontHead + "Connection: close\r\n\r\n" + font + font + font);
             socket->disconnectFromHost();
         },
         HttpFileDownload::tooLargeText(bound), limits},
        {"an endless chunked body",
         [&](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write(fontHead + "Transfer-Encoding: chunked\r\n\r\n");
             trickle(socket, "4000\r\n" + QByteArray(0x4000, 'x') + "\r\n", 1);
         },
         HttpFileDownload::tooLargeText(bound), limits},
        {"one byte every 50 ms: bytes keep coming, the deadline ends it",
         [&](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write(fontHead + "Content-Length: 757076\r\n\r\n");
             trickle(socket, "x", 50);
         },
         HttpFileDownload::tooSlowText(shortDeadline.deadlineMs), shortDeadline},
        {"headers, then nothing",
         [&](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write(fontHead + "Content-Length: 757076\r\n\r\n" + font.left(1000));
         },
         HttpFileDownload::stalledText(limits.stallTimeoutMs), limits},
        {"a body shorter than its declared length",
         [&](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write(fontHead + "Content-Length: 759720\r\n\r\n" + font.left(500000));
             socket->disconnectFromHost();
         },
         HttpClient::brokenOffText(), limits},
        {"a redirect loop",
         [&](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 302 Found\r\nLocation: /f/Quillr.ttf\r\nContent-Length: 0\r\n\r\n");
         },
         HttpClient::tooManyRedirectsText(), limits},
    };
    FontManager manager(fonts(), bundled());
    QDir().mkpath(fonts());
    for (const Case &c : cases) {
        server.setRawHandler(c.answer);
        const Result<Done> done = finished(manager.downloadFont(listed, c.limits));
        ASSERT_FALSE(done.ok()) << c.why;
        EXPECT_EQ(done.error().localizedDescription(), c.expected) << c.why;
        EXPECT_TRUE(folderEntries().isEmpty()) << c.why << ": " << folderEntries().join(' ').toStdString();
        EXPECT_TRUE(manager.installedFonts().isEmpty()) << c.why;
    }

    // The next download, behind a chain of redirects on the same server, is installed.
    server.setRawHandler(nullptr);
    server.setHandler([font](const LocalHttpServer::Request &request) {
        LocalHttpServer::Response response;
        const QString first = request.path().section(QLatin1Char('/'), 1, 1);
        if (first.startsWith(QLatin1String("hop"))) {
            const int step = first.mid(3).toInt();
            response.status = 302;
            response.headers = {{"Location", step < 4 ? "/hop" + QByteArray::number(step + 1) + "/Quillr.ttf"
                                                      : QByteArray("/f/Quillr.ttf")}};
        } else {
            response.body = font;
            response.headers = {{"Content-Type", "font/ttf"}};
        }
        return response;
    });
    CatalogFont behindRedirects = listed;
    behindRedirects.url = server.origin() + QStringLiteral("/hop0/Quillr.ttf");
    const Result<Done> done = finished(manager.downloadFont(behindRedirects, limits));
    ASSERT_TRUE(done.ok()) << done.error().localizedDescription().toStdString();
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral(".font-metadata.json"), QStringLiteral("Quillr.ttf")}));
    EXPECT_EQ(readAll(fonts() + QStringLiteral("/Quillr.ttf")), font);
    EXPECT_EQ(manager.installedFonts().size(), 1);
}

TEST(FontDownloadLimits, TheCatalogueSizeWithRoomToSpare)
{
    CatalogFont font;
    font.sizeBytes = 757076;
    EXPECT_EQ(FontManager::downloadLimits(font).maxBytes, 2 * 757076 + 64 * 1024);
    font.sizeBytes = 0;
    EXPECT_EQ(FontManager::downloadLimits(font).maxBytes, 64 * 1024 * 1024) << "no size: a fixed cap";
    font.sizeBytes = qint64(1) << 40;
    EXPECT_EQ(FontManager::downloadLimits(font).maxBytes, 128 * 1024 * 1024 + 64 * 1024) << "a size past reason";
    EXPECT_EQ(FontManager::downloadLimits(font).stallTimeoutMs, 30000);
    EXPECT_EQ(FontManager::downloadLimits(font).deadlineMs, 10 * 60 * 1000);
}
