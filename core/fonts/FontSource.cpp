/*
 * Maps each font source to a fixed lower-case word; a value outside the enum gives a null string.
 */
#include "core/fonts/FontSource.h"

QString fontSourceText(FontSource source)
{
    switch (source) {
    case FontSource::Bundled:
        return QStringLiteral("bundled");
    case FontSource::Downloaded:
        return QStringLiteral("downloaded");
    case FontSource::Imported:
        return QStringLiteral("imported");
    }
    return QString();
}
