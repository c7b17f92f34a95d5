#pragma once

#include <QPoint>
#include <QStringList>

namespace bench {

// What a photographed xterm shows and how: its options, the lines the shell prints, its size and its state.
struct XtermSetup {
    QStringList arguments; // font and colours: `-fa 'DejaVu Sans Mono' -fs 11`, `-bg '#1e1e1e'`; none: the default
    QStringList lines;     // printed one per line; they may carry colour codes
    int columns = 72;
    int rows = 8;
    bool focused = true;           // the pointer inside: the cursor is a filled block, else an outline
    bool dragged = false;          // only what a drag over the text would take
    bool cursorOnLastLine = false; // the cursor right after the last line's text, as after a prompt
    QPoint selectedWord{-1, -1};   // (column, line) of a word the user double-clicked, so xterm highlights it
};

} // namespace bench
