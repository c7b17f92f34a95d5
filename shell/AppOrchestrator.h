#pragma once

#include "core/pipeline/TranslationCoordinator.h"
#include "platform/monitors/GlobalKeyEvent.h"
#include "platform/screens/ScreenRef.h"
#include "shell/OrchestratorServices.h"
#include "shell/windows/SecondaryViewContext.h"
#include "shell/windows/SecondaryWindow.h"
#include "shell/triggers/DoubleCopyDetector.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

class DragTranslateShortcut;
class GlobalShortcuts;
class HistoryDatabase;
class HostWindow;
class QuickTranslateWindow;
class SecondaryWindows;
class RequestPopup;
class ScreenCapturer;
class SelectionOverlayWindow;
class TranslationHistoryManager;
class UpdateController;

// The program's one controller: it owns the windows, monitors and long-lived services of the shell, holds the
// request in progress and drives every screen, drag and clipboard request from its trigger to the popup, the
// history, the clipboard and the usage signal. Main thread only.
class AppOrchestrator : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    // The program-wide instance over the real desktop, made on first use and kept until exit.
    static AppOrchestrator &shared();

    explicit AppOrchestrator(OrchestratorServices services, QObject *parent = nullptr);
    ~AppOrchestrator() override;

    // Launch-time wiring: fonts, global shortcuts, the double Ctrl+C monitor, update availability.
    void setupAtLaunch();

    // When the program quits (its "Quit" command or SIGTERM/SIGINT): the request in progress ends, pending
    // history entries are saved, the history store is closed and the global shortcuts are released.
    void finishBeforeQuit();

    // The capture trigger (shortcut release or menu): nothing while an overlay is open; else the request in
    // progress ends and a new screen request begins on the next turn of the event loop.
    void startScreenTranslation();

    // The drag trigger (shortcut release or menu): the request in progress ends; without access to other windows'
    // selections the Accessibility panel is shown instead; else a drag request begins on the next turn.
    void startDragTranslation();

    // The quick-translate trigger: dismisses the panel when it is on screen, else opens it (made on first use).
    // It cancels nothing.
    void toggleQuickTranslate();
    // None before the first opening.
    QuickTranslateWindow *quickTranslateWindow() const { return m_quickTranslateWindow; }

    // The secondary windows: each brought forward while it is on screen (shown, not minimized), else made anew
    // with a new view. showHistory with an entry hands a history window on screen a new view expanding it.
    void showSettings();
    void showAbout();
    void showHistory(const std::optional<QUuid> &expandRecordID = std::nullopt);
    // The first-run wizard, unless it is on screen already or onboarding counts as done (a user with any of the
    // existing-user settings stored is marked as done here). Gives whether the wizard is on screen.
    bool showOnboardingIfNeeded();
    HostWindow *onboardingWindow() const;
    HostWindow *settingsWindow() const;
    HostWindow *aboutWindow() const;
    HostWindow *historyWindow() const;

    // Applies the drag-translate trigger mode to the "dragTranslate" shortcut: any mode but "doubleCopy" enables
    // it with exactly one action, the drag trigger; "doubleCopy" disables it. Called after every write of the mode.
    void applyDragTranslateMode();

    // The double Ctrl+C monitor: installed once at launch, whatever the mode; its filter follows the mode.
    void installDoubleCopyMonitor();
    void removeDoubleCopyMonitor();
    void handleDoubleCopyKeyDown(const GlobalKeyEvent &event);
    // Counts one lone Ctrl+C; the second one less than 0.4 s after the first starts a clipboard request, which
    // reads the copy of that press (`pressMark`: the clipboard as the press was seen).
    void registerCommandC(const ClipboardMark &pressMark = {});

    // The drag and clipboard requests, run as `task` (the processing task): the selected text or the clipboard's
    // plain text, without the white space around it, is translated into a popup at the pointer; without text, a
    // failed popup says so.
    void translateSelectedText(const TaskHandle &task);
    void translateClipboardText(const TaskHandle &task, const ClipboardMark &pressMark = {});

    // A 1 x 1 rectangle at the pointer in the coordinates of the current screen (else the primary, else the first
    // screen); nothing when there is no screen at all.
    std::optional<QRectF> mouseLocationOnCurrentScreen() const;

    // Gives both coordinators a newly made engine from the engine setting.
    void reloadTranslationProvider();

    // Ends the request in progress: its task, the coordinator's task and state, the click monitor and the popup.
    void cancelCurrentTranslation();

    // The screen request: permission, overlay on the screen under the pointer, then handleSelectionResult.
    void beginScreenCapture();
    void handleSelectionResult(const std::optional<QRectF> &rect);

    // Follows the coordinator's states into `popup` until the request ends, then records its outcome: the usage
    // signal, the history entry and the automatic copy for a success, the history entry for a failure. A
    // cancelled task or a replaced listener ends the follow-up silently.
    void followTranslationState(const TaskHandle &task, const std::shared_ptr<RequestPopup> &popup,
                                const QString &eventName, const QMap<QString, QString> &parameters,
                                const std::optional<QString> &sourceText, const QRectF &selectionRect);

    void installClickOutsideMonitor(const std::shared_ptr<RequestPopup> &popup);
    void removeClickMonitor();
    void dismissPopupIfClickedOutside(const std::weak_ptr<RequestPopup> &popup);

    // The history keeper, made over the store on first use.
    TranslationHistoryManager *historyManager();
    HistoryDatabase *modelContainer() const { return m_modelContainer.get(); }

    TranslationCoordinator *coordinator() const { return m_coordinator; }
    ScreenCapturer *capturer() const { return m_capturer; }
    UpdateController *updaterController() const { return m_updaterController; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }

    bool isOverlayOpen() const { return m_overlayOpen; }
    SelectionOverlayWindow *overlayWindow() const;
    const std::shared_ptr<RequestPopup> &popupWindow() const { return m_popupWindow; }
    const std::optional<ScreenRef> &currentScreen() const { return m_currentScreen; }
    const TaskHandle &processingTask() const { return m_processingTask; }
    bool hasClickMonitor() const { return bool(m_clickMonitor); }
    bool hasDoubleCopyMonitor() const { return bool(m_doubleCopyMonitor); }
    const std::optional<std::chrono::steady_clock::time_point> &lastCmdCTime() const
    {
        return m_doubleCopy.lastPressTime();
    }

    const OrchestratorServices &services() const { return m_services; }
    // The named global shortcuts the orchestrator registers its actions with.
    GlobalShortcuts &shortcuts();

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void popupWindowChanged();
    void currentScreenChanged();
    void processingTaskChanged();
    void clickMonitorChanged();
    void overlayWindowChanged();
    void doubleCopyMonitorChanged();
    void lastCmdCTimeChanged();
    void quickTranslateWindowChanged();
    void secondaryWindowChanged(SecondaryWindow kind);
    // A request reached its end: completed, failed, idle, or cancelled silently (for tests and benchmarks).
    void requestFinished();

