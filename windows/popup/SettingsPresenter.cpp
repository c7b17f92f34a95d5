#include "windows/popup/SettingsPresenter.h"

namespace {
std::function<void()> &handler()
{
    static std::function<void()> showSettings;
    return showSettings;
}
} // namespace

void SettingsPresenter::setShowSettings(std::function<void()> showSettings)
{
    handler() = std::move(showSettings);
}

bool SettingsPresenter::isAvailable()
{
    return static_cast<bool>(handler());
}

void SettingsPresenter::showSettings()
{
    // A copy: the handler may replace itself while it runs.
    const std::function<void()> showSettings = handler();
    if (showSettings)
        showSettings();
}
