#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;
typedef struct xcb_connection_t xcb_connection_t;

// XInput2 raw input events of the master devices, selected on the root window of a dedicated X connection.
// Raw events reach every client that selects them, whatever window has the focus and whatever grabs are in
// place, and carry no window and no modifier state. Also tracks which keys are held, so the modifiers can be
// told from the stream itself.
class XInputRawEvents final : public QObject {
    Q_OBJECT
public:
    enum Kind { Keys = 1, Buttons = 2 };

    explicit XInputRawEvents(int kinds, QObject *parent = nullptr);
    ~XInputRawEvents() override;

    bool isConnected() const;
    xcb_connection_t *connection() const;
    quint32 root() const;

    // Shift, Control, Alt and Meta as the held keys give them now.
    Qt::KeyboardModifiers heldModifiers() const;

Q_SIGNALS:
    // `serverTime`: the X server's time of the press, in milliseconds.
    void keyPressed(quint32 keycode, quint32 serverTime);
    void keyReleased(quint32 keycode);
    void buttonPressed(int button);

private:
    struct Impl;
    void readEvents();
    std::unique_ptr<Impl> d;
    QSocketNotifier *m_notifier = nullptr;
};
