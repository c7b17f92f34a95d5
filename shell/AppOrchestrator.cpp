#include "shell/AppOrchestrator.h"

#include "core/capture/ScreenCapturer.h"
#include "core/fonts/FontManager.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "core/settings/UiLanguage.h"
#include "platform/log/Log.h"
#include "platform/screens/Screens.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "shell/PointerAnchor.h"
#include "shell/OnboardingCheck.h"
#include "shell/RequestPopup.h"
#include "shell/triggers/DoubleCopyFilter.h"
#include "shell/triggers/DragTranslateShortcut.h"
#include "shell/updates/UpdateController.h"
#include "shell/windows/HostWindow.h"
#include "shell/windows/SecondaryWindows.h"
#include "windows/overlay/SelectionOverlayView.h"
#include "windows/overlay/SelectionOverlayWindow.h"
#include "windows/popup/PopupResizeGrip.h"
#include "windows/popup/SettingsPresenter.h"
#include "windows/popup/TranslationPopupView.h"
#include "windows/popup/TranslationPopupWindow.h"
#include "windows/quicktranslate/QuickTranslateView.h"
#include "windows/quicktranslate/QuickTranslateWindow.h"

#include <QMetaObject>

namespace {

// "auto" becomes nullopt, which the coordinator receives in place of a fixed source language.
std::optional<Language> sourceLanguageFromCode(const QString &code)
{
    if (code == QLatin1String("auto"))
        return std::nullopt;
    return Language::fromIdentifier(code);
}

// The fallback is the steady clock because it never runs backwards when the system time is
// changed, so the gap between two presses stays true.
DoubleCopyDetector::Clock clockOf(const OrchestratorServices &services)
{
    if (services.steadyClock)
        return services.steadyClock;
    return [] { return std::chrono::steady_clock::now(); };
}

QString noClipboardTextMessage()
{
    return localized(QStringLiteral("No text in clipboard. Please copy text first."),
                     QStringLiteral("클립보드에 텍스트가 없습니다. 먼저 텍스트를 복사해주세요."));
}

} // namespace

// The instance is made on first use and never deleted, so its destructor does not run at exit;
// closing work belongs in finishBeforeQuit().
AppOrchestrator &AppOrchestrator::shared()
{
    static AppOrchestrator *instance = new AppOrchestrator(OrchestratorServices::system());
    return *instance;
}

