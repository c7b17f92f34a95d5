/*
 * Lets a second start signal the running copy over a local socket. The running copy calls listen()
 * and emits knocked() for each connection, which it closes unread; the second start calls knock(),
 * which blocks briefly and needs no event loop.
 */
#include "platform/program/InstanceChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

QString InstanceChannel::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/quillora.socket");
}

InstanceChannel::InstanceChannel(QString path, QObject *parent) : QObject(parent), m_path(std::move(path)) {}

bool InstanceChannel::listen()
{
    // A repeated call only reports the state of the first.
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_path); // only the lock holder listens, so a socket here is a dead copy's
    if (!m_server->listen(m_path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all are taken.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            Q_EMIT knocked();
        }
    });
    return true;
}

bool InstanceChannel::knock(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("started again\n");
    // The bytes must leave before the local socket object is destroyed on return.
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}
