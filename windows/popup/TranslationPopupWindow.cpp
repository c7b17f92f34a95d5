#include "windows/popup/TranslationPopupWindow.h"

#include "core/engines/TranslationError.h"
#include "core/fonts/FontManager.h"
#include "core/settings/AppSettings.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/screens/Screens.h"
#include "platform/selection/Clipboard.h"
#include "platform/x11/AllDesktops.h"
#include "platform/x11/Compositor.h"
#include "platform/x11/WindowLevels.h"
#include "windows/card/BackgroundDrag.h"
#include "windows/card/CardShadow.h"
#include "windows/card/CardWindowShape.h"
#include "windows/card/PopupCard.h"
#include "windows/popup/PopupGeometry.h"
#include "windows/popup/PopupResizeGrip.h"
#include "windows/popup/PopupText.h"
#include "windows/popup/SettingsPresenter.h"
#include "windows/popup/TranslationPopupView.h"

#include <QApplication>
#include <QEasingCurve>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kAnimationMs = 200;

// The platform's ease-in-ease-out timing: a cubic Bézier through (0.42, 0) and (0.58, 1).
QEasingCurve easeInEaseOut()
{
    // The curve starts at (0, 0) by itself; the segment gives two control points and has to end at
    // (1, 1) to be a complete easing.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Rounds position and size separately, so that the width does not depend on the place: x 10.4 with
// width 300.4 gives 10 and 300, while rounding the right edge (310.8) would make it 301 wide.
QRect pixelFrame(const QRectF &frame)
{
    return QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
}

} // namespace

