/*
 * Reads the font catalogue strictly and hands it to the FontManager. loadFontCatalog picks the
 * file, parseFile reads its bytes, and decode checks them key by key; the first bad value ends the
 * decoding with an error that names it, and loadFontCatalog logs that error. The manager's list is
 * set only after the whole file has passed, so a failure leaves the earlier list in place.
 */
#include "core/fonts/FontCatalog.h"

#include "core/fonts/FontManager.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

PlatformError decodeError(const QString &text)
{
    return PlatformError(QStringLiteral("json"), text);
}

// JSON numbers are doubles: a whole number is one without a fraction, within the range doubles hold exactly.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    constexpr double kExact = 9007199254740992.0; // 2^53
    // 12.0 passes and 12.5 does not; 2^53 itself passes. The range test also keeps the cast to
    // qint64 defined.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > kExact)
        return std::nullopt;
    return qint64(d);
}

// None means absent or of another type; a present but empty text is returned as it is.
std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

Result<QList<CatalogFont>> FontCatalog::decode(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return decodeError(QStringLiteral("The catalogue is not valid JSON: %1 at offset %2.")
                               .arg(parseError.errorString())
                               .arg(parseError.offset));
    if (!document.isObject())
        return decodeError(QStringLiteral("The catalogue is not a JSON object."));
    const QJsonObject root = document.object();
    // The version has to be a whole number, but its value is not looked at further.
    if (!wholeNumber(root.value(QStringLiteral("version"))))
        return decodeError(QStringLiteral("The key \"version\" is missing or not a whole number."));
    const QJsonValue fontsValue = root.value(QStringLiteral("fonts"));
    if (!fontsValue.isArray())
        return decodeError(QStringLiteral("The key \"fonts\" is missing or not an array."));

    QList<CatalogFont> fonts;
    const QJsonArray array = fontsValue.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The index in the message counts from 0, so the first font is "Font 0".
        const auto bad = [i](const char *key) {
            return decodeError(QStringLiteral("Font %1: the key \"%2\" is missing or of the wrong type.")
                                   .arg(i)
                                   .arg(QLatin1String(key)));
        };
        if (!array.at(i).isObject())
            return decodeError(QStringLiteral("Font %1 is not an object.").arg(i));
        const QJsonObject object = array.at(i).toObject();
        CatalogFont font;
        // Pairs each key with the member it fills; the pointers refer to this turn's `font`, so
        // the table must be built inside the loop.
        const std::pair<const char *, QString *> texts[] = {
            {"id", &font.id}, {"name", &font.name}, {"description", &font.description},
            {"url", &font.url}, {"license", &font.license}};
        for (const auto &[key, field] : texts) {
            const auto value = text(object, QLatin1String(key));
            if (!value)
                return bad(key);
            *field = *value;
        }
        const auto size = wholeNumber(object.value(QStringLiteral("sizeBytes")));
        if (!size)
            return bad("sizeBytes");
        font.sizeBytes = *size;
        const QJsonValue coverage = object.value(QStringLiteral("coverage"));
        if (!coverage.isArray())
            return bad("coverage");
        for (const QJsonValue &item : coverage.toArray()) {
            if (!item.isString())
                return bad("coverage");
            font.coverage.append(item.toString());
        }
        fonts.append(font);
    }
    return fonts;
}

Result<QList<CatalogFont>> FontCatalog::parseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PlatformError(QStringLiteral("file"), QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
    return decode(file.readAll());
}

// A megabyte is 1,000,000 bytes here: 2,345,678 gives "2.3MB" and 40,000 gives "0.0MB".
QString FontCatalog::sizeText(qint64 sizeBytes)
{
    // QString::asprintf formats in the C locale: "2.3", never "2,3".
    return QString::asprintf("%.1fMB", double(sizeBytes) / 1000000.0);
}

void FontManager::loadFontCatalog()
{
    QStringList candidates;
    // The folder itself is tried first, then its parent: /app/fonts gives
    // /app/fonts/font-catalog.json and /app/font-catalog.json. With a trailing slash
    // absolutePath() would return the folder itself, and both would be the same place.
    if (!m_bundledFontsFolder.isEmpty()) {
        candidates << m_bundledFontsFolder + QStringLiteral("/font-catalog.json")
                   << QFileInfo(m_bundledFontsFolder).absolutePath() + QStringLiteral("/font-catalog.json");
    }
    QString found;
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile()) {
            found = candidate;
            break;
        }
    }
    // An unset folder ends here too, since it adds no candidates.
    if (found.isEmpty()) {
        qCCritical(lcFontManager, "font-catalog.json not found in bundle");
        return;
    }
    // Only the first file found is parsed; if it is bad, the second place is not tried.
    const Result<QList<CatalogFont>> fonts = FontCatalog::parseFile(found);
    if (!fonts) {
        qCCritical(lcFontManager, "Failed to parse font catalog: %s",
                   qUtf8Printable(redacted(lcFontManager(), fonts.error().localizedDescription())));
        return;
    }
    setCatalogFonts(fonts.value());
    qCInfo(lcFontManager, "Loaded %lld fonts from catalog", qlonglong(fonts.value().size()));
}
