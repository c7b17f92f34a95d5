#pragma once

#include "async/Async.h"
#include "async/Result.h"
#include "core/fonts/CatalogFont.h"
#include "core/fonts/FontMetadataEntry.h"
#include "core/fonts/FontSource.h"
#include "core/fonts/InstalledFont.h"
#include "platform/net/HttpDownloadLimits.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// The fonts the popup can use: the system font, the fonts shipped with the program, downloaded catalogue fonts
// and fonts the user imports. Their files are registered for this process only. Main thread only.
class FontManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<InstalledFont> installedFonts READ installedFonts NOTIFY installedFontsChanged)
    Q_PROPERTY(QList<CatalogFont> catalogFonts READ catalogFonts NOTIFY catalogFontsChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)

public:
    // The one manager of the program, over the default folders; created on first use.
    static FontManager *shared();

    // A manager over the given fonts folder and shipped-fonts folder (tests use temporary ones).
    FontManager(QString fontsFolder, QString bundledFontsFolder, QObject *parent = nullptr);

    // The XDG data folder + "Quillora/Fonts".
    static QString defaultFontsFolder();
    // The shipped "Fonts" folder beside the program: <program folder>/resources/Fonts, else
    // <program folder>/../share/quillora/Fonts; empty when neither exists.
    static QString defaultBundledFontsFolder();
    static QString metadataFileName() { return QStringLiteral(".font-metadata.json"); }

    const QString &fontsFolder() const { return m_fontsFolder; }
    QString fontMetadataFilePath() const;

    // Both lists first run the launch steps when they are still due (loadWhenFirstNeeded).
    const QList<InstalledFont> &installedFonts() const;
    const QList<CatalogFont> &catalogFonts() const;
    double downloadProgress() const { return m_downloadProgress; }
    // Whether this manager registered the file and has not unregistered it since.
    bool isRegistered(const QString &filePath) const;

    // Launch: the shipped fonts as bundled, then the fonts folder's files as downloaded or imported.
    void loadBundledFonts();
    void loadDownloadedFonts();
    // The launch steps (loadBundledFonts, loadFontCatalog, loadDownloadedFonts, in that order) run when the fonts
    // are first needed: by the lists, the popup font lookups, an import, a removal or a registration, so that
    // starting the program registers no font and reads no catalogue. Once only.
    void loadWhenFirstNeeded();
    // Whether the launch steps are still due.
    bool isLoadPending() const { return m_loadPending; }

    // Registers one file and lists it unless its id is already listed; failures are logged, not reported.
    // A catalogue entry gives the id and display name; without one they come from the file name.
    void registerFont(const QString &filePath, FontSource source,
                      const std::optional<FontMetadataEntry> &catalogEntry = std::nullopt);
    // Every font file below the folder with one source.
    void registerFontsInDirectory(const QString &folder, FontSource source);
    // Every font file below the fonts folder: downloaded when the metadata has an entry for its name, else imported.
    void registerFontsInDirectory(const QString &folder, const QMap<QString, FontMetadataEntry> &entries);

    // The PostScript name of the file's first face, or the file name's stem.
    static QString fontPostScriptName(const QString &filePath);
    // The id a file gets without a catalogue entry: the stem lower-cased, "-regular" removed, spaces as "-".
    static QString fontIdForFileName(const QString &fileName);

    // The largest font file an import takes.
    static constexpr qint64 kMaxImportBytes = 50 * 1024 * 1024;
    // Copies the chosen file into the fonts folder and registers the copy as imported; gives the id of the font
    // the import listed, or an empty text when it listed none (a font of that id is already installed). The file
    // is read, checked and copied on a worker thread; the result comes on this manager's thread. Fails, leaving
    // the fonts folder as it was (an older file of the same name stays), when the file is not a regular file
    // named .ttf, .otf or .ttc, is larger than kMaxImportBytes, is not a usable font, or when the folder cannot be
    // made or the copy cannot be put in place. Registration failures are logged and do not fail the import.
    Async<QString> importFont(const QString &chosenFile);
    // Unregisters, deletes and unlists a downloaded or imported font; shipped fonts stay. Never fails.
    void removeFont(const QString &id);

    // The popup's font at `pixelSize` for measuring text; logs when the chosen font is not found.
    QFont popupNSFont(double pixelSize) const;
    // The same choice for drawing; silent.
    QFont popupFont(double pixelSize) const;

    QMap<QString, FontMetadataEntry> loadFontMetadata() const;
    void saveFontMetadata(const QMap<QString, FontMetadataEntry> &entries) const;

    // The catalogue and its downloads (FontCatalog.cpp, FontDownload.cpp).
    // Reads the shipped "font-catalog.json" (in the shipped fonts folder, else beside it) into catalogFonts; a
    // missing or malformed file is logged and leaves the list as it was.
    void loadFontCatalog();
    // Downloads the entry's file into the fonts folder, records its catalogue id and name in the metadata and
    // registers it as downloaded. Fails with FontError::invalidURL for an address that is not https (http only to
    // this computer) with a plain file name, else with the transfer's or the file system's error; a failed
    // download leaves the folder, the metadata and the list as they were. The download is bounded by
    // downloadLimits(font), or by the limits given.
    Async<Done> downloadFont(const CatalogFont &font);
    Async<Done> downloadFont(const CatalogFont &font, const HttpDownloadLimits &limits);
    // Twice the catalogue's size and 64 KiB more, at most 128 MiB (64 MiB when it gives no size); no byte for
    // 30 s or 10 minutes in all end a download.
    static HttpDownloadLimits downloadLimits(const CatalogFont &font);

    // For the catalogue and downloads.
    void setCatalogFonts(const QList<CatalogFont> &fonts);
    void setDownloadProgress(double progress);

Q_SIGNALS:
    void installedFontsChanged();
    void catalogFontsChanged();
    void downloadProgressChanged();

private:
    // Runs the launch steps when they are due. Const, so that the lists can ask: they are filled on first use.
    void loadIfPending() const;
    void registerFontsBelow(const QString &folder, std::optional<FontSource> fixedSource,
                            const QMap<QString, FontMetadataEntry> &entries);
    static QString popupFontName();
    std::optional<QFont> installedFontNamed(const QString &id, double pixelSize, bool checkFace) const;
    static std::optional<QFont> platformFontNamed(const QString &name, double pixelSize);

    QString m_fontsFolder;
    QString m_bundledFontsFolder;
    QList<InstalledFont> m_installedFonts;
    QList<CatalogFont> m_catalogFonts;
    double m_downloadProgress = 0.0;
    QSet<QString> m_registeredPaths;
    bool m_loadPending = false;
};
