#pragma once

#include <QWidget>

#include <functional>

class PermissionRequestView;

// The floating, borderless window of one permission panel: it shows a PermissionRequestView card over a clear
// background (cut to the card's rounded shape when no compositor shows translucency), stays above other windows
// and does not take the focus when it appears. Escape, and a close by the window manager, run the panel's close
// action.
class PermissionPanel : public QWidget {
    Q_OBJECT

public:
    // The card's size, taller when its texts need more room; the window is the card's size.
    static constexpr int kCardWidth = 360;
    static constexpr int kCardHeight = 180;

    PermissionPanel(PermissionRequestView *view, std::function<void()> onClose);

    PermissionRequestView *view() const { return m_view; }
    // Places the card's centre at `center` (global coordinates).
    void centerCardOn(QPointF center);
    // Where the card lies, in global coordinates.
    QRect cardGeometry() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    PermissionRequestView *m_view;
    std::function<void()> m_onClose;
    bool m_closing = false;
    bool m_translucent = false;
};
