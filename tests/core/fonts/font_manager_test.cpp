// The font manager against real font files: DejaVu from the system, copied under the names each case needs into
// temporary folders, and one copy renamed inside (family "Quillr Sans") so that only our registration can make
// fontconfig know it.
#include "core/fonts/FontManager.h"
#include "core/fonts/FontImportError.h"
#include "core/settings/AppSettings.h"
#include "platform/fonts/ApplicationFonts.h"
#include "platform/preferences/Preferences.h"

#include "AwaitResult.h"
#include "LogCapture.h"
#include "QtPrinters.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDejaVuSansBold = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
// The stored popup font setting. It outlives a single test, so the fixture removes it both before
// and after each one.
const QString kFontNameKey = QStringLiteral("com.quillora.popupFontName");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the missing parent folders and replaces an existing file. The file is closed when this
// returns, so the caller can read or import it at once. A failed ASSERT leaves only this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// DejaVu Sans Bold with every "DejaVu" in its names turned into "Quillr": a face no system font has.
QByteArray renamedFont()
{
    QByteArray bytes = readAll(kDejaVuSansBold);
    // Both words have six letters, so no length or offset inside the font file changes. A
    // replacement of another length would shift the tables and make the file unreadable.
    bytes.replace(QByteArrayLiteral("DejaVu"), QByteArrayLiteral("Quillr"));
    // Font files can hold a name both as single-byte text and as UTF-16 with the high byte first,
    // so "D" is also stored as the bytes 00 44. Each form needs its own replacement.
    const auto utf16 = [](const char *text) {
        QByteArray out;
        for (const char *c = text; *c; ++c)
            out.append('\0').append(*c);
        return out;
    };
    bytes.replace(utf16("DejaVu"), utf16("Quillr"));
    return bytes;
}

// Gives each test an empty folder tree and its own log capture. The fonts folder is not created
// here: tests that put files in it make it themselves, and the others leave that to the manager.
class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir().mkpath(bundled());
        // The tests compare exact log lines, so the manager's category must be switched on
        // whatever the surrounding settings say. The rules apply to the whole process and are
        // reset in TearDown.
        QLoggingCategory::setFilterRules(QStringLiteral("com.app.quillora.fontmanager.debug=true"));
        Preferences::remove(kFontNameKey);
    }
    void TearDown() override
    {
        QLoggingCategory::setFilterRules(QString());
        Preferences::remove(kFontNameKey);
    }

    QString bundled() const { return m_root.path() + QStringLiteral("/app/resources/Fonts"); }
    QString fonts() const { return m_root.path() + QStringLiteral("/data/Quillora/Fonts"); }
    // A place in the same temporary tree but beside the fonts folder, for files the user picks to
    // import.
    QString outside(const QString &name) const { return m_root.path() + QStringLiteral("/Downloads/") + name; }

    QTemporaryDir m_root;
    LogCapture m_log;
};

// The import's outcome, once it has come back to this thread.
Result<QString> import(FontManager &manager, const QString &chosenFile)
{
    const std::optional<Result<QString>> outcome = testsupport::awaitResult(manager.importFont(chosenFile));
    if (!outcome)
        return PlatformError(QStringLiteral("test"), QStringLiteral("the import never finished"));
    return *outcome;
}

// Keeps the order of the installed list, so comparing the result checks the order as well as the
// content.
QStringList ids(const FontManager &manager)
{
    QStringList out;
    for (const InstalledFont &font : manager.installedFonts())
        out << font.id;
    return out;
}

// Keeps the lines of the font manager only and cuts off its category, which leaves the level and
// the text, such as "info|Removed font: mine". Messages from Qt or other categories therefore
// cannot upset an exact comparison.
QStringList fontLog(const LogCapture &log)
{
    QStringList out;
    for (const QString &line : log.lines())
        if (line.startsWith(QStringLiteral("com.app.quillora.fontmanager|")))
            out << line.mid(QStringLiteral("com.app.quillora.fontmanager|").size());
    return out;
}

} // namespace

