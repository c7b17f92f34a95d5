#pragma once

#include "platform/shortcuts/KeyGrabber.h"

#include <QHash>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// Passive key grabs on the root window of a dedicated X connection (not Qt's own, so that the grabs neither
// depend on nor disturb Qt's event handling).
//
// - Each combination is grabbed with every mix of CapsLock, NumLock and ScrollLock, so it works whatever lock
//   is on.
// - The combination fires on the release of its key, whatever modifiers are still held at that moment.
// - The X server's auto-repeat sends a release and a press with the same time stamp while a key is held; such
//   a pair is recognised and fires nothing, so holding the combination fires once, when the key goes up.
// - A change of the keyboard mapping (MappingNotify) re-reads the key symbols and modifier bits and grabs anew.
// - A grab that the server refuses (BadAccess: another program holds it) is reported and logged.
class XcbKeyGrabber final : public KeyGrabber {
    Q_OBJECT
public:
    // Opens its own connection to $DISPLAY; isConnected() tells whether it succeeded.
    explicit XcbKeyGrabber(QObject *parent = nullptr);
    ~XcbKeyGrabber() override;

    bool isConnected() const;

    void setGrabs(const QList<KeyCombination> &combinations) override;
    QList<KeyCombination> grabs() const override;

private:
    struct Impl;
    void readEvents();
    void regrab();
    void fireRelease();

    std::unique_ptr<Impl> d;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_releaseTimer;
};
