/*
 * Resolves a resource name against two folders relative to the program, "resources" beside it
 * first and then "../share/quillora", and returns a null string when neither holds it.
 */
#include "platform/program/ResourceFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ResourceFiles {

QString path(const QString &name)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList candidates{programFolder + QStringLiteral("/resources/") + name,
                                 programFolder + QStringLiteral("/../share/quillora/") + name};
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return QString();
}

} // namespace ResourceFiles