TEST(FontIdRule, FromFileName)
{
    // The last extension is cut off, the rest is lower-cased, spaces become hyphens and each
    // "-regular" is removed. "Foo-Regular-Italic.ttf" goes through "foo-regular-italic" to
    // "foo-italic".
    const struct {
        const char *fileName;
        const char *id;
    } cases[] = {
        {"NotoSansKR-Regular.otf", "notosanskr"},
        {"Nanum Gothic.ttf", "nanum-gothic"},
        {"Foo-Regular-Italic.ttf", "foo-italic"},
        {"Foo-REGULAR.ttf", "foo"},            // lower-cased before "-regular" is removed
        {"FooRegular.ttf", "fooregular"},      // no hyphen: nothing removed
        {"A-Regular-Regular.ttc", "a"},        // every occurrence
        {"My Font.Bold.TTF", "my-font.bold"},  // only the last extension is the extension
    };
    for (const auto &c : cases)
        EXPECT_EQ(FontManager::fontIdForFileName(QString::fromUtf8(c.fileName)), QString::fromUtf8(c.id)) << c.fileName;
}

TEST_F(FontManagerTest, LaunchRegistersShippedFontsThenTheFontsFolderAndListsTheFirstOfAnId)
{
    writeFile(bundled() + QStringLiteral("/Foo-Regular.ttf"), readAll(kDejaVuSans));
    writeFile(bundled() + QStringLiteral("/notes.txt"), "not a font");
    writeFile(fonts() + QStringLiteral("/foo.otf"), readAll(kDejaVuSansBold));          // same id as the shipped one
    writeFile(fonts() + QStringLiteral("/nested/.Hidden Face.TTF"), readAll(kDejaVuSansBold)); // any depth, hidden, upper case
    writeFile(fonts() + QStringLiteral("/Cat-Font.ttf"), readAll(kDejaVuSansBold));
    FontManager manager(fonts(), bundled());
    // The entry must be on disk before the fonts folder is loaded. It gives Cat-Font.ttf the id
    // "catfont" and the source downloaded; from its name alone it would be "cat-font" and
    // imported.
    manager.saveFontMetadata({{QStringLiteral("Cat-Font.ttf"), FontMetadataEntry{QStringLiteral("catfont"), QStringLiteral("Cat Font")}}});
    m_log.clear();

    // The order decides which file is listed for a shared id: the shipped Foo-Regular.ttf and the
    // user's foo.otf both give "foo", and the one loaded first is kept.
    manager.loadBundledFonts();
    manager.loadDownloadedFonts();

    // Five files were written. The text file is no font and foo.otf shares an id with the shipped
    // font, which leaves three entries.
    ASSERT_EQ(manager.installedFonts().size(), 3);
    // The display name comes from the file name, while the PostScript name is read from inside the
    // font, so "Foo-Regular" goes with "DejaVuSans".
    EXPECT_EQ(manager.installedFonts()[0],
              (InstalledFont{QStringLiteral("foo"), QStringLiteral("Foo-Regular"), QStringLiteral("DejaVuSans"),
                             FontSource::Bundled, bundled() + QStringLiteral("/Foo-Regular.ttf")}));
    EXPECT_EQ(manager.installedFonts()[1],
              (InstalledFont{QStringLiteral("catfont"), QStringLiteral("Cat Font"), QStringLiteral("DejaVuSans-Bold"),
                             FontSource::Downloaded, fonts() + QStringLiteral("/Cat-Font.ttf")}));
    // Only ".TTF" is taken as the extension, so the leading dot stays and ".Hidden Face" becomes
    // ".hidden-face".
    EXPECT_EQ(manager.installedFonts()[2].id, QStringLiteral(".hidden-face"));
    EXPECT_EQ(manager.installedFonts()[2].source, FontSource::Imported);
    EXPECT_TRUE(manager.isRegistered(fonts() + QStringLiteral("/foo.otf"))) << "registered though not listed";
    // The whole log is compared, so it also shows that foo.otf, registered but not listed, leaves
    // no line.
    EXPECT_EQ(fontLog(m_log), (QStringList{
                                  QStringLiteral("info|Registered font: Foo-Regular (DejaVuSans) from bundled"),
                                  QStringLiteral("info|Registered font: Cat Font (DejaVuSans-Bold) from downloaded"),
                                  QStringLiteral("info|Registered font: .Hidden Face (DejaVuSans-Bold) from imported"),
                              }));

    // A second launch step over the same files changes nothing and logs nothing.
    m_log.clear();
    manager.loadDownloadedFonts();
    manager.registerFont(bundled() + QStringLiteral("/Foo-Regular.ttf"), FontSource::Bundled);
    EXPECT_EQ(manager.installedFonts().size(), 3);
    EXPECT_TRUE(fontLog(m_log).isEmpty());
}

