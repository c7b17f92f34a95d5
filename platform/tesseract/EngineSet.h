#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

class TesseractEngine;

// The recognizer's engines: a few per model (slots 0, 1, ...), each made on first use and released once it has
// been idle for `kIdleRelease`, which gives its memory back at the price of loading it again for a later request
// (the recognizer warms up again while the user selects the next region). Safe to use from several threads.
class EngineSet {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Maker = std::function<std::unique_ptr<TesseractEngine>(const QString &model)>;

    static constexpr std::chrono::seconds kIdleRelease{8};

    explicit EngineSet(Maker make, Clock clock = std::chrono::steady_clock::now);
    ~EngineSet();
    EngineSet(const EngineSet &) = delete;
    EngineSet &operator=(const EngineSet &) = delete;

    // The engine of `model` in `slot`, made when there is none; it counts as in use until `endUse()`.
    TesseractEngine &engine(const QString &model, int slot = 0);
    // The engines handed out since the last call are idle from now on.
    void endUse();

    // Releases every engine idle for at least kIdleRelease and not working; how many were released.
    int releaseIdle();
    // When the next engine not in use becomes due for release; nothing when there is none.
    std::optional<std::chrono::steady_clock::time_point> nextRelease() const;

    // Ends every engine (each finishes the job it is on first).
    void clear();

    bool holds(const QString &model, int slot) const;
    // Whether the engine is there and its model loaded.
    bool isLoaded(const QString &model, int slot) const;
    int size() const;

private:
    using Key = std::pair<QString, int>;
    struct Held {
        std::unique_ptr<TesseractEngine> engine;
        std::chrono::steady_clock::time_point idleSince;
    };

    Maker m_make;
    Clock m_clock;
    mutable std::mutex m_mutex;
    std::map<Key, Held> m_engines;
    std::set<Key> m_inUse;
};
