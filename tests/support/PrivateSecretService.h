#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// A Secret Service of this test process alone: a private session bus with its own gnome-keyring, set as this
// process's session bus before anything in it reaches a bus, so that locking its keyring touches no other test.
// Ends both when it goes.
class PrivateSecretService {
public:
    PrivateSecretService();
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService &) = delete;
    PrivateSecretService &operator=(const PrivateSecretService &) = delete;

    // Whether the tools exist (else the test should skip) and whether the keyring came up on the bus.
    static bool toolsAvailable();
    bool isReady() const { return m_ready; }

    // Locks the default collection, as a screen lock or a fresh login leaves it; nothing here can unlock it.
    bool lockDefaultCollection();

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QByteArray m_previousAddress;
    bool m_ready = false;
};
