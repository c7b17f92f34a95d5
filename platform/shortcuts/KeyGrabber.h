#pragma once

#include "platform/shortcuts/KeyCombination.h"

#include <QList>
#include <QObject>

// The system-wide catching of key combinations behind GlobalShortcuts: one implementation over the X server
// (XcbKeyGrabber), and any stand-in a test needs.
class KeyGrabber : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces every grab held by this grabber with grabs of `combinations`. A combination that another
    // program holds, or that no key of the keyboard produces, is reported through grabRefused() and not held.
    virtual void setGrabs(const QList<KeyCombination> &combinations) = 0;
    // The combinations currently held.
    virtual QList<KeyCombination> grabs() const = 0;

Q_SIGNALS:
    // The key of a held combination went up after the combination was pressed (auto-repeat filtered out).
    void released(const KeyCombination &combination);
    void grabRefused(const KeyCombination &combination, const QString &reason);
};
