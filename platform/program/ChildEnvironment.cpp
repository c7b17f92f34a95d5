#include "platform/program/ChildEnvironment.h"

#include <QProcess>

namespace ChildEnvironment {

QProcessEnvironment make()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString locale = QString::fromLatin1(kLocale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

void apply(QProcess &process)
{
    process.setProcessEnvironment(make());
}

} // namespace ChildEnvironment
