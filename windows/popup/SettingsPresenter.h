#pragma once

#include <functional>

// How windows of this layer open the settings window, which the app shell owns: the shell installs its
// showSettings here once at launch. Until then nothing is installed and nothing offers to open the settings.
class SettingsPresenter {
public:
    static void setShowSettings(std::function<void()> showSettings);
    static bool isAvailable();
    // Brings the settings window to the front (opening it when needed); does nothing when none is installed.
    static void showSettings();
};
