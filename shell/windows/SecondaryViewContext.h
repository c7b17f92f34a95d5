#pragma once

#include <QUuid>

#include <functional>
#include <optional>

class AppOrchestrator;
class TranslationHistoryManager;

// What a secondary window's view may be made with.
struct SecondaryViewContext {
    // The orchestrator that opens the window (engine rebuilds, update checks and their availability).
    AppOrchestrator *orchestrator = nullptr;
    // The orchestrator's history keeper (made on first use); for the history window.
    std::function<TranslationHistoryManager *()> historyManager;
    // The history entry to show expanded; none for the whole list.
    std::optional<QUuid> expandRecordID;
    // Closes the onboarding window; the wizard runs it when the user finishes.
    std::function<void()> finishOnboarding;
};
