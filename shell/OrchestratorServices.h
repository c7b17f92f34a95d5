#pragma once

#include "async/Async.h"
#include "async/TaskHandle.h"
#include "core/engines/TranslationProvider.h"
#include "core/recognition/OCRProvider.h"
#include "platform/monitors/GlobalKeyEvent.h"
#include "platform/selection/ClipboardMark.h"

#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class GlobalShortcuts;
class HistoryDatabase;
class RequestPopup;
class ScreenGrabber;

// The parts of the desktop the orchestrator works through. `system()` gives the real ones; tests replace some.
struct OrchestratorServices {
    std::function<TranslationProviderPtr(const QString &engineName)> makeEngine;
    std::function<OCRProviderPtr()> makeRecognizer;
    std::shared_ptr<ScreenGrabber> screenGrabber;
    std::function<std::unique_ptr<HistoryDatabase>()> openHistory;
    std::function<std::shared_ptr<RequestPopup>()> makePopup;
    std::function<void(const QString &text)> copyToClipboard;
    std::function<void(const QString &signalName, const QMap<QString, QString> &parameters)> sendSignal;
    std::function<void()> showScreenRecordingPermissionPanel;
    std::function<QPointF()> pointerPosition;
    // Calls `onClick` for each left-button press outside the program's windows while the token lives.
    std::function<std::shared_ptr<void>(std::function<void()> onClick)> addLeftClickMonitor;
    // Shows the selection overlay; the completion gets the rectangle or nothing. Unset: the real overlay.
    std::function<void(std::function<void(std::optional<QRectF>)> completion)> showSelectionOverlay;

    // The text selected in the frontmost window, untrimmed, or nothing; a cancelled `task` may end the read with a
    // cancellation error.
    std::function<Async<std::optional<QString>>(const TaskHandle &task)> grabSelectedText;
    // The clipboard's state at a key press, taken as the press is seen; `pressTime`: the X server's time of the press.
    std::function<ClipboardMark(quint32 pressTime)> markClipboard;
    // The clipboard's plain text (never the primary selection) once the copy of the press marked by `pressMark`
    // reached it, else after a short bound what it holds then; nothing when it holds no text. A cancelled `task`
    // may end the wait with a cancellation error.
    std::function<Async<std::optional<QString>>(const ClipboardMark &pressMark, const TaskHandle &task)> copiedText;
    // Whether the desktop lets the program read other windows' selections; asked at every drag request.
    std::function<bool()> isAccessibilityTrusted;
    std::function<void()> showAccessibilityPermissionPanel;
    // Calls `onKeyDown` for each key press seen anywhere on the desktop while the token lives.
    std::function<std::shared_ptr<void>(std::function<void(const GlobalKeyEvent &event)> onKeyDown)> addKeyDownMonitor;
    // The steady clock of the double Ctrl+C pairing. Unset: std::chrono::steady_clock.
    std::function<std::chrono::steady_clock::time_point()> steadyClock;
    // The named global shortcuts. Unset: GlobalShortcuts::shared().
    std::function<GlobalShortcuts &()> shortcuts;
    // The tray icon's frame in global coordinates, when the tray tells it; where the quick-translate panel opens.
    std::function<std::optional<QRectF>()> trayIconFrame;

    static OrchestratorServices system();
};
