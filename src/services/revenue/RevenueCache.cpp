/*
 * Keeps the cached answers bounded: each store first drops expired entries, then evicts the oldest
 * until the limit holds.
 */
#include "services/revenue/RevenueCache.h"

#include <cmath>

namespace qv {

// The absolute value lets an entry stamped in the future, as after the clock is set back, expire
// too.
double RevenueCache::age(const QDateTime& stored, const QDateTime& now)
{
    return std::abs(double(stored.msecsTo(now))) / 1000.0;
}

void RevenueCache::store(const QString& key, Value value, const QDateTime& now)
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = age(it->stored, now) >= double(maxAgeSeconds) ? m_entries.erase(it) : std::next(it);
    // Inserting before the size check lets a renewed key replace its own entry without pushing out
    // another.
    m_entries.insert(key, Entry{std::move(value), now, m_next++});
    while (m_entries.size() > maxEntries) {
        // The earliest stored goes; among equal times the one stored first.
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->stored < oldest->stored || (it->stored == oldest->stored && it->order < oldest->order))
                oldest = it;
        m_entries.erase(oldest);
    }
}

// An empty prefix matches every key and so clears the cache.
void RevenueCache::forget(const QString& prefix)
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it.key().startsWith(prefix) ? m_entries.erase(it) : std::next(it);
}

} // namespace qv
