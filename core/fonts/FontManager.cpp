#include "core/fonts/FontManager.h"

#include "core/fonts/FontImportError.h"

#include "core/settings/AppSettings.h"

#include "platform/files/RegularFiles.h"
#include "platform/fonts/ApplicationFonts.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>

namespace {

// Far more than any list of fonts needs.
constexpr qint64 kMaxMetadataBytes = 1024 * 1024;

const QStringList &fontExtensions()
{
    static const QStringList extensions{QStringLiteral("otf"), QStringLiteral("ttf"), QStringLiteral("ttc")};
    return extensions;
}

// The suffix is what follows the last dot, compared in lower case, so “Inter.TTF” passes and
// “Inter.ttf.bak” does not.
bool hasFontExtension(const QString &path)
{
    return fontExtensions().contains(QFileInfo(path).suffix().toLower());
}

QString stemOf(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

// A log argument: hidden unless the category's debug output is on.
QString arg(const QString &text)
{
    return redacted(lcFontManager(), text);
}

PlatformError fileError(const QString &text)
{
    return PlatformError(QStringLiteral("file"), text);
}

// The worker side of an import: reads the chosen file (a regular file, within the size bound), checks that it is
// a font and puts a copy in place. Nothing is written before the checks pass, and a failed write leaves what stood
// at the destination.
Result<Done> copyFontFile(const QString &source, const QString &folder, const QString &destination)
{
    const QString name = QFileInfo(source).fileName();
    QFile file;
    if (const Result<Done> opened = RegularFiles::openForReading(file, source); !opened)
        return opened.error();
    if (file.size() > FontManager::kMaxImportBytes)
        return FontImportError::tooLarge(name, file.size());
    // One byte past the bound: a file that grew since its size was taken is caught too.
    const QByteArray bytes = file.read(std::min(file.size(), FontManager::kMaxImportBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return fileError(QStringLiteral("The file “%1” couldn’t be read: %2").arg(name, file.errorString()));
    if (bytes.size() > FontManager::kMaxImportBytes)
        return FontImportError::tooLarge(name, bytes.size());
    if (!ApplicationFonts::isUsableFontData(bytes))
        return FontImportError::notAFont(name);

    if (!QDir().mkpath(folder))
        return fileError(QStringLiteral("The folder “%1” could not be created.").arg(folder));
    // The file in the fonts folder itself is only registered again.
    const QFileInfo existing(destination);
    if (existing.exists() && existing.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return Done{};
    // Written aside in the fonts folder and renamed into place: a link standing at the destination is replaced,
    // never written through.
    return RegularFiles::writeReplacing(destination, bytes);
}

} // namespace

// The application object owns the instance, so the first call must come after that object exists;
// the bundled folder is also looked up from the program's path at that moment. The pointer is set
// once and must not be used after the application object is destroyed.
FontManager *FontManager::shared()
{
    static FontManager *instance = new FontManager(defaultFontsFolder(), defaultBundledFontsFolder(),
                                                   QCoreApplication::instance());
    return instance;
}

FontManager::FontManager(QString fontsFolder, QString bundledFontsFolder, QObject *parent)
    : QObject(parent), m_fontsFolder(std::move(fontsFolder)), m_bundledFontsFolder(std::move(bundledFontsFolder))
{
}

QString FontManager::defaultFontsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Quillora/Fonts");
}

QString FontManager::defaultBundledFontsFolder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList candidates{programFolder + QStringLiteral("/resources/Fonts"),
                                 programFolder + QStringLiteral("/../share/quillora/Fonts")};
    // The first candidate that is a folder wins; cleanPath then folds the “..” of the second one,
    // so /opt/bin/../share becomes /opt/share.
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QString();
}

QString FontManager::fontMetadataFilePath() const
{
    return m_fontsFolder + QLatin1Char('/') + metadataFileName();
}

const QList<InstalledFont> &FontManager::installedFonts() const
{
    loadIfPending();
    return m_installedFonts;
}

const QList<CatalogFont> &FontManager::catalogFonts() const
{
    loadIfPending();
    return m_catalogFonts;
}

void FontManager::loadWhenFirstNeeded()
{
    m_loadPending = true;
}

void FontManager::loadIfPending() const
{
    if (!m_loadPending)
        return;
    // The lists are a cache of what the launch steps find: filling them on first use changes no observable state
    // a caller could have seen before.
    auto *self = const_cast<FontManager *>(this);
    self->m_loadPending = false;
    self->loadBundledFonts();
    self->loadFontCatalog();
    self->loadDownloadedFonts();
}

bool FontManager::isRegistered(const QString &filePath) const
{
    return m_registeredPaths.contains(QFileInfo(filePath).absoluteFilePath());
}

void FontManager::loadBundledFonts()
{
    // The shipped folder holds every shipped font; without it there is nothing to register.
    if (!m_bundledFontsFolder.isEmpty() && QFileInfo(m_bundledFontsFolder).isDir())
        registerFontsInDirectory(m_bundledFontsFolder, FontSource::Bundled);
}

void FontManager::loadDownloadedFonts()
{
    if (!QFileInfo(m_fontsFolder).isDir())
        return;
    registerFontsInDirectory(m_fontsFolder, loadFontMetadata());
}

void FontManager::registerFontsInDirectory(const QString &folder, FontSource source)
{
    registerFontsBelow(folder, source, {});
}

void FontManager::registerFontsInDirectory(const QString &folder, const QMap<QString, FontMetadataEntry> &entries)
{
    registerFontsBelow(folder, std::nullopt, entries);
}

void FontManager::registerFontsBelow(const QString &folder, std::optional<FontSource> fixedSource,
                                     const QMap<QString, FontMetadataEntry> &entries)
{
    // Every depth, hidden files included. Sorted, so that which of two files with one id is listed does not
    // depend on the file system's order.
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only regular files (or links to them): reading a FIFO or a device named like a font would hang.
        if (hasFontExtension(path) && it.fileInfo().isFile())
            paths.append(path);
    }
    std::sort(paths.begin(), paths.end());
    for (const QString &path : std::as_const(paths)) {
        std::optional<FontMetadataEntry> entry;
        if (!entries.isEmpty()) {
            // Entries are keyed by bare file name, so a file in a subfolder matches by its name
            // alone.
            const auto found = entries.constFind(QFileInfo(path).fileName());
            if (found != entries.constEnd())
                entry = found.value();
        }
        // With no fixed source, an entry for “Lora.ttf” makes that file downloaded and gives it
        // the catalogue's id, while a file without an entry counts as imported and gets an id from
        // its name.
        const FontSource source = fixedSource ? *fixedSource : (entry ? FontSource::Downloaded : FontSource::Imported);
        registerFont(path, source, entry);
    }
}

QString FontManager::fontPostScriptName(const QString &filePath)
{
    return ApplicationFonts::postScriptNameOfFile(filePath).value_or(stemOf(filePath));
}

// For “Open Sans-Regular.ttf” the stem becomes “open sans-regular”, then “open sans”, then
// “open-sans”. Lower-casing comes first because the removal is case-sensitive and looks for
// “-regular”.
QString FontManager::fontIdForFileName(const QString &fileName)
{
    return stemOf(fileName).toLower().remove(QStringLiteral("-regular")).replace(QLatin1Char(' '), QLatin1Char('-'));
}

void FontManager::registerFont(const QString &filePath, FontSource source,
                               const std::optional<FontMetadataEntry> &catalogEntry)
{
    loadIfPending(); // the shipped fonts and the fonts folder come first, as at launch
    const QString path = QFileInfo(filePath).absoluteFilePath();
    if (m_registeredPaths.contains(path))
        return;
    if (const std::optional<QString> failure = ApplicationFonts::registerFile(path)) {
        qCCritical(lcFontManager).noquote()
            << QStringLiteral("Failed to register font at %1: %2").arg(arg(QFileInfo(path).fileName()), arg(*failure));
        return;
    }
    m_registeredPaths.insert(path);

    const QString postScriptName = fontPostScriptName(path);
    const QString stem = stemOf(path);
    QString id;
    QString displayName;
    if (catalogEntry) {
        id = catalogEntry->catalogId;
        displayName = catalogEntry->displayName.isEmpty() ? stem : catalogEntry->displayName;
    } else {
        id = fontIdForFileName(QFileInfo(path).fileName());
        displayName = stem;
    }
    const bool listed = std::any_of(m_installedFonts.cbegin(), m_installedFonts.cend(),
                                    [&](const InstalledFont &font) { return font.id == id; });
    if (listed)
        return;
    m_installedFonts.append(InstalledFont{id, displayName, postScriptName, source, path});
    qCInfo(lcFontManager).noquote() << QStringLiteral("Registered font: %1 (%2) from %3")
                                           .arg(arg(displayName), arg(postScriptName), arg(fontSourceText(source)));
    Q_EMIT installedFontsChanged();
}

Async<QString> FontManager::importFont(const QString &chosenFile)
{
    loadIfPending();
    const QFileInfo chosen(chosenFile);
    if (chosen.fileName() == metadataFileName())
        return Async<QString>::rejected(
            fileError(QStringLiteral("A file named “%1” cannot be imported as a font.").arg(metadataFileName())));
    if (!hasFontExtension(chosen.fileName()))
        return Async<QString>::rejected(FontImportError::notAFont(chosen.fileName()));

    const QString destination = QDir(m_fontsFolder).absoluteFilePath(chosen.fileName());
    Promise<Done> copied;
    QThreadPool::globalInstance()->start(
        [copied, source = chosen.absoluteFilePath(), folder = m_fontsFolder, destination] {
            copied.complete(copyFontFile(source, folder, destination));
        });

    Promise<QString> imported;
    copied.future().then(this, [this, imported, destination, name = chosen.fileName()](Result<Done> outcome) {
        if (!outcome) {
            imported.reject(outcome.error());
            return;
        }
        const qsizetype before = m_installedFonts.size();
        registerFont(destination, FontSource::Imported);
        qCInfo(lcFontManager).noquote() << QStringLiteral("Imported font from %1").arg(arg(name));
        imported.resolve(m_installedFonts.size() > before ? m_installedFonts.constLast().id : QString());
    });
    return imported.future();
}

void FontManager::removeFont(const QString &id)
{
    loadIfPending();
    const auto found = std::find_if(m_installedFonts.cbegin(), m_installedFonts.cend(),
                                    [&](const InstalledFont &font) { return font.id == id; });
    if (found == m_installedFonts.cend())
        return;
    if (found->source == FontSource::Bundled) {
        qCCritical(lcFontManager).noquote() << QStringLiteral("Cannot remove bundled font: %1").arg(arg(id));
        return;
    }
    const InstalledFont font = *found;
    ApplicationFonts::unregisterFile(font.filePath);
    m_registeredPaths.remove(font.filePath);

    QFile file(font.filePath);
    if (!file.remove()) {
        const QString reason = file.exists() ? file.errorString()
                                             : QStringLiteral("The file “%1” doesn’t exist.").arg(QFileInfo(font.filePath).fileName());
        qCCritical(lcFontManager).noquote()
            << QStringLiteral("Failed to delete font file '%1': %2").arg(arg(id), arg(reason));
    }

    QMap<QString, FontMetadataEntry> entries = loadFontMetadata();
    entries.remove(QFileInfo(font.filePath).fileName());
    saveFontMetadata(entries);

    m_installedFonts.removeAt(found - m_installedFonts.cbegin());
    qCInfo(lcFontManager).noquote() << QStringLiteral("Removed font: %1").arg(arg(id));
    Q_EMIT installedFontsChanged();
}

// Gives either the complete set of entries or an empty map: an absent file, bad JSON and a
// malformed entry look the same to callers.
QMap<QString, FontMetadataEntry> FontManager::loadFontMetadata() const
{
    // Only a regular file of a sensible size: a FIFO or a link to a device at its place is no metadata.
    const Result<QByteArray> content = RegularFiles::read(fontMetadataFilePath(), kMaxMetadataBytes);
    if (!content)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(content.value());
    if (!document.isObject() || !document.object().value(QStringLiteral("entries")).isObject())
        return {};
    QMap<QString, FontMetadataEntry> entries;
    const QJsonObject members = document.object().value(QStringLiteral("entries")).toObject();
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QJsonValue catalogId = entry.value(QStringLiteral("catalogId"));
        const QJsonValue displayName = entry.value(QStringLiteral("displayName"));
        if (!it.value().isObject() || !catalogId.isString() || !displayName.isString())
            return {}; // a malformed entry makes the whole file unreadable
        entries.insert(it.key(), FontMetadataEntry{catalogId.toString(), displayName.toString()});
    }
    return entries;
}

