#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

namespace testsupport {

// Runs the event loop until `done` holds or `timeoutMs` passes; returns whether it held.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000);

// Runs the event loop for pending queued calls (a few turns).
void processEvents(int turns = 3);

// Sets or clears the interface-language preference.
void setAppLanguage(const QString &code);
void clearAppLanguage();

// True inside scripts/desktop-session.sh (X server, session bus, Secret Service).
bool inDesktopSession();

} // namespace testsupport
