/*
 * Pairs presses by remembering at most one earlier press time.
 */
#include "shell/triggers/DoubleCopyDetector.h"

DoubleCopyDetector::DoubleCopyDetector(Clock clock) : m_clock(std::move(clock)) {}

bool DoubleCopyDetector::registerPress()
{
    const auto now = m_clock();
    if (m_last && now - *m_last < kPairInterval) {
        // Presses at 0, 300 and 600 ms give one pair; the third starts anew.
        m_last.reset();
        return true;
    }
    m_last = now;
    return false;
}
