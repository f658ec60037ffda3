#include "CustomAIDesigner.h"

#include "custom/builder/CustomAIDressing.h"

#include <QHash>
#include <mutex>

namespace qv::CustomAIDesigner {

namespace lookCacheStore {

// Trimmed wish → look id, or "" for none. A plain mutex, so the thread
// checker follows it.
struct LookCache {
    std::mutex mutex;
    QHash<QString, QString> entries;
};

LookCache& lookCache()
{
    static LookCache cache;
    return cache;
}

} // namespace lookCacheStore

using namespace lookCacheStore;

std::optional<QString> namedLook(const QString& wish)
{
    const QString key = wish.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    LookCache& cache = lookCache();
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.entries.constFind(key);
        if (it != cache.entries.constEnd())
            return it->isEmpty() ? std::nullopt : std::optional<QString>(*it);
    }
    // Searched outside the lock; two callers that miss may both store the same answer.
    const std::optional<QString> id = CustomAIDressing::lookID(key);
    std::lock_guard lock(cache.mutex);
    // Keyed by any wish text: bounded, cleared when full.
    if (cache.entries.size() >= lookCacheLimit)
        cache.entries.clear();
    cache.entries.insert(key, id.value_or(QString()));
    return id;
}

int lookCacheCount()
{
    std::lock_guard lock(lookCache().mutex);
    return int(lookCache().entries.size());
}

void clearLookCache()
{
    std::lock_guard lock(lookCache().mutex);
    lookCache().entries.clear();
}

} // namespace qv::CustomAIDesigner
