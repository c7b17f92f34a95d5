#pragma once

#include "platform/monitors/GlobalKeyEvent.h"

#include <QString>

// Whether a key press seen on the desktop counts as a lone Ctrl+C of the double Ctrl+C trigger: the trigger
// mode is exactly "doubleCopy"; of Shift, Ctrl, Alt and Meta only Ctrl is held (the locks do not matter); the
// key is the one in the C position, whatever character the layout gives it; and the focus is not in one of
// this program's windows.
bool isDoubleCopyPress(const QString &dragTranslateMode, const GlobalKeyEvent &event);
