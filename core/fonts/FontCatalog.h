#pragma once

#include "async/Result.h"
#include "core/fonts/CatalogFont.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The shipped catalogue of downloadable fonts, "font-catalog.json": {"version": <integer>, "fonts": [ ... ]}, each
// font object with "id", "name", "description", "url", "license" (texts), "sizeBytes" (a whole number) and
// "coverage" (an array of texts). Every key is required and must have its type; other keys are ignored. A file
// with one bad entry gives no entry at all.
namespace FontCatalog {

Result<QList<CatalogFont>> decode(const QByteArray &json);
Result<QList<CatalogFont>> parseFile(const QString &path);

// "2.3MB": `sizeBytes` in decimal megabytes with one decimal, whatever the locale.
QString sizeText(qint64 sizeBytes);

} // namespace FontCatalog