TEST_F(FontManagerTest, MissingOrBrokenMetadataBringsUserFilesBackAsImported)
{
    writeFile(fonts() + QStringLiteral("/Cat-Font.ttf"), readAll(kDejaVuSans));
    // The entry lacks its displayName, so the whole file counts as unreadable and not just this
    // entry.
    writeFile(fonts() + QStringLiteral("/.font-metadata.json"), R"({"entries":{"Cat-Font.ttf":{"catalogId":"catfont"}}})");
    FontManager manager(fonts(), QString());
    EXPECT_TRUE(manager.loadFontMetadata().isEmpty()) << "a missing key makes the file unreadable";
    manager.loadBundledFonts(); // no shipped folder: nothing
    manager.loadDownloadedFonts();
    ASSERT_EQ(manager.installedFonts().size(), 1);
    // "cat-font" is derived from the file name; "catfont" would mean that the broken metadata had
    // been used after all.
    EXPECT_EQ(manager.installedFonts()[0].id, QStringLiteral("cat-font"));
    EXPECT_EQ(manager.installedFonts()[0].source, FontSource::Imported);

    FontManager empty(m_root.path() + QStringLiteral("/nowhere/Fonts"), QString());
    empty.loadDownloadedFonts();
    EXPECT_FALSE(QFileInfo::exists(m_root.path() + QStringLiteral("/nowhere"))) << "launch never creates the folder";
}

