#pragma once

#include <QtGlobal>

// The clipboard's state at one moment, to tell later whether its contents changed: the count of change notices
// seen so far and the window that owned the clipboard.
struct ClipboardMark {
    quint64 notices = 0;
    quint32 owner = 0;
};
