#pragma once

#include <chrono>
#include <functional>
#include <optional>

// The pairing of lone Ctrl+C presses of the double Ctrl+C trigger. A press less than 0.4 s (strictly; a
// negative difference counts as less) after the press kept as the first of a pair completes the pair and
// clears it; any other press becomes the new first. Times come from a steady clock, read when the press is
// counted.
class DoubleCopyDetector {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kPairInterval{400};

    explicit DoubleCopyDetector(Clock clock = &std::chrono::steady_clock::now);

    // Counts one press; true when it completes a pair.
    bool registerPress();
    void reset() { m_last.reset(); }
    const std::optional<std::chrono::steady_clock::time_point> &lastPressTime() const { return m_last; }

private:
    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_last;
};
