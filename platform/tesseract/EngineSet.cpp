#include "platform/tesseract/EngineSet.h"

#include "platform/tesseract/TesseractEngine.h"

#include <vector>

EngineSet::EngineSet(Maker make, Clock clock) : m_make(std::move(make)), m_clock(std::move(clock)) {}

EngineSet::~EngineSet() = default;

TesseractEngine &EngineSet::engine(const QString &model, int slot)
{
    std::lock_guard lock(m_mutex);
    const Key key{model, slot};
    Held &held = m_engines[key];
    // Made under the lock, so two threads asking for the same key share one engine; other calls
    // wait meanwhile.
    if (!held.engine)
        held.engine = m_make(model);
    held.idleSince = m_clock();
    m_inUse.insert(key);
    return *held.engine;
}

void EngineSet::endUse()
{
    std::lock_guard lock(m_mutex);
    const auto now = m_clock();
    // Ends the use of all engines handed out so far, whichever thread took them.
    for (const Key &key : m_inUse) {
        if (auto it = m_engines.find(key); it != m_engines.end())
            it->second.idleSince = now;
    }
    m_inUse.clear();
}

int EngineSet::releaseIdle()
{
    std::vector<std::unique_ptr<TesseractEngine>> released;
    {
        std::lock_guard lock(m_mutex);
        const auto now = m_clock();
        for (auto it = m_engines.begin(); it != m_engines.end();) {
            // An engine idle since second 10 is due from second 18. isBusy() also spares one still
            // working after endUse().
            const bool due = !m_inUse.contains(it->first) &&
                             now - it->second.idleSince >= kIdleRelease && !it->second.engine->isBusy();
            if (due) {
                released.push_back(std::move(it->second.engine));
                it = m_engines.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: an engine ends its thread and frees its model as it goes.
    const int count = int(released.size());
    released.clear();
    return count;
}

void EngineSet::clear()
{
    std::map<Key, Held> ending;
    {
        std::lock_guard lock(m_mutex);
        ending.swap(m_engines);
        m_inUse.clear();
    }
    ending.clear(); // outside the lock, as in releaseIdle()
}

std::optional<std::chrono::steady_clock::time_point> EngineSet::nextRelease() const
{
    std::lock_guard lock(m_mutex);
    std::optional<std::chrono::steady_clock::time_point> next;
    for (const auto &[key, held] : m_engines) {
        if (m_inUse.contains(key))
            continue;
        // Busy engines are not left out here, so the time may already have passed while
        // releaseIdle() still keeps the engine.
        const auto due = held.idleSince + kIdleRelease;
        if (!next || due < *next)
            next = due;
    }
    return next;
}

bool EngineSet::holds(const QString &model, int slot) const
{
    std::lock_guard lock(m_mutex);
    return m_engines.contains(Key{model, slot});
}

bool EngineSet::isLoaded(const QString &model, int slot) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_engines.find(Key{model, slot});
    return it != m_engines.end() && it->second.engine->isLoaded();
}

int EngineSet::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_engines.size());
}
