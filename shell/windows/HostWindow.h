#pragma once

#include <QPointer>
#include <QWidget>

// A titled top-level window whose one content view fills it. Closing hides it; it is not deleted.
class HostWindow : public QWidget {
    Q_OBJECT

public:
    explicit HostWindow(QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Puts `content` in place of the current one, which goes.
    void setContent(QWidget *content);
    // Shown and not minimized.
    bool isShowing() const;
    // Brings it in front of the other windows and gives it the keyboard.
    void bringForward();

private:
    QPointer<QWidget> m_content;
};