// Writes an object “entries” whose members are file names, each holding catalogId and displayName,
// the shape loadFontMetadata expects. The map replaces the whole content, so callers pass the full
// set and not just a change.
void FontManager::saveFontMetadata(const QMap<QString, FontMetadataEntry> &entries) const
{
    QJsonObject members;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        members.insert(it.key(), QJsonObject{{QStringLiteral("catalogId"), it->catalogId},
                                             {QStringLiteral("displayName"), it->displayName}});
    }
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("entries"), members}}).toJson(QJsonDocument::Compact);
    if (const Result<Done> saved = RegularFiles::writeReplacing(fontMetadataFilePath(), json); !saved) {
        qCCritical(lcFontManager).noquote()
            << QStringLiteral("Failed to save font metadata: %1").arg(arg(saved.error().localizedDescription()));
    }
}

QString FontManager::popupFontName()
{
    return AppSettings::shared().popupFontName();
}

// checkFace decides what happens when the id is listed but its PostScript name finds no face: true
// gives nothing, so the caller can try elsewhere, and false uses that name as a family name. An id
// that is not listed gives nothing either way.
std::optional<QFont> FontManager::installedFontNamed(const QString &id, double pixelSize, bool checkFace) const
{
    for (const InstalledFont &font : m_installedFonts) {
        if (font.id != id)
            continue;
        if (const std::optional<FontFace> face = ApplicationFonts::faceForPostScriptName(font.postScriptName))
            return ApplicationFonts::fontForFace(*face, pixelSize);
        if (checkFace)
            return std::nullopt;
        return ApplicationFonts::fontForFamily(font.postScriptName, pixelSize);
    }
    return std::nullopt;
}

