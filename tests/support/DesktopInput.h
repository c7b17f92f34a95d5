#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Real input and small commands for desktop tests. Input goes to the X server as a user's would (never aimed at
// a window); hold a DesktopInputLock while sending it.
namespace testsupport {

// Runs xdotool while our event loop keeps turning (so our own windows and monitors see each event as it comes);
// a failure to run it fails the test.
void xdotool(const QStringList &args);

// Lets the X server and our connection exchange what is pending.
void settle(int ms = 150);

// Runs a command (optionally writing `input` to it) while our event loop turns, and gives what it printed.
QString runCommand(const QString &program, const QStringList &args, const QByteArray &input = {});

// The clipboard's plain text as another program sees it (xclip).
QString clipboardText();

} // namespace testsupport
