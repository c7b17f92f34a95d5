#include "windows/quicktranslate/QuickTranslateWindow.h"

#include "core/pipeline/TranslationCoordinator.h"
#include "core/settings/AppSettings.h"
#include "core/settings/Language.h"
#include "platform/screens/Screens.h"
#include "platform/x11/AllDesktops.h"
#include "platform/x11/Compositor.h"
#include "platform/x11/WindowLevels.h"
#include "windows/card/BackgroundDrag.h"
#include "windows/card/CardShadow.h"
#include "windows/card/CardWindowShape.h"
#include "windows/card/PopupCard.h"
#include "windows/quicktranslate/QuickTranslateGeometry.h"
#include "windows/quicktranslate/QuickTranslateKeys.h"
#include "windows/quicktranslate/QuickTranslateView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

QuickTranslateWindow::QuickTranslateWindow(QuickTranslateServices services, QWidget *parent)
    : QWidget(parent), m_services(services.withDefaults())
{
    const AppSettings &settings = AppSettings::shared();
    m_coordinator = new TranslationCoordinator(m_services.makeRecognizer(),
                                               m_services.makeEngine(settings.translationProviderName()),
                                               Language::fromIdentifier(settings.targetLanguageCode()), this);

    WindowLevels::apply(this, WindowLevels::Level::Floating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Quillora"));
    new BackgroundDrag(this);
    new QVBoxLayout(this);
    setCompositing(Compositor::isRunning());
    resize(QSize(int(QuickTranslateGeometry::kPanelWidth), int(QuickTranslateGeometry::kPanelHeight))
               .grownBy(m_shadowMargins));
}

void QuickTranslateWindow::setCompositing(bool translucent)
{
    // Without a compositor a translucent window shows black: then the card is opaque, the window is cut to the
    // card's rounded shape and has no shadow. With one, the window has room around the card for its shadow.
    // The native window's visual is chosen when it is made: a change needs a new one (the panel is hidden).
    // A window closed by the window manager has lost its native window but kept its backing store, which
    // would go on painting for the old visual: it is made again so that both go together.
    if (!testAttribute(Qt::WA_WState_Created) && backingStore())
        create();
    if (testAttribute(Qt::WA_WState_Created))
        destroy();
    m_translucent = translucent;
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    m_shadowMargins = m_translucent ? CardShadow::margins() : QMargins();
    layout()->setContentsMargins(m_shadowMargins);
    clearMask();
}

QRect QuickTranslateWindow::cardRect() const
{
    return rect().marginsRemoved(m_shadowMargins);
}

QRectF QuickTranslateWindow::cardFrame() const
{
    return QRectF(geometry().marginsRemoved(m_shadowMargins));
}

QuickTranslateWindow::~QuickTranslateWindow()
{
    removeQuickTranslateKeyMonitor();
}

bool QuickTranslateWindow::isShowing() const
{
    return isVisible() && !isMinimized();
}

void QuickTranslateWindow::makeContent()
{
    auto *view = new QuickTranslateView(m_coordinator, m_services, this);
    view->setObjectName(QStringLiteral("quickTranslateView"));
    layout()->addWidget(view);
    m_hostingView = view;
    // The view's three actions, bound as soon as the view exists: the panel's keys work even when the window
    // manager has not (yet) given the panel the focus.
    QPointer<QuickTranslateView> weakView = view;
    setOnTranslateAction([weakView] {
        if (weakView)
            weakView->quickTranslateSubmit();
    });
    setOnCopyResultAction([weakView] {
        if (weakView)
            weakView->copyQuickTranslateResult();
    });
    setOnSwapAction([weakView] {
        if (weakView)
            weakView->swapQuickTranslateLanguages();
    });
}

void QuickTranslateWindow::openQuickTranslate()
{
    // A compositor may have started or stopped since the last opening.
    if (!isVisible() && Compositor::isRunning() != m_translucent)
        setCompositing(!m_translucent);
    if (!m_hostingView)
        makeContent();
    const QSizeF cardSize(QuickTranslateGeometry::kPanelWidth, QuickTranslateGeometry::kPanelHeight);
    const QPointF origin = quickTranslatePanelOrigin(cardSize.width(), cardSize.height());
    // The native window has its place, size and shape before it is mapped.
    create();
    setGeometry(QuickTranslateGeometry::windowFrame(origin, cardSize, m_shadowMargins));
    updateShape();
    // On every workspace: one press of the shortcut on another workspace dismisses the panel the user sees.
    AllDesktops::join(this);
    show();
    raise();
    activateWindow();
    if (m_hostingView)
        m_hostingView->editor()->setFocus(Qt::ActiveWindowFocusReason);
    installQuickTranslateKeyMonitor();
}

void QuickTranslateWindow::endRequest()
{
    if (m_coordinator->currentTask()) {
        m_coordinator->currentTask().cancel();
        m_coordinator->setCurrentTask(TaskHandle());
    }
    m_coordinator->setState(TranslationState::idle());
}

void QuickTranslateWindow::dismissQuickTranslate()
{
    removeQuickTranslateKeyMonitor();
    hide();
    endRequest();
    if (m_hostingView) {
        QuickTranslateView *view = m_hostingView;
        m_hostingView = nullptr;
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
    m_onTranslateAction = nullptr;
    m_onCopyResultAction = nullptr;
    m_onSwapAction = nullptr;
    QTimer::singleShot(0, qApp, [] { WindowLevels::sendNormalWindowsBack(); });
    Q_EMIT hiddenByUser();
}

void QuickTranslateWindow::closeEvent(QCloseEvent *event)
{
    // The window manager's close (or a program-wide close): content and actions stay for the next opening.
    removeQuickTranslateKeyMonitor();
    endRequest();
    QWidget::closeEvent(event);
    QTimer::singleShot(0, qApp, [] { WindowLevels::sendNormalWindowsBack(); });
    Q_EMIT hiddenByUser();
}

void QuickTranslateWindow::refreshTranslationProvider()
{
    m_coordinator->setTranslationProvider(m_services.makeEngine(AppSettings::shared().translationProviderName()));
}

void QuickTranslateWindow::installQuickTranslateKeyMonitor()
{
    removeQuickTranslateKeyMonitor();
    qApp->installEventFilter(this);
    m_keyMonitor = true;
}

void QuickTranslateWindow::removeQuickTranslateKeyMonitor()
{
    if (!m_keyMonitor)
        return;
    qApp->removeEventFilter(this);
    m_keyMonitor = false;
}

QPointF QuickTranslateWindow::quickTranslatePanelOrigin(double width, double height) const
{
    std::optional<ScreenRef> screen = Screens::primary();
    if (!screen) {
        const QList<ScreenRef> all = Screens::all();
        if (!all.isEmpty())
            screen = all.first();
    }
    const std::optional<QRectF> visibleFrame =
        screen ? std::optional<QRectF>(screen->availableGeometry) : std::nullopt;
    return QuickTranslateGeometry::panelOrigin(visibleFrame, m_services.trayIconFrame(), QSizeF(width, height));
}

bool QuickTranslateWindow::isPanelEvent(QObject *watched) const
{
    // Only keys meant for the panel itself: another window of the program (the settings' key field, a picker's
    // open list) gets its keys untouched.
    const auto *widget = qobject_cast<const QWidget *>(watched);
    return widget && widget->window() == this;
}

bool QuickTranslateWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    if (!m_keyMonitor || !isShowing() || !isPanelEvent(watched))
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QuickTranslateKeys::Action action = QuickTranslateKeys::actionFor(*key);
    if (action == QuickTranslateKeys::Action::PassOn)
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Claimed: no shortcut of the program fires, and the press comes here next.
        event->accept();
        return true;
    }
    Action chosen;
    switch (action) {
    case QuickTranslateKeys::Action::Translate:
        chosen = m_onTranslateAction;
        break;
    case QuickTranslateKeys::Action::CopyResult:
        chosen = m_onCopyResultAction;
        break;
    case QuickTranslateKeys::Action::Swap:
        chosen = m_onSwapAction;
        break;
    case QuickTranslateKeys::Action::PassOn:
        break;
    }
    if (chosen)
        chosen();
    return true; // consumed, bound or not: the editor never sees it
}

void QuickTranslateWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        dismissQuickTranslate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuickTranslateWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        WindowLevels::sendNormalWindowsBack(this);
}

void QuickTranslateWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateShape();
}

void QuickTranslateWindow::updateShape()
{
    CardWindowShape::apply(this, cardRect(), m_translucent);
}

void QuickTranslateWindow::paintEvent(QPaintEvent *)
{
    if (!m_translucent)
        return;
    QPainter painter(this);
    CardShadow::paint(painter, QRectF(cardRect()), PopupCard::kCornerRadius);
}