std::optional<QFont> FontManager::platformFontNamed(const QString &name, double pixelSize)
{
    if (const std::optional<FontFace> face = ApplicationFonts::faceForPostScriptName(name))
        return ApplicationFonts::fontForFace(*face, pixelSize);
    if (ApplicationFonts::hasFamily(name))
        return ApplicationFonts::fontForFamily(name, pixelSize);
    return std::nullopt;
}

QFont FontManager::popupNSFont(double pixelSize) const
{
    loadIfPending();
    const QString name = popupFontName();
    if (name == QLatin1String("system"))
        return ApplicationFonts::systemFont(pixelSize);
    if (const std::optional<QFont> font = installedFontNamed(name, pixelSize, true))
        return *font;
    if (const std::optional<QFont> font = platformFontNamed(name, pixelSize))
        return *font;
    qCCritical(lcFontManager).noquote()
        << QStringLiteral("Font '%1' not found, falling back to system font").arg(arg(name));
    return ApplicationFonts::systemFont(pixelSize);
}

QFont FontManager::popupFont(double pixelSize) const
{
    loadIfPending();
    const QString name = popupFontName();
    if (name == QLatin1String("system"))
        return ApplicationFonts::systemFont(pixelSize);
    if (const std::optional<QFont> font = installedFontNamed(name, pixelSize, false))
        return *font;
    if (const std::optional<QFont> font = platformFontNamed(name, pixelSize))
        return *font;
    return ApplicationFonts::systemFont(pixelSize);
}

void FontManager::setCatalogFonts(const QList<CatalogFont> &fonts)
{
    loadIfPending(); // a catalogue read later must not replace this one
    if (fonts == m_catalogFonts)
        return;
    m_catalogFonts = fonts;
    Q_EMIT catalogFontsChanged();
}

// Values are compared exactly, so even a tiny step sends the signal, while repeating the same
// value does not.
void FontManager::setDownloadProgress(double progress)
{
    if (progress == m_downloadProgress)
        return;
    m_downloadProgress = progress;
    Q_EMIT downloadProgressChanged();
}
