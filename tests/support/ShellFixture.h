#pragma once

#include "FakeKeyGrabber.h"
#include "FakeTranslationProvider.h"
#include "shell/AppOrchestrator.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

class GlobalShortcuts;

// An orchestrator over fakes for the shell's windows and menu: hand-completed engines (one per engine made),
// shortcuts over a FakeKeyGrabber, an empty history file of its own, no popup, monitor or overlay.
class ShellFixture {
public:
    ShellFixture();
    ~ShellFixture();

    AppOrchestrator &orchestrator() { return *m_orchestrator; }
    GlobalShortcuts &shortcuts() { return *m_shortcuts; }
    // Records a success (`translated` set) or a failure in the orchestrator's history.
    void record(const QString &source, const std::optional<QString> &translated, const QString &error = {});

    std::vector<std::shared_ptr<FakeTranslationProvider>> engines;
    QStringList signalNames;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
    std::unique_ptr<AppOrchestrator> m_orchestrator;
};