TEST_F(FontManagerTest, ImportCopiesRegistersAndKeepsFilesSafe)
{
    FontManager manager(fonts(), bundled());
    QSignalSpy changed(&manager, &FontManager::installedFontsChanged);
    writeFile(outside(QStringLiteral("Nanum Gothic.ttf")), readAll(kDejaVuSans));

    const Result<QString> first = import(manager, outside(QStringLiteral("Nanum Gothic.ttf")));
    ASSERT_TRUE(first.ok()) << qPrintable(first.error().localizedDescription());
    EXPECT_EQ(first.value(), QStringLiteral("nanum-gothic")) << "the id the import listed";
    const QString copy = fonts() + QStringLiteral("/Nanum Gothic.ttf");
    EXPECT_EQ(readAll(copy), readAll(kDejaVuSans));
    EXPECT_EQ(ids(manager), QStringList{QStringLiteral("nanum-gothic")});
    EXPECT_EQ(manager.installedFonts()[0].source, FontSource::Imported);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(fontLog(m_log).contains(QStringLiteral("info|Imported font from Nanum Gothic.ttf")));

    // Same name again: the file is replaced, the path is already registered, the list stays, the log line comes.
    writeFile(outside(QStringLiteral("Nanum Gothic.ttf")), readAll(kDejaVuSansBold));
    m_log.clear();
    const Result<QString> again = import(manager, outside(QStringLiteral("Nanum Gothic.ttf")));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), QString()) << "nothing new was listed";
    EXPECT_EQ(readAll(copy), readAll(kDejaVuSansBold));
    EXPECT_EQ(manager.installedFonts().size(), 1);
    EXPECT_EQ(fontLog(m_log), QStringList{QStringLiteral("info|Imported font from Nanum Gothic.ttf")});

    // The file in the fonts folder itself: nothing is deleted, it is only registered.
    ASSERT_TRUE(import(manager, copy).ok());
    EXPECT_EQ(readAll(copy), readAll(kDejaVuSansBold));

    // A copy that cannot be made keeps the older file of that name.
    QDir().mkpath(m_root.path() + QStringLiteral("/odd/Nanum Gothic.ttf"));
    EXPECT_FALSE(import(manager, m_root.path() + QStringLiteral("/odd/Nanum Gothic.ttf")).ok());
    EXPECT_EQ(readAll(copy), readAll(kDejaVuSansBold));
    EXPECT_EQ(QDir(fonts()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Nanum Gothic.ttf")})
        << "no temporary file left behind";

    // The metadata file's name is refused and the metadata stays untouched.
    manager.saveFontMetadata({{QStringLiteral("x.ttf"), FontMetadataEntry{QStringLiteral("x"), QStringLiteral("X")}}});
    writeFile(outside(QStringLiteral(".font-metadata.json")), R"({"entries":{}})");
    EXPECT_FALSE(import(manager, outside(QStringLiteral(".font-metadata.json"))).ok());
    EXPECT_EQ(manager.loadFontMetadata().size(), 1);
}

// Only a font within the size bound is copied: anything else fails with a text that says why, and leaves the
// fonts folder (here not even made yet) and an older file of the same name as they were.
TEST_F(FontManagerTest, ImportTakesOnlyFontsWithinTheBound)
{
    QByteArray almostAFont = readAll(kDejaVuSans);
    almostAFont.truncate(2000); // the right signature, then nothing a font needs
    const struct {
        const char *why;
        const char *fileName;
        QByteArray bytes;
        qint64 size; // when not 0: the file is grown to this size with a hole, so the test writes next to nothing
        FontImportError::Kind kind;
        const char *text;
    } cases[] = {
        {"text named like a font", "Notes.ttf", "definitely not a font", 0, FontImportError::Kind::NotAFont,
         "“Notes.ttf” is not a font file (TrueType or OpenType: .ttf, .otf or .ttc)."},
        {"a font's signature on a cut file", "Cut.otf", almostAFont, 0, FontImportError::Kind::NotAFont,
         "“Cut.otf” is not a font file (TrueType or OpenType: .ttf, .otf or .ttc)."},
        {"a real font under another extension", "DejaVuSans.png", readAll(kDejaVuSans), 0,
         FontImportError::Kind::NotAFont,
         "“DejaVuSans.png” is not a font file (TrueType or OpenType: .ttf, .otf or .ttc)."},
        {"a 1.5 GB file", "Huge.ttf", {}, 1536LL * 1024 * 1024, FontImportError::Kind::TooLarge,
         "“Huge.ttf” is too large for a font file (1536.0 MB; at most 50.0 MB)."},
        {"a font one byte over the bound", "Bound.ttf", readAll(kDejaVuSans), FontManager::kMaxImportBytes + 1,
         FontImportError::Kind::TooLarge, "“Bound.ttf” is too large for a font file (50.0 MB; at most 50.0 MB)."},
    };
    FontManager manager(fonts(), bundled());
    for (const auto &c : cases) {
        const QString chosen = outside(QString::fromUtf8(c.fileName));
        writeFile(chosen, c.bytes);
        if (c.size > 0) {
            ASSERT_TRUE(QFile(chosen).resize(c.size)) << c.why;
        }
        m_log.clear();
        const Result<QString> outcome = import(manager, chosen);
        ASSERT_FALSE(outcome.ok()) << c.why;
        const auto *error = outcome.error().as<FontImportError>();
        ASSERT_TRUE(error) << c.why << ": " << qPrintable(outcome.error().localizedDescription());
        EXPECT_EQ(error->kind(), c.kind) << c.why;
        EXPECT_EQ(outcome.error().localizedDescription(), QString::fromUtf8(c.text)) << c.why;
        EXPECT_FALSE(QFileInfo::exists(fonts())) << c.why << ": nothing is left behind";
        EXPECT_TRUE(manager.installedFonts().isEmpty()) << c.why;
        EXPECT_TRUE(fontLog(m_log).isEmpty()) << c.why << ": no import was logged";
    }

    // A real font is taken; a non-font of the same name later leaves it as it was.
    writeFile(outside(QStringLiteral("Notes.ttf")), readAll(kDejaVuSans));
    ASSERT_TRUE(import(manager, outside(QStringLiteral("Notes.ttf"))).ok());
    writeFile(outside(QStringLiteral("Notes.ttf")), "definitely not a font");
    EXPECT_FALSE(import(manager, outside(QStringLiteral("Notes.ttf"))).ok());
    EXPECT_EQ(readAll(fonts() + QStringLiteral("/Notes.ttf")), readAll(kDejaVuSans));
    EXPECT_EQ(QDir(fonts()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Notes.ttf")});
    EXPECT_EQ(ids(manager), QStringList{QStringLiteral("notes")});
}

// The import runs beside the interface thread: the caller's thread returns at once and hears of the outcome on a
// later turn of its event loop.
TEST_F(FontManagerTest, ImportCompletesOnALaterTurn)
{
    FontManager manager(fonts(), bundled());
    writeFile(outside(QStringLiteral("Mine.ttf")), readAll(kDejaVuSans));
    const Async<QString> pending = manager.importFont(outside(QStringLiteral("Mine.ttf")));
    EXPECT_TRUE(manager.installedFonts().isEmpty()) << "nothing is registered before the copy is in place";
    const std::optional<Result<QString>> outcome = testsupport::awaitResult(pending);
    ASSERT_TRUE(outcome && outcome->ok());
    EXPECT_EQ(outcome->value(), QStringLiteral("mine"));
    EXPECT_TRUE(manager.isRegistered(fonts() + QStringLiteral("/Mine.ttf")));
}

// What stands in the fonts folder is never waited on, read without bound or written through: a FIFO or a device
// is no metadata and no font, and a link at the metadata or at an import's destination is replaced itself.
TEST_F(FontManagerTest, SpecialFilesAndLinksInTheFontsFolderAreNeitherWaitedOnNorWrittenThrough)
{
    const QString metadata = fonts() + QStringLiteral("/.font-metadata.json");
    const QByteArray entry = R"({"entries":{"Cat-Font.ttf":{"catalogId":"catfont","displayName":"Cat"}}})";
    struct Case {
        const char *why;
        std::function<void()> make;
    };
    const Case unreadable[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(metadata).constData(), 0600), 0); }},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), metadata)); }},
        {"a file far too large", [&] { writeFile(metadata, entry + QByteArray(2 * 1024 * 1024, ' ')); }},
    };
    for (const Case &c : unreadable) {
        QDir(fonts()).removeRecursively();
        QDir().mkpath(fonts());
        c.make();
        writeFile(fonts() + QStringLiteral("/Cat-Font.ttf"), readAll(kDejaVuSans));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fonts() + QStringLiteral("/Pipe.ttf")).constData(), 0600), 0);
        FontManager manager(fonts(), QString());
        EXPECT_TRUE(manager.loadFontMetadata().isEmpty()) << c.why;
        manager.loadDownloadedFonts();
        EXPECT_EQ(ids(manager), QStringList{QStringLiteral("cat-font")}) << c.why << ": the FIFO font is skipped";
    }

    // A link at the metadata: saving replaces the link, the file it pointed to keeps its bytes.
    QDir(fonts()).removeRecursively();
    QDir().mkpath(fonts());
    const QString victim = outside(QStringLiteral("notes.txt"));
    writeFile(victim, "the user's own file");
    ASSERT_TRUE(QFile::link(victim, metadata));
    FontManager manager(fonts(), QString());
    manager.saveFontMetadata({{QStringLiteral("x.ttf"), FontMetadataEntry{QStringLiteral("x"), QStringLiteral("X")}}});
    EXPECT_EQ(readAll(victim), "the user's own file");
    EXPECT_FALSE(QFileInfo(metadata).isSymLink());
    EXPECT_EQ(manager.loadFontMetadata().size(), 1);

    // A link at an import's destination: the same.
    const QString destination = fonts() + QStringLiteral("/Mine.ttf");
    ASSERT_TRUE(QFile::link(victim, destination));
    writeFile(outside(QStringLiteral("Mine.ttf")), readAll(kDejaVuSans));
    ASSERT_TRUE(import(manager, outside(QStringLiteral("Mine.ttf"))).ok());
    EXPECT_EQ(readAll(victim), "the user's own file");
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
    EXPECT_EQ(readAll(destination), readAll(kDejaVuSans));

    // A FIFO chosen for import is refused at once.
    const QString pipe = outside(QStringLiteral("Pipe.ttf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const Result<QString> refused = import(manager, pipe);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().localizedDescription(), QStringLiteral("“Pipe.ttf” is not a regular file."));
}

TEST_F(FontManagerTest, RemovalUnregistersDeletesAndDropsTheEntry)
{
    writeFile(bundled() + QStringLiteral("/Shipped.ttf"), readAll(kDejaVuSans));
    writeFile(fonts() + QStringLiteral("/Cat-Font.ttf"), readAll(kDejaVuSansBold));
    writeFile(fonts() + QStringLiteral("/Mine.ttf"), readAll(kDejaVuSansBold));
    FontManager manager(fonts(), bundled());
    manager.saveFontMetadata({{QStringLiteral("Cat-Font.ttf"), FontMetadataEntry{QStringLiteral("catfont"), QStringLiteral("Cat Font")}}});
    manager.loadBundledFonts();
    manager.loadDownloadedFonts();
    ASSERT_EQ(ids(manager), (QStringList{QStringLiteral("shipped"), QStringLiteral("catfont"), QStringLiteral("mine")}));
    m_log.clear();

    manager.removeFont(QStringLiteral("shipped"));
    manager.removeFont(QStringLiteral("unknown"));
    manager.removeFont(QStringLiteral("catfont"));
    QFile::remove(fonts() + QStringLiteral("/Mine.ttf"));
    manager.removeFont(QStringLiteral("mine"));

    EXPECT_EQ(ids(manager), QStringList{QStringLiteral("shipped")});
    EXPECT_FALSE(QFileInfo::exists(fonts() + QStringLiteral("/Cat-Font.ttf")));
    EXPECT_FALSE(manager.isRegistered(fonts() + QStringLiteral("/Cat-Font.ttf")));
    EXPECT_TRUE(manager.loadFontMetadata().isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(readAll(manager.fontMetadataFilePath())).object(),
              (QJsonObject{{QStringLiteral("entries"), QJsonObject()}}));
    const QStringList lines = fontLog(m_log);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("error|Cannot remove bundled font: shipped"));
    EXPECT_EQ(lines[1], QStringLiteral("info|Removed font: catfont"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("error|Failed to delete font file 'mine': "))) << qPrintable(lines[2]);
    EXPECT_EQ(lines[3], QStringLiteral("info|Removed font: mine"));

    // After removal the same name can be imported and listed again.
    writeFile(outside(QStringLiteral("Cat-Font.ttf")), readAll(kDejaVuSansBold));
    ASSERT_TRUE(import(manager, outside(QStringLiteral("Cat-Font.ttf"))).ok());
    EXPECT_EQ(ids(manager), (QStringList{QStringLiteral("shipped"), QStringLiteral("cat-font")}));
}

