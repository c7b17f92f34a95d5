/*
 * Takes a copy of the shared settings services and points its engine, shortcut and update
 * callbacks at the given orchestrator.
 */
#include "shell/SettingsWiring.h"

#include "shell/AppOrchestrator.h"
#include "shell/updates/UpdateController.h"

#include <QPointer>

SettingsServices settingsServices(AppOrchestrator &orchestrator)
{
    SettingsServices services = SettingsServices::shared();
    // The callbacks may outlive the orchestrator; QPointer turns null when it is destroyed, and
    // they then do nothing or answer false.
    QPointer<AppOrchestrator> target = &orchestrator;
    services.reloadTranslationProvider = [target] {
        if (target)
            target->reloadTranslationProvider();
    };
    services.applyDragTranslateMode = [target] {
        if (target)
            target->applyDragTranslateMode();
    };
    services.canCheckForUpdates = [target] { return target && target->canCheckForUpdates(); };
    services.watchCanCheckForUpdates = [target](QObject *context, std::function<void()> onChange) {
        if (target)
            QObject::connect(target, &AppOrchestrator::canCheckForUpdatesChanged, context, std::move(onChange));
    };
    services.checkForUpdates = [target] {
        // Availability is checked again here, as it may have changed since the caller last asked.
        if (target && target->canCheckForUpdates() && target->updaterController())
            target->updaterController()->checkForUpdates();
    };
    return services;
}
