#pragma once

#include "platform/shortcuts/KeyGrabber.h"

// A KeyGrabber that holds what it is asked to and releases combinations on request; refuses those in
// `taken`, as if another program held them.
class FakeKeyGrabber final : public KeyGrabber {
    Q_OBJECT
public:
    using KeyGrabber::KeyGrabber;

    void setGrabs(const QList<KeyCombination> &combinations) override
    {
        m_held.clear();
        for (const KeyCombination &c : combinations) {
            if (taken.contains(c))
                Q_EMIT grabRefused(c, QStringLiteral("another program already holds it"));
            else
                m_held.append(c);
        }
        ++setGrabsCalls;
    }
    QList<KeyCombination> grabs() const override { return m_held; }

    // The user releases `c`: reported only while it is held, as the X server would.
    void release(const KeyCombination &c)
    {
        if (m_held.contains(c))
            Q_EMIT released(c);
    }

    QList<KeyCombination> taken;
    int setGrabsCalls = 0;

private:
    QList<KeyCombination> m_held;
};