TEST_F(FontManagerTest, RemovingWithoutMetadataWritesAnEmptyOne)
{
    writeFile(outside(QStringLiteral("Mine.ttf")), readAll(kDejaVuSans));
    FontManager manager(fonts(), bundled());
    ASSERT_TRUE(import(manager, outside(QStringLiteral("Mine.ttf"))).ok());
    ASSERT_FALSE(QFileInfo::exists(manager.fontMetadataFilePath()));
    manager.removeFont(QStringLiteral("mine"));
    EXPECT_EQ(readAll(manager.fontMetadataFilePath()), QByteArrayLiteral(R"({"entries":{}})"));
}

TEST_F(FontManagerTest, PopupFontsFindRegisteredFacesByPostScriptName)
{
    const QString renamed = bundled() + QStringLiteral("/Quillr-Regular.ttf");
    writeFile(renamed, renamedFont());
    // This has to fail first. If the system already knew the face, finding it later would say
    // nothing about the registration.
    ASSERT_FALSE(ApplicationFonts::faceForPostScriptName(QStringLiteral("QuillrSans-Bold"))) << "unknown before registration";
    FontManager manager(fonts(), bundled());
    manager.loadBundledFonts();
    // The id follows the file name Quillr-Regular.ttf, while the face inside is the renamed bold
    // one, so its PostScript name is "QuillrSans-Bold". The two can differ, and the setting may
    // hold either.
    ASSERT_EQ(ids(manager), QStringList{QStringLiteral("quillr")});
    EXPECT_EQ(manager.installedFonts()[0].postScriptName, QStringLiteral("QuillrSans-Bold"));
    EXPECT_EQ(ApplicationFonts::faceForPostScriptName(QStringLiteral("QuillrSans-Bold")),
              (FontFace{QStringLiteral("Quillr Sans"), QStringLiteral("Bold")}));
    EXPECT_FALSE(ApplicationFonts::faceForPostScriptName(QStringLiteral("quillrsans-bold"))) << "exact names only";

    // Asks for the family really used, since the system font may be requested under a name that
    // stands for another family. The size plays no part in this comparison.
    const QString system = QFontInfo(ApplicationFonts::systemFont(13)).family();
    const struct {
        const char *setting;
        QString family;   // of the font both lookups give
        bool logsFallback; // from the measuring lookup
    } cases[] = {
        {"system", system, false},
        {"quillr", QStringLiteral("Quillr Sans"), false},          // an installed id
        {"QuillrSans-Bold", QStringLiteral("Quillr Sans"), false}, // a PostScript name the platform knows
        {"DejaVu Serif", QStringLiteral("DejaVu Serif"), false},   // a family name the platform knows
        {"nothing-like-this", system, true},
    };
    for (const auto &c : cases) {
        // The manager was made before this change, so both lookups must read the setting when they
        // are called.
        AppSettings::shared().setPopupFontName(QString::fromUtf8(c.setting));
        // Each row is judged by its own lines, so a fallback logged for one setting cannot count
        // for the next.
        m_log.clear();
        // Both lookups run before the log is read. They must agree on the family, or text would be
        // measured in one font and drawn in another, yet an unknown name may leave only one error
        // line for the two calls.
        const QFont measuring = manager.popupNSFont(26);
        const QFont drawing = manager.popupFont(26);
        // QFontInfo tells which font was matched. QFont itself would only repeat the requested
        // family, even if no such font exists.
        EXPECT_EQ(QFontInfo(measuring).family(), c.family) << c.setting;
        EXPECT_EQ(QFontInfo(drawing).family(), c.family) << c.setting;
        // The size is checked in pixels, so 26 must not be taken as points, which would grow with
        // the screen's resolution.
        EXPECT_EQ(QFontInfo(measuring).pixelSize(), 26) << c.setting;
        const QStringList expected = c.logsFallback
            ? QStringList{QStringLiteral("error|Font '%1' not found, falling back to system font").arg(QString::fromUtf8(c.setting))}
            : QStringList{};
        // Compares the whole log, so a setting that resolves must stay silent and the unknown one
        // must log exactly once.
        EXPECT_EQ(fontLog(m_log), expected) << c.setting;
    }
}

