#pragma once

#include <QString>
#include <QWidget>

// Has the screen reader speak a short text, such as a progress or a result, without moving the keyboard focus.
// It is a small child that draws nothing and takes no input, exposed to assistive technologies as a
// notification: each announcement gives it the text as its name and tells them that it changed and that it
// shows (on AT-SPI, readers such as Orca speak a notification that comes to show). The platforms that know an
// alert hear one too. Before its window is shown, the announcement is made when the window shows; before the
// first announcement it does not show at all.
class ScreenReaderAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit ScreenReaderAnnouncer(QWidget *parent);

    void announce(const QString &text);
    // The text of the last announcement (empty before the first).
    QString lastAnnouncement() const { return accessibleName(); }
};
