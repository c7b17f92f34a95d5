#pragma once

#include "windows/quicktranslate/QuickTranslateServices.h"
#include "windows/quicktranslate/QuickTranslateView.h"

#include <QMargins>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class TranslationCoordinator;

// The floating quick-translate panel: a frameless tool window kept on top, with a coordinator and an engine of
// its own, hosting QuickTranslateView. While it is shown, its keys are caught before the editor sees them
// (QuickTranslateKeys): Return translates, Ctrl+Shift+C copies, Ctrl+/ swaps; Escape dismisses it.
//
// Dismissing (the toggle, Escape) hides it and drops its content: the next opening starts empty with the stored
// languages. The window manager's close hides it but keeps the content, which the next opening shows again.
// Either way the request in progress ends. Made once and kept by the app shell. Main thread only.
//
// The card's shadow lies outside the card: with a compositor the window is larger than the card by the room
// the shadow takes and takes pointer input on the card only; without one the window is the card, cut to its
// rounded shape, with no shadow. Each opening follows the compositor of that moment.
class QuickTranslateWindow : public QWidget {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit QuickTranslateWindow(QuickTranslateServices services = {}, QWidget *parent = nullptr);
    ~QuickTranslateWindow() override;

    TranslationCoordinator *coordinator() const { return m_coordinator; }
    // The current content; none before the first opening and after a dismissal.
    QuickTranslateView *hostingView() const { return m_hostingView; }

    // Shows the panel under the tray icon (building its content when it has none), brings it forward and
    // starts catching its keys.
    void openQuickTranslate();
    // Hides the panel, ends its request and drops its content, its actions and its key filter.
    void dismissQuickTranslate();
    // Shown and not minimized.
    bool isShowing() const;

    // A new engine from the engine setting; the languages and everything else stay.
    void refreshTranslationProvider();

    void installQuickTranslateKeyMonitor();
    void removeQuickTranslateKeyMonitor();
    bool hasKeyMonitor() const { return m_keyMonitor; }

    // The top-left corner of a card of that size under the tray icon of the primary screen.
    QPointF quickTranslatePanelOrigin(double width, double height) const;
    // The visible card in global coordinates: the window less the room of the card's shadow.
    QRectF cardFrame() const;

    void setOnTranslateAction(Action action) { m_onTranslateAction = std::move(action); }
    void setOnCopyResultAction(Action action) { m_onCopyResultAction = std::move(action); }
    void setOnSwapAction(Action action) { m_onSwapAction = std::move(action); }
    bool hasActions() const { return m_onTranslateAction || m_onCopyResultAction || m_onSwapAction; }

Q_SIGNALS:
    // The panel was dismissed or closed (for tests).
    void hiddenByUser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void makeContent();
    void endRequest();
    bool isPanelEvent(QObject *watched) const;
    void setCompositing(bool translucent);
    void updateShape();
    QRect cardRect() const; // in the window's coordinates

    QuickTranslateServices m_services;
    TranslationCoordinator *m_coordinator = nullptr;
    Action m_onTranslateAction;
    Action m_onCopyResultAction;
    Action m_onSwapAction;
    bool m_keyMonitor = false;
    QPointer<QuickTranslateView> m_hostingView;
    bool m_translucent = false;
    QMargins m_shadowMargins;
    bool m_dragging = false;
    QPointF m_dragOffset;
};