// Started by the program, the manager registers nothing and reads no catalogue until something needs a font; the
// first user, whichever it is, finds the launch steps done in their order, so that a font downloaded or added in
// an earlier run is the popup's font the first time the popup shows.
TEST_F(FontManagerTest, LaunchStepsWaitForTheFirstUse)
{
    const QString shipped = bundled() + QStringLiteral("/Shipped.ttf");
    const QString downloaded = fonts() + QStringLiteral("/Cat-Font.ttf");
    writeFile(shipped, readAll(kDejaVuSans));
    writeFile(downloaded, readAll(kDejaVuSansBold));
    writeFile(bundled() + QStringLiteral("/font-catalog.json"),
              R"({"version": 1, "fonts": [{"id": "catfont", "name": "Cat Font", "description": "d", "sizeBytes": 1,
                  "url": "https://fonts.example.org/Cat-Font.ttf", "license": "OFL", "coverage": []}]})");
    FontManager(fonts(), bundled())
        .saveFontMetadata({{QStringLiteral("Cat-Font.ttf"), FontMetadataEntry{QStringLiteral("catfont"), QStringLiteral("Cat Font")}}});
    AppSettings::shared().setPopupFontName(QStringLiteral("catfont"));

    const struct {
        const char *user;
        std::function<void(FontManager &)> use;
    } firstUsers[] = {
        // The downloaded file's face, not the system font the setting would give without it.
        {"the popup's measuring font",
         [](FontManager &m) { EXPECT_EQ(QFontInfo(m.popupNSFont(13)).styleName(), QStringLiteral("Bold")); }},
        {"the popup's drawing font",
         [](FontManager &m) { EXPECT_EQ(QFontInfo(m.popupFont(13)).styleName(), QStringLiteral("Bold")); }},
        {"the settings' list", [](FontManager &m) { EXPECT_EQ(m.installedFonts().size(), 2); }},
        {"the settings' catalogue", [](FontManager &m) { EXPECT_EQ(m.catalogFonts().size(), 1); }},
        {"a removal", [](FontManager &m) { m.removeFont(QStringLiteral("nothing-of-that-id")); }},
        {"a catalogue set from elsewhere", [](FontManager &m) { m.setCatalogFonts({}); }},
        {"an import", [&](FontManager &m) {
             writeFile(outside(QStringLiteral("Mine.ttf")), readAll(kDejaVuSans));
             ASSERT_TRUE(import(m, outside(QStringLiteral("Mine.ttf"))).ok());
         }},
    };
    for (const auto &c : firstUsers) {
        FontManager manager(fonts(), bundled());
        manager.loadWhenFirstNeeded();
        EXPECT_TRUE(manager.isLoadPending()) << c.user;
        EXPECT_FALSE(manager.isRegistered(shipped)) << c.user << ": nothing is registered at start";
        EXPECT_FALSE(manager.isRegistered(downloaded)) << c.user;
        c.use(manager);
        EXPECT_FALSE(manager.isLoadPending()) << c.user;
        EXPECT_TRUE(manager.isRegistered(shipped)) << c.user;
        EXPECT_TRUE(manager.isRegistered(downloaded)) << c.user;
        const QStringList listed = ids(manager);
        ASSERT_GE(listed.size(), 2) << c.user;
        EXPECT_EQ(listed.mid(0, 2), (QStringList{QStringLiteral("shipped"), QStringLiteral("catfont")}))
            << c.user << ": shipped fonts first, then the fonts folder";
        QFile::remove(fonts() + QStringLiteral("/Mine.ttf"));
    }

    // Without the call, as every manager the tests make, nothing is loaded by itself.
    FontManager plain(fonts(), bundled());
    EXPECT_TRUE(plain.installedFonts().isEmpty());
    EXPECT_TRUE(plain.catalogFonts().isEmpty());
}