TranslationPopupWindow::TranslationPopupWindow(QWidget *parent) : QWidget(parent)
{
    WindowLevels::apply(this, WindowLevels::Level::Floating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without a compositor a translucent window shows black: then the card is opaque, the window is cut to the
    // card's rounded shape and has no shadow. With one, the window has room around the card for its shadow and
    // takes pointer input on the card only.
    m_translucent = Compositor::isRunning();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    m_shadowMargins = m_translucent ? CardShadow::margins() : QMargins();
    setWindowTitle(QStringLiteral("Quillora"));
    new BackgroundDrag(this);
}

// Undoes the margin step of setFrameNow: the frame set there comes back here, rounded to whole
// pixels.
QRectF TranslationPopupWindow::frame() const
{
    return QRectF(geometry().marginsRemoved(m_shadowMargins));
}

QRectF TranslationPopupWindow::cardFrame() const
{
    const QRect card = cardRect();
    // A card that has no size yet is stood in for by the frame, so callers still get a usable
    // rectangle.
    if (card.isEmpty())
        return frame();
    return QRectF(card.translated(geometry().topLeft()));
}

QRect TranslationPopupWindow::cardRect() const
{
    if (!m_view)
        return rect().marginsRemoved(m_shadowMargins);
    const PopupCard *card = m_view->card();
    return QRect(card->mapTo(this, QPoint(0, 0)), card->size());
}

TranslationPopupWindow::~TranslationPopupWindow()
{
    if (m_animation)
        m_animation->stop();
}

// Needs m_view: showPopup builds it first, and updatePopup turns back before this call when there
// is none.
void TranslationPopupWindow::makePopupView()
{
    m_view->setState(m_currentState);
    m_view->setAutoCopied(m_autoCopied);
    m_view->setOpenSettingsAvailable(SettingsPresenter::isAvailable());
}

QSizeF TranslationPopupWindow::computePopupSize(const TranslationState &state, bool showingOriginal) const
{
    const AppSettings &settings = AppSettings::shared();
    const double fontSize = PopupGeometry::effectiveFontSize(settings.popupFontSize());
    const double scale = PopupGeometry::fontScale(fontSize);
    const std::optional<QString> translation =
        state.isCompleted() ? std::optional<QString>(state.result().translatedText) : std::nullopt;
    const double width = PopupGeometry::popupWidth(settings.matchPopupWidthToSelection(),
                                                   m_lastSelectionRect.width(), translation);
    switch (state.kind()) {
    case TranslationState::Kind::Idle:
    case TranslationState::Kind::Recognizing:
    case TranslationState::Kind::Translating:
        return QSizeF(width, PopupGeometry::progressHeight(scale));
    case TranslationState::Kind::Failed:
        return QSizeF(width, PopupGeometry::failedHeight(state.message() == TranslationError::autoDetectMessage(), scale));
    case TranslationState::Kind::Completed:
        break;
    }
    const QFont font = FontManager::shared()->popupNSFont(fontSize);
    const double textWidth = width - PopupGeometry::kContentPaddingTotal;
    const double translated = PopupText::measuredHeight(state.result().translatedText, font, textWidth);
    const std::optional<double> original = showingOriginal
        ? std::optional<double>(PopupText::measuredHeight(state.result().sourceText, font, textWidth))
        : std::nullopt;
    const double header = m_view ? m_view->originalHeaderAllowance() : PopupGeometry::kOriginalTextHeader;
    // The low-confidence notice sits above the translation: its row is added so that no line is cut.
    const double notice = m_view && state.result().lowConfidence ? m_view->lowConfidenceAllowance() : 0;
    // A system font that makes the buttons taller than the usual row takes its room from the texts otherwise.
    const double overhead = m_view ? m_view->contentOverhead() : PopupGeometry::kContentOverhead;
    return QSizeF(width, PopupGeometry::completedHeight(translated, original, scale, header, notice, overhead));
}

std::optional<QRectF> TranslationPopupWindow::screenFrame(const std::optional<ScreenRef> &screen) const
{
    // No screen given means the primary one; the result is empty only when there is none either.
    std::optional<ScreenRef> chosen = screen ? screen : Screens::primary();
    if (!chosen)
        return std::nullopt;
    // A screen that is still connected is asked for its geometry now, since it may have changed;
    // for one that is gone, the geometry kept in the reference serves.
    if (const QScreen *live = chosen->screen())
        return QRectF(live->geometry());
    return chosen->geometry;
}

QRectF TranslationPopupWindow::clampedToScreen(const QRectF &frame, const std::optional<ScreenRef> &screen) const
{
    const std::optional<QRectF> screenRect = screenFrame(screen);
    return screenRect ? PopupGeometry::clampPopupFrameToScreen(frame, *screenRect) : frame;
}

void TranslationPopupWindow::setFrameNow(const QRectF &frame)
{
    const QRect target = pixelFrame(frame).marginsAdded(m_shadowMargins);
    // Noted before setGeometry, because the move event can arrive from inside that call. The point
    // includes the shadow margins, as pos() in moveEvent does.
    m_programMoves.note(target.topLeft());
    setGeometry(target);
}

void TranslationPopupWindow::showPopup(const TranslationState &state, const std::optional<ScreenRef> &screen,
                                       const QRectF &selection)
{
    m_currentState = state;
    m_isShowingOriginal = false;
    m_userDidDrag = false;
    m_userDidResize = false;
    m_autoCopied = false;
    m_lastSelectionRect = selection;
    m_lastScreen = screen;

    if (!m_view) {
        m_view = new TranslationPopupView(this);
        m_view->setObjectName(QStringLiteral("popupView"));
        m_view->card()->installEventFilter(this);
        connect(m_view, &TranslationPopupView::copyRequested, this, [](const QString &text) {
            Clipboard::writePlainText(text);
        });
        connect(m_view, &TranslationPopupView::closeRequested, this, &QWidget::close);
        connect(m_view, &TranslationPopupView::originalToggled, this, &TranslationPopupWindow::togglePopupOriginal);
        connect(m_view, &TranslationPopupView::openSettingsRequested, this, [] { SettingsPresenter::showSettings(); });
    }
    m_view->resetLocalState();
    makePopupView();
    const QSizeF size = computePopupSize(state, false);

    QPointF origin;
    if (const std::optional<QRectF> screenRect = screenFrame(screen)) {
        origin = PopupGeometry::popupOriginForSelection(*screenRect, selection, size);
    } else {
        // No screen at all: below the selection, as if on a screen without edges.
        origin = QPointF(selection.x(), selection.y() + selection.height() + PopupGeometry::kScreenMargin);
    }

    if (m_animation)
        m_animation->stop();
    delete m_resizeGrip;
    m_resizeGrip = new PopupResizeGrip(this);

    // The native window exists and has its place, size and shape before it is mapped, so that it never shows
    // at the window system's default place first.
    create();
    m_isUpdatingPosition = true;
    setFrameNow(QRectF(origin, size));
    m_isUpdatingPosition = false;
    if (QLayout *layout = m_view->layout())
        layout->activate();
    layoutChildren();
    // It stays with the user on another workspace, as the quick-translate panel does.
    AllDesktops::join(this);

    show();
    raise();
    activateWindow();
    updateShape();
}

void TranslationPopupWindow::updatePopup(const TranslationState &state, const std::optional<ScreenRef> &screen,
                                         const QRectF &selection)
{
    m_currentState = state;
    m_lastSelectionRect = selection;
    m_lastScreen = screen;
    if (!m_view) {
        showPopup(state, screen, selection);
        return;
    }
    makePopupView();
    // The view has the new state by now; only the size is left as the user made it.
    if (m_userDidResize)
        return;
    const QSizeF size = computePopupSize(state, m_isShowingOriginal);
    // While the size animates, the frame it is heading for counts, so a repeated update does not start it again.
    const QRectF current = m_animation && m_animation->state() == QAbstractAnimation::Running
        ? m_animation->endValue().toRectF()
        : frame();
    // Computed sizes have fractions while the window has whole pixels: a height of 412.6 against a
    // frame of 413 differs by 0.4 and starts nothing.
    if (std::abs(size.width() - current.width()) < 1 && std::abs(size.height() - current.height()) < 1)
        return;
    animatePopupFrame(clampedToScreen(PopupGeometry::frameKeepingTop(current, size), screen));
}

// Three cases: a resized popup changes by the original's share only, a dragged one keeps its top,
// and an untouched one is placed at the selection again, because its new height may need another
// place.
void TranslationPopupWindow::togglePopupOriginal(bool show)
{
    m_isShowingOriginal = show;
    const QRectF current = frame();
    if (m_userDidResize) {
        // The difference is what the original adds: 260 shown and 180 hidden give +80 when showing
        // and -80 when hiding, applied to whatever height the user chose.
        const double delta = computePopupSize(m_currentState, show).height()
            - computePopupSize(m_currentState, !show).height();
        animatePopupFrame(clampedToScreen(PopupGeometry::frameForOriginalToggleAfterResize(current, delta), m_lastScreen));
        return;
    }
    const QSizeF size = computePopupSize(m_currentState, show);
    if (m_userDidDrag) {
        animatePopupFrame(clampedToScreen(PopupGeometry::frameKeepingTop(current, size), m_lastScreen));
        return;
    }
    const std::optional<QRectF> screenRect = screenFrame(m_lastScreen);
    const QPointF origin = screenRect
        ? PopupGeometry::popupOriginForSelection(*screenRect, m_lastSelectionRect, size)
        : current.topLeft();
    animatePopupFrame(QRectF(origin, size));
}

void TranslationPopupWindow::animatePopupFrame(const QRectF &target)
{
    // Stopping midway emits no finished, so the old animation can neither jump to its target nor
    // lower the flag while the new one runs.
    if (m_animation)
        m_animation->stop();
    m_isUpdatingPosition = true;
    if (AccessibilityPrefs::reduceMotion()) {
        setFrameNow(target);
        m_isUpdatingPosition = false;
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(easeInEaseOut());
    animation->setStartValue(frame());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFrameNow(value.toRectF()); });
    // The exact target is set once more before the flag goes down, so this last move is not taken
    // for a drag.
    connect(animation, &QVariantAnimation::finished, this, [this, target] {
        setFrameNow(target);
        m_isUpdatingPosition = false;
    });
    // A stopped animation is deleted later, from the event loop, so the pointer can outlive the
    // run for a moment; updatePopup therefore tests the state as well as the pointer.
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TranslationPopupWindow::resizeGripDragged(const QPointF &startPoint, const QSizeF &startSize, const QPointF &pointer)
{
    std::optional<QRectF> screenRect;
    // The screen the popup is on now, not m_lastScreen: it may have been dragged to another one.
    if (const QScreen *current = screen())
        screenRect = QRectF(current->geometry());
    // Uses the whole way since the press, so that rounding does not add up over many steps: from
    // (500, 400) to (530, 420) is (30, 20), set against startSize.
    const QRectF target = PopupGeometry::gripResizedFrame(frame(), startSize, pointer - startPoint, screenRect);
    if (m_animation)
        m_animation->stop();
    // The user's resize, not a move: the top edge stays unless the bottom margin pushes the popup up.
    m_isUpdatingPosition = true;
    setFrameNow(target);
    m_isUpdatingPosition = false;
    m_userDidResize = true;
}

void TranslationPopupWindow::layoutChildren()
{
    // The view fills the frame, not the window; the margins stay free for the shadow.
    if (m_view)
        m_view->setGeometry(rect().marginsRemoved(m_shadowMargins));
    updateShape();
}

void TranslationPopupWindow::updateShape()
{
    // The card may be shorter than the frame and centred in it: only the card shows and takes input.
    const QRect card = cardRect();
    if (m_resizeGrip) {
        const int grip = int(PopupGeometry::kGripSize);
        m_resizeGrip->setGeometry(card.right() + 1 - grip, card.bottom() + 1 - grip, grip, grip);
        m_resizeGrip->raise();
    }
    if (card.isEmpty())
        return;
    CardWindowShape::apply(this, card, m_translucent);
    update();
}

bool TranslationPopupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The card has its new geometry by the time these events are sent, so cardRect() is already
    // right.
    if (m_view && watched == m_view->card() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        updateShape();
    return QWidget::eventFilter(watched, event);
}

void TranslationPopupWindow::paintEvent(QPaintEvent *)
{
    // Reduce Transparency changes the card's background only; its shadow stays.
    if (!m_translucent)
        return;
    QPainter painter(this);
    CardShadow::paint(painter, QRectF(cardRect()), PopupCard::kCornerRadius);
}

void TranslationPopupWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A move event can also arrive after the flag is down again; the noted positions catch those.
    if (m_isUpdatingPosition || m_programMoves.contains(pos()))
        return;
    m_userDidDrag = true;
}

void TranslationPopupWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TranslationPopupWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (m_animation)
        m_animation->stop();
    // After the popup has gone: the program's other windows go back behind the application in front.
    QTimer::singleShot(0, qApp, [] { WindowLevels::sendNormalWindowsBack(); });
}

void TranslationPopupWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event comes for gaining and for losing activation; only gaining counts here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        WindowLevels::sendNormalWindowsBack(this);
}



