#include "platform/preferences/Preferences.h"

#include <QFile>
#include <QSettings>

namespace {

// The native format on Linux is INI text in "Quillora/Quillora.conf" under $XDG_CONFIG_HOME (the file the
// README names). QSettings fixes that folder once per process.
QSettings openStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillora"),
                     QStringLiteral("Quillora"));
}

// Earlier builds wrote the same text to "Quillora.ini": while only that file exists it becomes the .conf file,
// so nothing stored is lost.
void takeOverEarlierFile()
{
    static const QString path = openStore().fileName();
    if (!path.endsWith(QLatin1String(".conf")) || QFile::exists(path))
        return;
    const QString earlier = path.chopped(5) + QStringLiteral(".ini");
    if (QFile::exists(earlier))
        QFile::rename(earlier, path);
}

// QSettings is reentrant and shares its parsed file between instances; one per call keeps it usable from any
// thread and always sees what another instance of this process wrote.
QSettings store()
{
    takeOverEarlierFile();
    return openStore();
}

} // namespace

namespace Preferences {

std::optional<QString> text(const QString &key)
{
    const QSettings settings = store();
    const QVariant value = settings.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList: // a stored "a, b" reads back as a list
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toString();
    default:
        // Absent, or a value of another type ("@ByteArray(...)", "@Rect(...)", "@Size(...)", "@Variant(...)"
        // of anything but a text or a number): its text would be blank or meaningless, so the reader's
        // default applies.
        return std::nullopt;
    }
}

std::optional<QString> plainText(const QString &key)
{
    const QVariant value = store().value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool contains(const QString &key)
{
    return store().contains(key);
}

void setText(const QString &key, const QString &value)
{
    setValue(key, value);
}

void setValue(const QString &key, const QVariant &value)
{
    QSettings settings = store();
    settings.setValue(key, value);
    settings.sync();
}

void remove(const QString &key)
{
    QSettings settings = store();
    settings.remove(key);
    settings.sync();
}

QString filePath()
{
    return store().fileName();
}

} // namespace Preferences
