#pragma once

#include "core/pipeline/TranslationState.h"
#include "platform/screens/ScreenRef.h"
#include "windows/popup/PopupResizeGrip.h"
#include "windows/popup/ProgramMoves.h"

#include <QMargins>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class TranslationPopupView;

// The floating result popup beside the selected region: a frameless tool window kept on top that hosts
// TranslationPopupView, sizes itself from the state it shows and the popup font, places itself below the
// selection (above it when there is no room), stays on the screen, animates its size changes (not under Reduce
// Motion) and can be moved by its background and resized by the grip in its bottom-right corner.
// The app shell makes one per request. Main thread only.
class TranslationPopupWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool autoCopied READ autoCopied WRITE setAutoCopied)

public:
    explicit TranslationPopupWindow(QWidget *parent = nullptr);
    ~TranslationPopupWindow() override;

    // Shows the popup for a new request at the selection (relative to the top-left corner of `screen`).
    void showPopup(const TranslationState &state, const std::optional<ScreenRef> &screen, const QRectF &selection);
    // Shows a later state of the request in place: the top edge stays, the size follows the state unless the
    // user resized the popup.
    void updatePopup(const TranslationState &state, const std::optional<ScreenRef> &screen, const QRectF &selection);

    // Set by the app shell after it copied the translation itself; the next update shows the feedback.
    bool autoCopied() const { return m_autoCopied; }
    void setAutoCopied(bool autoCopied) { m_autoCopied = autoCopied; }

    // The size for a state, measured with the popup font.
    QSizeF computePopupSize(const TranslationState &state, bool showingOriginal) const;
    // The original-text block was shown or hidden.
    void togglePopupOriginal(bool show);
    // The grip was dragged from `startPoint` (global) on a popup of `startSize` to `pointer`.
    void resizeGripDragged(const QPointF &startPoint, const QSizeF &startSize, const QPointF &pointer);

    const TranslationState &currentState() const { return m_currentState; }
    // The popup's frame in global coordinates, which its sizing and placement rules compute. With a compositor
    // the window is larger by the room its shadow takes.
    QRectF frame() const;
    // The visible card in global coordinates: the frame, less the strips above and below a card that is
    // shorter than the frame.
    QRectF cardFrame() const;
    QRectF lastSelectionRect() const { return m_lastSelectionRect; }
    bool isShowingOriginal() const { return m_isShowingOriginal; }
    bool userDidDrag() const { return m_userDidDrag; }
    bool userDidResize() const { return m_userDidResize; }
    bool isUpdatingPosition() const { return m_isUpdatingPosition; }
    TranslationPopupView *view() const { return m_view; }
    PopupResizeGrip *resizeGrip() const { return m_resizeGrip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void makePopupView();
    void setFrameNow(const QRectF &frame);
    void animatePopupFrame(const QRectF &frame);
    std::optional<QRectF> screenFrame(const std::optional<ScreenRef> &screen) const;
    QRectF clampedToScreen(const QRectF &frame, const std::optional<ScreenRef> &screen) const;
    void layoutChildren();
    void updateShape();
    QRect cardRect() const; // in the window's coordinates

    TranslationPopupView *m_view = nullptr;
    QRectF m_lastSelectionRect;
    std::optional<ScreenRef> m_lastScreen;
    TranslationState m_currentState;
    bool m_isShowingOriginal = false;
    bool m_autoCopied = false;
    bool m_userDidDrag = false;
    bool m_isUpdatingPosition = false;
    bool m_userDidResize = false;
    QPointer<PopupResizeGrip> m_resizeGrip;
    QPointer<QVariantAnimation> m_animation;
    ProgramMoves m_programMoves;
    bool m_translucent = false;
    QMargins m_shadowMargins;
};
