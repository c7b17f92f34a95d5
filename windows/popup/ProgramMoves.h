#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPoint>

// The positions the program itself gave a window lately. X11 reports a window's moves asynchronously, so the
// notice of a move the program made can arrive after the program has finished making it; such a late notice
// names a position listed here and is not the user's doing.
class ProgramMoves {
public:
    static constexpr qint64 kRememberMs = 1000;

    ProgramMoves();
    void note(const QPoint &position);
    // Whether the program set this position within the last second.
    bool contains(const QPoint &position);
    // The same at a given time on the internal clock (milliseconds since creation), for tests.
    bool contains(const QPoint &position, qint64 nowMs);
    void noteAt(const QPoint &position, qint64 nowMs);

private:
    struct Entry {
        QPoint position;
        qint64 atMs;
    };
    void forgetOlderThan(qint64 nowMs);

    QElapsedTimer m_clock;
    QList<Entry> m_entries;
};
