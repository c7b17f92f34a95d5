#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

class PermissionRequestView;

// The floating, borderless window of one permission panel: it shows a PermissionRequestView card of 360 x 180
// over a clear background, stays above other windows and does not take the focus when it appears. With a
// compositor the window has room around the card for its shadow and takes input on the card only; without one it
// is cut to the card's rounded shape and has no shadow. Escape, and a close by the window manager, run the panel's
// close action.
class PermissionPanel : public QWidget {
    Q_OBJECT

public:
    // The card's size, the same for both panels and both languages: its texts are laid out to fit.
    static constexpr int kCardWidth = 360;
    static constexpr int kCardHeight = 180;

    PermissionPanel(PermissionRequestView *view, std::function<void()> onClose);

    PermissionRequestView *view() const { return m_view; }
    // Places the card's centre at `center` (global coordinates).
    void centerCardOn(QPointF center);
    // Where the card lies, in global coordinates.
    QRect cardGeometry() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateShape();

    PermissionRequestView *m_view;
    std::function<void()> m_onClose;
    bool m_closing = false;
    bool m_translucent = false;
    QMargins m_shadowMargins;
};
