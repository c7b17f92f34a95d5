#include "RawSecret.h"

#include "core/keychain/KeychainStore.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace testsupport {

bool storeRawSecret(const QString &account, const QByteArray &bytes)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("store"), QStringLiteral("--label=seeded"), QStringLiteral("service"),
                QString::fromLatin1(keychainService), QStringLiteral("account"), account});
    if (!tool.waitForStarted()) {
        ADD_FAILURE() << "secret-tool did not start";
        return false;
    }
    tool.write(bytes);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        ADD_FAILURE() << "secret-tool: " << tool.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

} // namespace testsupport
