#pragma once

#include "core/OCRProvider.h"
#include "core/engines/TranslationProvider.h"

#include <QMap>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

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

    static OrchestratorServices system();
};
