#pragma once

#include <QProcessEnvironment>

class QProcess;

// The environment of every program this one starts: ours, with the locale set to C.UTF-8. A locale the user's
// environment names but the system has not generated (LANG=en_US.UTF-8 on a minimal install, or one passed over
// ssh) makes some tools fail without a word: `apertium` then prints nothing and exits 0. C.UTF-8 is always
// there, and our children's output is read by this program, not shown as it comes. LC_ALL outranks every other
// locale variable; LANG is set too for tools that read it themselves, and LANGUAGE goes, since it outranks the
// locale for the language of messages.
namespace ChildEnvironment {

inline constexpr char kLocale[] = "C.UTF-8";

// This process' environment with the locale replaced as above.
QProcessEnvironment make();
// Gives `process` that environment. Call before start().
void apply(QProcess &process);

} // namespace ChildEnvironment
