#include "core/fonts/FontDownload.h"

#include "core/fonts/FontError.h"
#include "core/fonts/FontManager.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpFileDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

std::optional<QUrl> fontDownloadUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.isRelative() || !HttpClient::isAllowedUrl(url))
        return std::nullopt;
    // The last path part becomes a file name on disk, so it must be one plain name: an address
    // ending in "/" gives an empty name and is refused.
    const QString name = fontDownloadFileName(url);
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return std::nullopt;
    return url;
}

QString fontDownloadFileName(const QUrl &url)
{
    return url.fileName(QUrl::FullyDecoded);
}

HttpDownloadLimits FontManager::downloadLimits(const CatalogFont &font)
{
    HttpDownloadLimits limits;
    // Room to spare for a file that changed since the catalogue was made, none for one of another kind.
    if (font.sizeBytes > 0)
        limits.maxBytes = std::min<qint64>(font.sizeBytes, limits.maxBytes) * 2 + 64 * 1024;
    return limits;
}

Async<Done> FontManager::downloadFont(const CatalogFont &font)
{
    return downloadFont(font, downloadLimits(font));
}

Async<Done> FontManager::downloadFont(const CatalogFont &font, const HttpDownloadLimits &limits)
{
    const std::optional<QUrl> url = fontDownloadUrl(font.url);
    if (!url)
        return Async<Done>::rejected(FontError::invalidURL());
    if (!QDir().mkpath(m_fontsFolder))
        return Async<Done>::rejected(PlatformError(
            QStringLiteral("file"), QStringLiteral("Could not create the folder %1.").arg(m_fontsFolder)));
    setDownloadProgress(0.0);

    const QString destination = m_fontsFolder + QLatin1Char('/') + fontDownloadFileName(*url);
    QPointer<FontManager> self(this);
    Promise<Done> promise;
    const auto onProgress = [self](double fraction) {
        if (self)
            self->setDownloadProgress(fraction);
    };
    HttpFileDownload::start(*url, destination, onProgress, limits)
        .then(this, [this, promise, destination, font](Result<Done> outcome) {
        if (!outcome) {
            qCWarning(lcFontManager).noquote()
                << QStringLiteral("Font download failed: %1")
                       .arg(redacted(lcFontManager(), outcome.error().localizedDescription()));
            promise.reject(outcome.error());
            return;
        }
        setDownloadProgress(1.0);
        QMap<QString, FontMetadataEntry> entries = loadFontMetadata();
        entries.insert(QFileInfo(destination).fileName(), FontMetadataEntry{font.id, font.name});
        saveFontMetadata(entries);
        registerFont(destination, FontSource::Downloaded, FontMetadataEntry{font.id, font.name});
        qCInfo(lcFontManager).noquote()
            << QStringLiteral("Downloaded and installed font: %1").arg(redacted(lcFontManager(), font.name));
        promise.resolve(Done{});
    });
    return promise.future();
}
