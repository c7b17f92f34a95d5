#pragma once

#include <QtGlobal>

// The clipboard's state at one moment, to tell later whether its contents changed: the count of change notices
// seen so far and the window that owned the clipboard. A mark taken at a key press also holds the X server's time
// of that press, so that only a copy made at or after it counts (0: any change counts), and whether such a copy
// had arrived already when the mark was taken.
struct ClipboardMark {
    quint64 notices = 0;
    quint32 owner = 0;
    quint32 pressTime = 0;
    bool copiedAtMark = false;
};
