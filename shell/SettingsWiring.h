#pragma once

#include "screens/settings/SettingsServices.h"

class AppOrchestrator;

// The settings window's services over the orchestrator: the program's shared settings, fonts and shortcuts, and
// the orchestrator's engine rebuild, drag-trigger mode, update availability (followed while the window lives) and
// user-initiated update check.
SettingsServices settingsServices(AppOrchestrator &orchestrator);
