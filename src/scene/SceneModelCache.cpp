/*
 * Keeps finished models in a process-wide queue under a mutex and hands out copies. A hit does not
 * renew an entry's place.
 */
#include "scene/SceneModelCache.h"

#include <deque>
#include <mutex>

namespace qv {

namespace {
std::mutex s_lock;
std::deque<std::pair<QString, SceneModel>> s_kept;
} // namespace

SceneModel SceneModelCache::model(const QString& key, const std::function<SceneModel()>& make)
{
    {
        std::lock_guard guard(s_lock);
        for (const auto& entry : s_kept)
            if (entry.first == key)
                return entry.second;
    }
    SceneModel made = make ? make() : SceneModel {};
    std::lock_guard guard(s_lock);
    // Another thread may have composed the same key meanwhile; erasing it keeps keys unique and
    // puts this result at the newest end.
    std::erase_if(s_kept, [&](const auto& entry) { return entry.first == key; });
    s_kept.emplace_back(key, made);
    while (int(s_kept.size()) > capacity)
        s_kept.pop_front();
    return made;
}

void SceneModelCache::clear()
{
    std::lock_guard guard(s_lock);
    s_kept.clear();
}

} // namespace qv
