#include "platform/autostart/LoginItem.h"

#include "platform/files/RegularFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

// An entry of ours is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaximumEntryBytes = 64 * 1024;

PlatformError fileError(const QString &text)
{
    return PlatformError(QStringLiteral("file"), text);
}

// Value-level escapes of the desktop-entry format (\\, \s, \n, \t, \r).
QString escapeValue(const QString &raw)
{
    QString out;
    for (const QChar c : raw) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
}

// Undoes the value escapes in one pass. A backslash at the very end is kept, and one before an
// unknown character is dropped, so \q gives q.
QString unescapeValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: out += next; break;
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group (untranslated keys only) with their values as written, escapes and all;
// empty when the file has no such group, is not a regular file or is too large to be an entry.
QHash<QString, QString> readEntry(const QString &path)
{
    QHash<QString, QString> keys;
    const Result<QByteArray> content = RegularFiles::read(path, kMaximumEntryBytes);
    if (!content)
        return keys;
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(content.value()).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

} // namespace

LoginItem::LoginItem(QString program) : m_program(std::move(program))
{
    // An empty path means the running program, which needs an existing QCoreApplication.
    if (m_program.isEmpty())
        m_program = QCoreApplication::applicationFilePath();
}

QString LoginItem::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/quillora.desktop");
}

// Quotes first, then escapes the result as a value, so a backslash added by the quoting is
// doubled. For /opt/a$b%c the quoting gives "/opt/a\$b%%c" and the file gets "/opt/a\\$b%%c".
QString LoginItem::execValue(const QString &program)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // a literal percent sign is "%%"
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeValue(quoted);
}

// Takes the layers off in reverse order: value escapes, then quotes with their backslashes, then
// doubled percent signs. An unquoted value ends at its first space, so /usr/bin/foo --x gives
// /usr/bin/foo.
QString LoginItem::programOf(const QString &execValue)
{
    const QString value = unescapeValue(execValue).trimmed();
    QString program;
    if (value.startsWith(QLatin1Char('"'))) {
        qsizetype i = 1;
        for (; i < value.size(); ++i) {
            const QChar c = value.at(i);
            if (c == QLatin1Char('\\') && i + 1 < value.size()) {
                program += value.at(++i);
                continue;
            }
            if (c == QLatin1Char('"'))
                break;
            program += c;
        }
        // The loop ran to the end without meeting the closing quote.
        if (i >= value.size())
            return QString(); // no closing quote
    } else {
        program = value.section(QLatin1Char(' '), 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

bool LoginItem::isEnabled() const
{
    const QHash<QString, QString> keys = readEntry(entryPath());
    const auto value = [&keys](const char *key) { return unescapeValue(keys.value(QLatin1String(key))); };
    if (value("Type") != QLatin1String("Application"))
        return false;
    if (value("Hidden").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return false;
    if (value("X-GNOME-Autostart-enabled").compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // programOf() undoes the value's escapes itself.
    const QString program = programOf(keys.value(QStringLiteral("Exec")));
    const QFileInfo info(program);
    return !program.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable();
}

Result<Done> LoginItem::registerItem() const
{
    if (m_program.contains(QLatin1Char('\n')) || m_program.contains(QLatin1Char('\r')))
        return fileError(QStringLiteral("The program's path contains a line break."));
    const QString path = entryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fileError(QStringLiteral("Could not create the folder %1.").arg(folder));
    const QString entry = kGroup + QStringLiteral("\nType=Application\nName=Quillora\nExec=")
        + execValue(m_program)
        + QStringLiteral("\nIcon=quillora\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    // A link at the entry is replaced by the new file; what it points to is never written.
    return RegularFiles::writeReplacing(path, entry.toUtf8());
}

Result<Done> LoginItem::unregisterItem() const
{
    const QString path = entryPath();
    // exists() follows links and is false for a link whose target is gone; the second test makes
    // sure such a link is still removed.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return Done{};
    QFile file(path);
    if (!file.remove())
        return fileError(QStringLiteral("Could not remove %1: %2").arg(path, file.errorString()));
    return Done{};
}
