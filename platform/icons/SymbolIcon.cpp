/*
 * A symbol name passes through up to three stages: a check of its characters, the shipped SVG, and
 * the icon theme. An SVG that can be read is handed to a SymbolIconEngine together with the
 * colour, and the search ends there. Failing that, the name is translated to a theme name. The
 * colour has no effect on that last route, where the theme's icon is used as it comes.
 */
#include "platform/icons/SymbolIcon.h"

#include "platform/icons/SymbolIconEngine.h"
#include "platform/program/ResourceFiles.h"

#include <QFile>
#include <QHash>

namespace {

// Icon-theme names for the symbols, used only when the shipped file is missing.
QString themeName(const QString &symbolName)
{
    // The table is built once, at the first fallback. A symbol that is not listed gives an empty
    // string, which symbolIcon() turns into a null icon.
    static const QHash<QString, QString> names = {
        {QStringLiteral("arrow.down.circle"), QStringLiteral("emblem-downloads")},
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral("object-flip-horizontal")},
        {QStringLiteral("arrow.right"), QStringLiteral("go-next")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-default")},
        {QStringLiteral("chevron.down"), QStringLiteral("go-down")},
        {QStringLiteral("chevron.up"), QStringLiteral("go-up")},
        {QStringLiteral("clock"), QStringLiteral("appointment-soon")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("hand.raised.circle"), QStringLiteral("preferences-desktop-accessibility")},
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information")},
        {QStringLiteral("key"), QStringLiteral("dialog-password")},
        {QStringLiteral("rectangle.dashed.badge.record"), QStringLiteral("video-display")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
        {QStringLiteral("xmark.circle"), QStringLiteral("process-stop")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("dialog-error")},
    };
    return names.value(symbolName);
}

bool isPlainName(const QString &symbolName)
{
    // Refusing a leading dot rules out ".." and hidden files. Slashes are caught by the loop
    // below.
    if (symbolName.isEmpty() || symbolName.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : symbolName) {
        // isLetterOrNumber() accepts letters of any script, so the 0x7f bound is what limits names
        // to ASCII. "xmark.circle" passes; "icons/key" fails at the slash and "arrow-right" at the
        // hyphen.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.')) || c.unicode() > 0x7f)
            return false;
    }
    return true;
}

} // namespace

QIcon symbolIcon(const QString &symbolName, const QColor &color)
{
    // Symbol names are the program's own literals; anything else (a path, "..") is never looked up.
    if (!isPlainName(symbolName))
        return {};
    const QString path = ResourceFiles::path(QStringLiteral("icons/") + symbolName + QStringLiteral(".svg"));
    if (!path.isEmpty()) {
        QFile file(path);
        // The size must stay below 65536 bytes: 65535 is read, 65536 is not. A file that cannot be
        // opened, is too large or is empty falls through to the theme icon.
        if (file.open(QIODevice::ReadOnly) && file.size() < 64 * 1024) {
            const QByteArray svg = file.readAll();
            // QIcon takes ownership of the engine and deletes it.
            if (!svg.isEmpty())
                return QIcon(new SymbolIconEngine(svg, color));
        }
    }
    const QString theme = themeName(symbolName);
    return theme.isEmpty() ? QIcon() : QIcon::fromTheme(theme);
}
