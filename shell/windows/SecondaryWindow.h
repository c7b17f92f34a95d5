#pragma once

// The program's four ordinary windows, each opened on request and reused while it is on screen.
enum class SecondaryWindow { Onboarding, Settings, About, History };