// m_doubleCopy takes its clock from the member m_services, as the parameter has been moved from by
// then. m_services must therefore stay declared before m_doubleCopy in the class.
AppOrchestrator::AppOrchestrator(OrchestratorServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_doubleCopy(clockOf(m_services))
{
    m_capturer = new ScreenCapturer(m_services.screenGrabber, this);
    // If the store cannot be opened, the history falls back to one in memory, so the program still
    // starts and records entries.
    m_modelContainer = m_services.openHistory ? m_services.openHistory() : HistoryDatabase::open();
    if (!m_modelContainer)
        m_modelContainer = HistoryDatabase::openInMemory();
    m_updaterController = new UpdateController(QStringLiteral(QUILLORA_VERSION), this);

    AppSettings &settings = AppSettings::shared();
    // The recognizer and engine factories are called without a check, so the services must supply
    // them; hooks such as openHistory may be left empty.
    m_coordinator = new TranslationCoordinator(m_services.makeRecognizer(),
                                               m_services.makeEngine(settings.translationProviderName()),
                                               Language::fromIdentifier(settings.targetLanguageCode()), this);
    m_windows = new SecondaryWindows(this);
    connect(m_windows, &SecondaryWindows::windowChanged, this, &AppOrchestrator::secondaryWindowChanged);
}

AppOrchestrator::~AppOrchestrator()
{
    // This window is made without a parent, so Qt's object tree does not delete it as it does the
    // objects created with `this`.
    delete m_quickTranslateWindow;
}

SelectionOverlayWindow *AppOrchestrator::overlayWindow() const
{
    return m_overlayWindow;
}

void AppOrchestrator::setupAtLaunch()
{
    // The shipped fonts, the catalogue and the user's fonts are registered and read when a window first needs them
    // (the popup, the quick panel, the settings' font section), not at start.
    FontManager::shared()->loadWhenFirstNeeded();

    GlobalShortcuts &globalShortcuts = shortcuts();
    for (const ShortcutName *name : {&translateShortcutName(), &dragTranslateShortcutName(), &quickTranslateShortcutName()})
        globalShortcuts.registerName(*name);
    globalShortcuts.onKeyUp(translateShortcutName().name(), this, [this] { startScreenTranslation(); });
    applyDragTranslateMode();
    installDoubleCopyMonitor();
    globalShortcuts.onKeyUp(quickTranslateShortcutName().name(), this, [this] { toggleQuickTranslate(); });
    // The popup's "Open Settings" opens the settings window from now on.
    SettingsPresenter::setShowSettings([this] { showSettings(); });

    // Update availability: the current value once the event loop turns, then every change.
    connect(m_updaterController, &UpdateController::canCheckForUpdatesChanged, this,
            [this](bool canCheck) { setCanCheckForUpdates(canCheck); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { setCanCheckForUpdates(m_updaterController->canCheckForUpdates()); }, Qt::QueuedConnection);
}

void AppOrchestrator::finishBeforeQuit()
{
    // Cancelling comes first, so that a running request's listener finds its task cancelled and
    // records nothing while the history is being closed.
    cancelCurrentTranslation();
    // Entries whose save failed earlier are written now if the store takes them; then the store is closed, so
    // that its journal is folded back into it.
    if (m_historyManager)
        m_historyManager->saveHistory();
    // The manager goes before the container because it works on the container's main context.
    // Clearing the pointer lets historyManager() build a new one if something still asks for it.
    delete m_historyManager;
    m_historyManager = nullptr;
    m_modelContainer.reset();
    shortcuts().pause();
    qCInfo(lcApp) << "The history is closed and the shortcuts are released.";
}

void AppOrchestrator::startScreenTranslation()
{
    // A screen request already on its way to its overlay (the permission answer comes later) counts as open:
    // two triggers in one turn would open two overlays, one of them keeping the input grab.
    if (m_overlayOpen || m_overlayStarting)
        return;
    m_overlayStarting = true;
    cancelCurrentTranslation();
    // The capture begins in a later event-loop turn, after the shortcut's handler has returned.
    // m_overlayStarting covers the time until the permission answer arrives.
    QMetaObject::invokeMethod(this, [this] { beginScreenCapture(); }, Qt::QueuedConnection);
}

void AppOrchestrator::startDragTranslation()
{
    // The earlier request ends and its popup closes even when the permission check below stops
    // this one. A missing check counts as permission not given.
    cancelCurrentTranslation();
    if (!m_services.isAccessibilityTrusted || !m_services.isAccessibilityTrusted()) {
        if (m_services.showAccessibilityPermissionPanel)
            m_services.showAccessibilityPermissionPanel();
        return;
    }
    // The task is stored before the work is queued, so a newer trigger can cancel it while it
    // still waits; translateSelectedText() then ends at its first check.
    const TaskHandle task = TaskHandle::create();
    setProcessingTask(task);
    QMetaObject::invokeMethod(this, [this, task] { translateSelectedText(task); }, Qt::QueuedConnection);
}

void AppOrchestrator::toggleQuickTranslate()
{
    if (m_quickTranslateWindow && m_quickTranslateWindow->isShowing()) {
        m_quickTranslateWindow->dismissQuickTranslate();
        return;
    }
    // The window is made on first use and then reused, so the services are handed over only once.
    if (!m_quickTranslateWindow) {
        QuickTranslateServices services;
        services.makeEngine = m_services.makeEngine;
        services.makeRecognizer = m_services.makeRecognizer;
        // The history is passed as a function, not a pointer, because the manager is made on
        // demand and deleted in finishBeforeQuit().
        services.historyManager = [this] { return historyManager(); };
        services.sendSignal = m_services.sendSignal;
        services.copyToClipboard = m_services.copyToClipboard;
        services.trayIconFrame = m_services.trayIconFrame;
        m_quickTranslateWindow = new QuickTranslateWindow(std::move(services));
        Q_EMIT quickTranslateWindowChanged();
    }
    m_quickTranslateWindow->openQuickTranslate();
}

SecondaryViewContext AppOrchestrator::viewContext()
{
    SecondaryViewContext context;
    context.orchestrator = this;
    context.historyManager = [this] { return historyManager(); };
    return context;
}

void AppOrchestrator::showSettings()
{
    m_windows->show(SecondaryWindow::Settings, viewContext());
}

void AppOrchestrator::showAbout()
{
    m_windows->show(SecondaryWindow::About, viewContext());
}

void AppOrchestrator::showHistory(const std::optional<QUuid> &expandRecordID)
{
    SecondaryViewContext context = viewContext();
    context.expandRecordID = expandRecordID;
    // Without a chosen entry, a history window already on screen keeps its content and is only
    // brought forward.
    if (m_windows->isShowing(SecondaryWindow::History)) {
        // A chosen entry: the window on screen shows a new list with that entry expanded.
        if (expandRecordID)
            m_windows->replaceContent(SecondaryWindow::History, context);
        m_windows->window(SecondaryWindow::History)->bringForward();
        return;
    }
    m_windows->show(SecondaryWindow::History, context);
}

// Returns true when the wizard is on screen, whether it was already there or is opened by this
// call, and false only when onboarding is not needed.
bool AppOrchestrator::showOnboardingIfNeeded()
{
    if (m_windows->isShowing(SecondaryWindow::Onboarding))
        return true;
    if (!OnboardingCheck::isNeeded())
        return false;
    SecondaryViewContext context = viewContext();
    // The callback is kept by the wizard's content, so it holds a guarded pointer and does nothing
    // once the windows object is gone.
    QPointer<SecondaryWindows> windows = m_windows;
    context.finishOnboarding = [windows] {
        if (!windows)
            return;
        if (HostWindow *window = windows->window(SecondaryWindow::Onboarding))
            window->close();
    };
    m_windows->show(SecondaryWindow::Onboarding, context);
    return true;
}

HostWindow *AppOrchestrator::onboardingWindow() const
{
    return m_windows->window(SecondaryWindow::Onboarding);
}

HostWindow *AppOrchestrator::settingsWindow() const
{
    return m_windows->window(SecondaryWindow::Settings);
}

HostWindow *AppOrchestrator::aboutWindow() const
{
    return m_windows->window(SecondaryWindow::About);
}

HostWindow *AppOrchestrator::historyWindow() const
{
    return m_windows->window(SecondaryWindow::History);
}

GlobalShortcuts &AppOrchestrator::shortcuts()
{
    return m_services.shortcuts ? m_services.shortcuts() : GlobalShortcuts::shared();
}

void AppOrchestrator::applyDragTranslateMode()
{
    // The helper is made on the first call only; later calls just apply the mode that the settings
    // hold now.
    if (!m_dragTranslateShortcut)
        m_dragTranslateShortcut =
            std::make_unique<DragTranslateShortcut>(shortcuts(), this, [this] { startDragTranslation(); });
    m_dragTranslateShortcut->apply(AppSettings::shared().dragTranslateMode());
}

void AppOrchestrator::installDoubleCopyMonitor()
{
    // Removing the old monitor first keeps two from running side by side, where one key press
    // would be counted twice and pass for a double copy. It also forgets a half-finished pair.
    removeDoubleCopyMonitor();
    if (!m_services.addKeyDownMonitor)
        return;
    QPointer<AppOrchestrator> self = this;
    setDoubleCopyMonitor(m_services.addKeyDownMonitor([self](const GlobalKeyEvent &event) {
        if (self)
            self->handleDoubleCopyKeyDown(event);
    }));
}

void AppOrchestrator::removeDoubleCopyMonitor()
{
    setDoubleCopyMonitor(nullptr);
    // A press from before the removal must not pair with one made after a new monitor is
    // installed. The signal is sent only if there was a press to forget.
    if (m_doubleCopy.lastPressTime()) {
        m_doubleCopy.reset();
        Q_EMIT lastCmdCTimeChanged();
    }
}

void AppOrchestrator::handleDoubleCopyKeyDown(const GlobalKeyEvent &event)
{
    if (!isDoubleCopyPress(AppSettings::shared().dragTranslateMode(), event))
        return;
    // The clipboard as it is while the press is being seen: the copy this press makes comes after it.
    const ClipboardMark mark = m_services.markClipboard ? m_services.markClipboard(event.serverTime) : ClipboardMark{};
    QMetaObject::invokeMethod(this, [this, mark] { registerCommandC(mark); }, Qt::QueuedConnection);
}

void AppOrchestrator::registerCommandC(const ClipboardMark &pressMark)
{
    const bool paired = m_doubleCopy.registerPress();
    Q_EMIT lastCmdCTimeChanged();
    if (!paired)
        return;
    cancelCurrentTranslation();
    const TaskHandle task = TaskHandle::create();
    setProcessingTask(task);
    QMetaObject::invokeMethod(this, [this, task, pressMark] { translateClipboardText(task, pressMark); },
                              Qt::QueuedConnection);
}

// Must run before translateTextAtPointer(), which places the popup by m_currentScreen. A pointer
// that lies on no screen falls back to the primary one, and nullopt remains if there is none.
void AppOrchestrator::beginTextRequest()
{
    applyLanguagesFromSettings();
    std::optional<ScreenRef> screen = Screens::at(m_services.pointerPosition());
    if (!screen)
        screen = Screens::primary();
    setCurrentScreen(screen);
}

void AppOrchestrator::translateSelectedText(const TaskHandle &task)
{
    // A request cancelled while it waited in the queue still reports its end, so those who wait
    // for requestFinished are not left hanging.
    if (task.isCancelled()) {
        Q_EMIT requestFinished();
        return;
    }
    beginTextRequest();
    // Without a way to read the selection, the request takes the same path as an empty selection
    // and shows that message.
    if (!m_services.grabSelectedText) {
        translateTextAtPointer(task, std::nullopt, QStringLiteral("shortcut"), TranslationCoordinator::noTextSelectedMessage());
        return;
    }
    QPointer<AppOrchestrator> self = this;
    m_services.grabSelectedText(task).then(this, [self, task](Result<std::optional<QString>> text) {
        if (!self)
            return;
        // A newer request began while the selection was read: it owns the coordinator and the popup now.
        if (task.isCancelled() || (!text && text.error().isCancellation())) {
            Q_EMIT self->requestFinished();
            return;
        }
        // A read that failed for a reason other than cancellation is treated as no text, so the
        // user sees the "no text" message instead of nothing.
        self->translateTextAtPointer(task, text ? text.value() : std::nullopt, QStringLiteral("shortcut"),
                                     TranslationCoordinator::noTextSelectedMessage());
    });
}

void AppOrchestrator::translateClipboardText(const TaskHandle &task, const ClipboardMark &pressMark)
{
    if (task.isCancelled()) {
        Q_EMIT requestFinished();
        return;
    }
    beginTextRequest();
    if (!m_services.copiedText) {
        translateTextAtPointer(task, std::nullopt, QStringLiteral("doubleCopy"), noClipboardTextMessage());
        return;
    }
    QPointer<AppOrchestrator> self = this;
    m_services.copiedText(pressMark, task).then(this, [self, task](Result<std::optional<QString>> text) {
        if (!self)
            return;
        // A newer request began while the copy was awaited: it owns the coordinator and the popup now.
        if (task.isCancelled() || (!text && text.error().isCancellation())) {
            Q_EMIT self->requestFinished();
            return;
        }
        self->translateTextAtPointer(task, text ? text.value() : std::nullopt, QStringLiteral("doubleCopy"),
                                     noClipboardTextMessage());
    });
}

void AppOrchestrator::translateTextAtPointer(const TaskHandle &task, const std::optional<QString> &text,
                                             const QString &trigger, const QString &noTextMessage)
{
    const std::optional<QRectF> anchor = mouseLocationOnCurrentScreen();
    if (!anchor) {
        qCWarning(lcApp).noquote() << "No screen to show the translation on; the" << trigger << "request ends.";
        Q_EMIT requestFinished();
        return;
    }
    // White space around the text is no part of it: a selection that ends in a line break would show a blank line
    // in the popup and reach the clipboard and the history. Line breaks inside it stay.
    const QString request = text ? text->trimmed() : QString();
    if (request.isEmpty()) {
        const std::shared_ptr<RequestPopup> popup = m_services.makePopup();
        setPopupWindow(popup);
        popup->showPopup(TranslationState::failed(noTextMessage), m_currentScreen, *anchor);
        installClickOutsideMonitor(popup);
        Q_EMIT requestFinished();
        return;
    }
    const std::shared_ptr<RequestPopup> popup = popupForRequest();
    popup->showPopup(TranslationState::translating(), m_currentScreen, *anchor);
    m_coordinator->translateText(request);
    followTranslationState(task, popup, QStringLiteral("dragTranslationCompleted"),
                           {{QStringLiteral("trigger"), trigger}}, request, *anchor);
}

std::optional<QRectF> AppOrchestrator::mouseLocationOnCurrentScreen() const
{
    return pointerAnchor(m_services.pointerPosition(), m_currentScreen, Screens::primary(), Screens::all());
}

void AppOrchestrator::reloadTranslationProvider()
{
    const QString name = AppSettings::shared().translationProviderName();
    // The coordinator and the quick-translate window hold separate engines, so both must be told;
    // a window not made yet has nothing to refresh.
    m_coordinator->setTranslationProvider(m_services.makeEngine(name));
    if (m_quickTranslateWindow)
        m_quickTranslateWindow->refreshTranslationProvider();
}

// Made on first use and owned by this object; callers must not keep the pointer past
// finishBeforeQuit(). A caller after that gets a manager on an in-memory store instead of the
// closed one.
TranslationHistoryManager *AppOrchestrator::historyManager()
{
    if (!m_modelContainer) // only after finishBeforeQuit
        m_modelContainer = HistoryDatabase::openInMemory();
    if (!m_historyManager)
        m_historyManager = new TranslationHistoryManager(m_modelContainer->mainContext(), this);
    return m_historyManager;
}

// Order matters: both tasks are cancelled before the state turns idle, so a listener that hears of
// the idle state sees its task cancelled and leaves the popup alone. Letting go of the popup at
// the end makes popupForRequest() create a new one for the next request.
void AppOrchestrator::cancelCurrentTranslation()
{
    if (m_processingTask) {
        m_processingTask.cancel();
        setProcessingTask(TaskHandle());
    }
    if (m_coordinator->currentTask()) {
        m_coordinator->currentTask().cancel();
        m_coordinator->setCurrentTask(TaskHandle());
    }
    m_coordinator->setState(TranslationState::idle());
    removeClickMonitor();
    if (m_popupWindow) {
        m_popupWindow->closePopup();
        setPopupWindow(nullptr);
    }
}

void AppOrchestrator::beginScreenCapture()
{
    QPointer<AppOrchestrator> self = this;
    m_capturer->hasScreenRecordingPermission().then(this, [self](Result<bool> allowed) {
        if (!self)
            return;
        // Cleared before the answer is looked at, since a refusal would otherwise block every
        // later screen request.
        self->m_overlayStarting = false;
        // A failed permission query is handled like a refusal.
        if (!allowed || !allowed.value()) {
            if (self->m_services.showScreenRecordingPermissionPanel)
                self->m_services.showScreenRecordingPermissionPanel();
            return;
        }
        const QPointF pointer = self->m_services.pointerPosition();
        std::optional<ScreenRef> screen = Screens::at(pointer);
        if (!screen)
            screen = Screens::primary();
        self->setCurrentScreen(screen);

        auto completion = [self](std::optional<QRectF> rect) {
            if (self)
                self->handleSelectionResult(rect);
        };
        // The user drags now: recognition gets ready meanwhile.
        if (const OCRProviderPtr &recognizer = self->m_coordinator->ocrProvider())
            recognizer->warmUp();
        if (self->m_services.showSelectionOverlay) {
            // Marked open before the hook runs, because the hook may call the completion at once.
            // In the other order, handleSelectionResult() would clear the flag first and this line
            // would then leave it set for good.
            self->setOverlayOpen(true, nullptr);
            self->m_services.showSelectionOverlay(completion);
            return;
        }
        auto *overlay = new SelectionOverlayWindow();
        // The window has no parent and frees itself when it closes.
        overlay->setAttribute(Qt::WA_DeleteOnClose);
        self->setOverlayOpen(true, overlay);
        overlay->showSelectionOverlay(completion);
    });
}

void AppOrchestrator::handleSelectionResult(const std::optional<QRectF> &rect)
{
    // Done for a cancelled selection too, as startScreenTranslation() refuses new requests while
    // the overlay counts as open.
    setOverlayOpen(false, nullptr);
    if (!rect)
        return;
    const TaskHandle task = TaskHandle::create();
    setProcessingTask(task);
    const QRectF selection = *rect;
    // The translation waits for the next turn, so the overlay's callback returns before the popup
    // appears and the capture starts.
    QMetaObject::invokeMethod(
        this, [this, task, selection] { translateSelection(task, selection); }, Qt::QueuedConnection);
}

void AppOrchestrator::applyLanguagesFromSettings()
{
    const AppSettings &settings = AppSettings::shared();
    m_coordinator->setSourceLanguage(sourceLanguageFromCode(settings.sourceLanguageCode()));
    m_coordinator->setTargetLanguage(Language::fromIdentifier(settings.targetLanguageCode()));
}

// Returns the popup still held, or makes and stores one. The triggers run
// cancelCurrentTranslation() first, which lets go of the old popup, so a new request normally gets
// its own.
std::shared_ptr<RequestPopup> AppOrchestrator::popupForRequest()
{
    if (!m_popupWindow)
        setPopupWindow(m_services.makePopup());
    return m_popupWindow;
}

void AppOrchestrator::translateSelection(const TaskHandle &task, const QRectF &rect)
{
    if (task.isCancelled()) {
        Q_EMIT requestFinished();
        return;
    }
    applyLanguagesFromSettings();
    const std::shared_ptr<RequestPopup> popup = popupForRequest();
    // One copy of the screen serves both the popup and the capture, so the two agree on where the
    // rectangle lies.
    const std::optional<ScreenRef> screen = m_currentScreen;
    popup->showPopup(TranslationState::recognizing(), screen, rect);

    // The continuation shares ownership of the popup, so it outlives a newer request that drops it
    // from m_popupWindow.
    m_capturer->captureRegion(rect, screen).then(this, [this, task, popup, rect](Result<QImage> image) {
        // A newer request may have started while the capture ran: it owns the coordinator now.
        if (task.isCancelled() || (!image && image.error().isCancellation())) {
            Q_EMIT requestFinished();
            return;
        }
        // The popup gets the readable message, while the log gets the technical description,
        // passed through redacted().
        if (!image) {
            const QString message = captureErrorMessage(image.error().localizedDescription());
            qCWarning(lcCapture).noquote() << "capture failed:" << redacted(lcCapture, image.error().debugDescription());
            popup->updatePopup(TranslationState::failed(message), m_currentScreen, rect);
            installClickOutsideMonitor(popup);
            Q_EMIT requestFinished();
            return;
        }
        m_coordinator->translateImage(image.value(), AppSettings::shared().ocrTextPreprocessing());
        followTranslationState(task, popup, QStringLiteral("translationCompleted"), {}, std::nullopt, rect);
    });
}

// Follows the coordinator's states for one request. The listener returns true to go on hearing
// states and false to stop, and each path that stops while this object lives sends
// requestFinished. A null sourceText means the text is not known beforehand, as for a screen
// capture; it is used only when recording a failure.
void AppOrchestrator::followTranslationState(const TaskHandle &task, const std::shared_ptr<RequestPopup> &popup,
                                             const QString &eventName, const QMap<QString, QString> &parameters,
                                             const std::optional<QString> &sourceText, const QRectF &selectionRect)
{
    TranslationCoordinator::StateStream stream;
    m_coordinator->attachStateContinuation(stream.continuation());
    QPointer<AppOrchestrator> self = this;
    stream.listen(
        this,
        [self, task, popup, eventName, parameters, sourceText, selectionRect](const TranslationState &state) {
            if (!self)
                return false;
            // Checked before the popup is touched, so states that now belong to a newer request do
            // not appear in the old one.
            if (task.isCancelled()) {
                Q_EMIT self->requestFinished();
                return false;
            }
            popup->updatePopup(state, self->m_currentScreen, selectionRect);
            TranslationCoordinator *coordinator = self->m_coordinator;
            switch (state.kind()) {
            case TranslationState::Kind::Recognizing:
            case TranslationState::Kind::Translating:
                return true;
            case TranslationState::Kind::Completed: {
                const TranslationResult &result = state.result();
                // The captured map is const inside the lambda, so the engine's name is added to a
                // copy.
                QMap<QString, QString> signalParameters = parameters;
                signalParameters.insert(QStringLiteral("engine"), coordinator->translationProvider()->name());
                if (self->m_services.sendSignal)
                    self->m_services.sendSignal(eventName, signalParameters);
                // The source language is recorded only if the result carries one; the target is
                // the one set on the coordinator.
                self->historyManager()->recordTranslationSuccess(
                    result.sourceText, result.translatedText,
                    result.sourceLanguage ? std::optional<QString>(result.sourceLanguage->minimalIdentifier())
                                          : std::nullopt,
                    coordinator->targetLanguage().minimalIdentifier());
                if (AppSettings::shared().autoCopyToClipboard()) {
                    if (self->m_services.copyToClipboard)
                        self->m_services.copyToClipboard(result.translatedText);
                    popup->setAutoCopied(true);
                    // The flag was set after the first update, so the same state is sent again for
                    // the popup to take it into account.
                    popup->updatePopup(state, self->m_currentScreen, selectionRect);
                }
                self->installClickOutsideMonitor(popup);
                Q_EMIT self->requestFinished();
                return false;
            }
            case TranslationState::Kind::Failed:
                // For text requests the original text is stored with the failure; for screen
                // requests it is nullopt.
                self->historyManager()->recordTranslationFailure(sourceText, state.message(),
                                                                 coordinator->targetLanguage().minimalIdentifier());
                self->installClickOutsideMonitor(popup);
                Q_EMIT self->requestFinished();
                return false;
            // An idle state ends the request without a history entry or a click monitor.
            case TranslationState::Kind::Idle:
                Q_EMIT self->requestFinished();
                return false;
            }
            return false;
        },
        [self] {
            // A newer listener replaced this one: the request ends without effects.
            if (self)
                Q_EMIT self->requestFinished();
        });
}

// Called once a request has a result or an error to show, so a click elsewhere does not close the
// popup while work is running. The monitor holds the popup weakly and so does not keep it alive.
void AppOrchestrator::installClickOutsideMonitor(const std::shared_ptr<RequestPopup> &popup)
{
    removeClickMonitor();
    if (!m_services.addLeftClickMonitor)
        return;
    std::weak_ptr<RequestPopup> weakPopup = popup;
    QPointer<AppOrchestrator> self = this;
    setClickMonitor(m_services.addLeftClickMonitor([self, weakPopup] {
        if (!self)
            return;
        // The check is queued because it may release the monitor, which should not happen inside
        // that monitor's own callback. The object is tested again when the queued call runs.
        QMetaObject::invokeMethod(
            self.data(),
            [self, weakPopup] {
                if (self)
                    self->dismissPopupIfClickedOutside(weakPopup);
            },
            Qt::QueuedConnection);
    }));
}

void AppOrchestrator::removeClickMonitor()
{
    // setClickMonitor() signals on each call, so this test avoids a change signal when no monitor
    // is installed.
    if (m_clickMonitor)
        setClickMonitor(nullptr);
}

void AppOrchestrator::dismissPopupIfClickedOutside(const std::weak_ptr<RequestPopup> &weakPopup)
{
    const std::shared_ptr<RequestPopup> popup = weakPopup.lock();
    // The popup may have been freed or hidden between the click and this queued call.
    if (!popup || !popup->isPopupVisible())
        return;
    if (Screens::frameContains(popup->popupFrame(), m_services.pointerPosition()))
        return;
    // The popup is closed but stays in m_popupWindow until it is replaced or
    // cancelCurrentTranslation() lets go of it.
    popup->closePopup();
    removeClickMonitor();
}

void AppOrchestrator::setPopupWindow(std::shared_ptr<RequestPopup> popup)
{
    if (popup == m_popupWindow)
        return;
    // The new value is stored before the signal, so a slot that reads it back gets the new popup;
    // the other setters keep the same order.
    m_popupWindow = std::move(popup);
    Q_EMIT popupWindowChanged();
}

void AppOrchestrator::setCurrentScreen(const std::optional<ScreenRef> &screen)
{
    if (screen == m_currentScreen)
        return;
    m_currentScreen = screen;
    Q_EMIT currentScreenChanged();
}

void AppOrchestrator::setProcessingTask(const TaskHandle &task)
{
    // Handles are compared so that setting the same task again sends no signal.
    if (task == m_processingTask)
        return;
    m_processingTask = task;
    Q_EMIT processingTaskChanged();
}

void AppOrchestrator::setClickMonitor(std::shared_ptr<void> token)
{
    // The token stands for the running monitor: replacing it, or passing nullptr, gives up this
    // object's hold on the old one. There is no equality test, so each call signals.
    m_clickMonitor = std::move(token);
    Q_EMIT clickMonitorChanged();
}

void AppOrchestrator::setDoubleCopyMonitor(std::shared_ptr<void> token)
{
    m_doubleCopyMonitor = std::move(token);
    Q_EMIT doubleCopyMonitorChanged();
}

void AppOrchestrator::setOverlayOpen(bool open, SelectionOverlayWindow *window)
{
    // Both values are compared because an overlay shown through the services hook is open with a
    // null window; the pointer alone does not tell whether one is open.
    if (open == m_overlayOpen && window == m_overlayWindow)
        return;
    m_overlayOpen = open;
    m_overlayWindow = window;
    Q_EMIT overlayWindowChanged();
}

void AppOrchestrator::setCanCheckForUpdates(bool canCheck)
{
    // At launch the queued first value and a change signal may bring the same answer; only a real
    // change is passed on.
    if (canCheck == m_canCheckForUpdates)
        return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged();
}
