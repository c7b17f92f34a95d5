/*
 * Keeps a list of positions with their times. Noting and asking both drop the expired entries
 * first, so no timer is needed, and a match leaves its entry in place for further notices.
 */
#include "windows/popup/ProgramMoves.h"

#include <algorithm>

ProgramMoves::ProgramMoves()
{
    m_clock.start();
}

void ProgramMoves::note(const QPoint &position)
{
    noteAt(position, m_clock.elapsed());
}

bool ProgramMoves::contains(const QPoint &position)
{
    return contains(position, m_clock.elapsed());
}

void ProgramMoves::noteAt(const QPoint &position, qint64 nowMs)
{
    forgetOlderThan(nowMs);
    m_entries.append(Entry{position, nowMs});
}

bool ProgramMoves::contains(const QPoint &position, qint64 nowMs)
{
    forgetOlderThan(nowMs);
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&](const Entry &entry) { return entry.position == position; });
}

void ProgramMoves::forgetOlderThan(qint64 nowMs)
{
    // An entry exactly 1000 ms old still counts.
    m_entries.removeIf([&](const Entry &entry) { return nowMs - entry.atMs > kRememberMs; });
}
