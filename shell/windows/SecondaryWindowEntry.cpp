/*
 * Keeps a fixed table with one row per window kind, holding its titles, size, buttons and view
 * maker. Callers look up a row with `secondaryWindowEntry` and call its `makeView` with a context;
 * each maker takes from the context only what its view needs.
 */
#include "shell/windows/SecondaryWindowEntry.h"

#include "core/permissions/SystemPermissionChecker.h"
#include "core/settings/UiLanguage.h"
#include "screens/about/AboutView.h"
#include "screens/history/HistoryView.h"
#include "screens/onboarding/OnboardingView.h"
#include "screens/settings/SettingsView.h"
#include "shell/AppOrchestrator.h"
#include "shell/SettingsWiring.h"
#include "shell/updates/UpdateController.h"

#include <QPointer>

#include <array>

namespace {

QWidget *makeOnboardingView(const SecondaryViewContext &context)
{
    return new OnboardingView(std::make_unique<SystemPermissionChecker>(), context.finishOnboarding);
}

QWidget *makeSettingsView(const SecondaryViewContext &context)
{
    // The orchestrator is dereferenced, so it must not be null here.
    return new SettingsView(settingsServices(*context.orchestrator));
}

QWidget *makeAboutView(const SecondaryViewContext &context)
{
    // The callback is kept by the view and may run after the orchestrator is gone; the QPointer
    // then reads null and the click does nothing.
    QPointer<AppOrchestrator> orchestrator = context.orchestrator;
    return new AboutView(context.orchestrator, [orchestrator] {
        if (orchestrator && orchestrator->canCheckForUpdates())
            orchestrator->updaterController()->checkForUpdates();
    });
}

QWidget *makeHistoryView(const SecondaryViewContext &context)
{
    // `historyManager` must be set: calling an empty std::function throws.
    return new HistoryView(context.historyManager(), context.expandRecordID);
}

// The settings title is the menu command's text without its three dots.
const std::array<SecondaryWindowEntry, 4> kEntries{{
    {SecondaryWindow::Onboarding, "Quillora", "Quillora", QSize(480, 420), false, false, makeOnboardingView},
    {SecondaryWindow::Settings, "Settings", "설정", QSize(), false, false, makeSettingsView},
    {SecondaryWindow::About, "About Quillora", "Quillora 정보", QSize(300, 200), false, false, makeAboutView},
    {SecondaryWindow::History, "Translation History", "번역 히스토리", QSize(600, 500), true, true, makeHistoryView},
}};

} // namespace

QString SecondaryWindowEntry::title() const
{
    // Chosen anew at each call, so a title already given to a window does not follow a later
    // language change.
    return localized(QString::fromUtf8(englishTitle), QString::fromUtf8(koreanTitle));
}

const SecondaryWindowEntry &secondaryWindowEntry(SecondaryWindow kind)
{
    for (const SecondaryWindowEntry &entry : kEntries) {
        if (entry.kind == kind)
            return entry;
    }
    // Each kind has a row, so this only gives the function a valid reference to return.
    return kEntries.front();
}
