#include "platform/preferences/Preferences.h"

#include <QSettings>

namespace {

// QSettings is reentrant and shares its parsed file between instances; one per call keeps it usable from any
// thread and always sees what another instance of this process wrote.
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillora"),
                     QStringLiteral("Quillora"));
}

} // namespace

namespace Preferences {

std::optional<QString> text(const QString &key)
{
    const QSettings settings = store();
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QStringList) // a stored "a, b" reads back as a list
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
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