private:
    void translateSelection(const TaskHandle &task, const QRectF &rect);
    void beginTextRequest();
    void translateTextAtPointer(const TaskHandle &task, const std::optional<QString> &text, const QString &trigger,
                                const QString &noTextMessage);
    void applyLanguagesFromSettings();
    SecondaryViewContext viewContext();
    std::shared_ptr<RequestPopup> popupForRequest();

    void setPopupWindow(std::shared_ptr<RequestPopup> popup);
    void setCurrentScreen(const std::optional<ScreenRef> &screen);
    void setProcessingTask(const TaskHandle &task);
    void setClickMonitor(std::shared_ptr<void> token);
    void setDoubleCopyMonitor(std::shared_ptr<void> token);
    void setOverlayOpen(bool open, SelectionOverlayWindow *window);
    void setCanCheckForUpdates(bool canCheck);

    OrchestratorServices m_services;

    QPointer<SelectionOverlayWindow> m_overlayWindow;
    bool m_overlayOpen = false;
    bool m_overlayStarting = false; // a screen request waits for the permission answer
    std::shared_ptr<RequestPopup> m_popupWindow;
    ScreenCapturer *m_capturer = nullptr;
    std::optional<ScreenRef> m_currentScreen;
    std::unique_ptr<HistoryDatabase> m_modelContainer;
    TranslationHistoryManager *m_historyManager = nullptr;
    UpdateController *m_updaterController = nullptr;
    bool m_canCheckForUpdates = false;
    TaskHandle m_processingTask;
    TranslationCoordinator *m_coordinator = nullptr;
    std::shared_ptr<void> m_clickMonitor;
    std::shared_ptr<void> m_doubleCopyMonitor;
    DoubleCopyDetector m_doubleCopy;
    std::unique_ptr<DragTranslateShortcut> m_dragTranslateShortcut;
    QuickTranslateWindow *m_quickTranslateWindow = nullptr; // owned
    SecondaryWindows *m_windows = nullptr;                   // child
};
