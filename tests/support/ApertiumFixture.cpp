/*
 * Writes mode files into a temporary folder and, on request, points the data-folder setting at it.
 * The destructor removes that setting only if makeCurrent was called, so an unused fixture leaves
 * it alone.
 */
#include "ApertiumFixture.h"

#include "platform/apertium/ApertiumModeTable.h"
#include "platform/preferences/Preferences.h"

#include <QDir>
#include <QFile>

ApertiumFixture::ApertiumFixture(const QMap<QString, QString> &modes)
{
    // QFile creates no folders, so this one must exist before addMode writes.
    QDir(m_dir.path()).mkpath(QStringLiteral("modes"));
    for (auto it = modes.begin(); it != modes.end(); ++it)
        addMode(it.key(), it.value());
}

ApertiumFixture::~ApertiumFixture()
{
    if (m_current)
        Preferences::remove(ApertiumModeTable::dataDirectoryKey());
}

void ApertiumFixture::addMode(const QString &name, const QString &command)
{
    QFile file(m_dir.path() + QStringLiteral("/modes/") + name + QStringLiteral(".mode"));
    if (file.open(QIODevice::WriteOnly))
        file.write(command.toUtf8() + '\n');
}

void ApertiumFixture::makeCurrent()
{
    Preferences::setText(ApertiumModeTable::dataDirectoryKey(), m_dir.path());
    m_current = true;
}
