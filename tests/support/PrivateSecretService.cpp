#include "PrivateSecretService.h"

#include "TestSupport.h"
#include "platform/secrets/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <libsecret/secret.h>

bool PrivateSecretService::toolsAvailable()
{
    for (const char *tool : {"dbus-daemon", "gnome-keyring-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

PrivateSecretService::PrivateSecretService() : m_previousAddress(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
{
    if (!m_dir.isValid() || !toolsAvailable())
        return;
    QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write("<busconfig><type>session</type><listen>unix:dir=" + m_dir.path().toUtf8()
                 + "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    config.close();
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_bus.waitForStarted() || !testsupport::waitFor([&] { return m_bus.canReadLine(); }, 10000))
        return;
    const QByteArray address = m_bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    m_keyring.setProcessEnvironment(env);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted())
        return;
    m_keyring.write("quillora");
    m_keyring.closeWriteChannel();
    // Up once a store and a removal of a probe item succeed.
    const QString schema = QStringLiteral("com.tavelin.Quillora.test");
    m_ready = testsupport::waitFor([&] {
        return SecretStore::store(schema, QStringLiteral("probe"), QStringLiteral("probe"), QStringLiteral("probe"),
                                  QByteArrayLiteral("probe"))
            .ok;
    }, 10000) && SecretStore::remove(schema, QStringLiteral("probe"), QStringLiteral("probe")).ok;
}

PrivateSecretService::~PrivateSecretService()
{
    for (QProcess *process : {&m_keyring, &m_bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
}

bool PrivateSecretService::lockDefaultCollection()
{
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return false;
    }
    SecretCollection *collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    bool locked = false;
    if (collection) {
        GList *objects = g_list_append(nullptr, collection);
        locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error) > 0;
        g_list_free(objects);
        g_object_unref(collection);
    }
    g_clear_error(&error);
    g_object_unref(service);
    return locked;
}
