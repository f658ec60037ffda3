#include "liquid/LiquidCache.h"

#include <algorithm>

namespace qv {

LiquidCache& LiquidCache::shared()
{
    static LiquidCache cache;
    return cache;
}

QImage LiquidCache::cached(const LiquidRequest& request)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const auto& entry) { return entry.first == request; });
    if (it == m_entries.end())
        return {};
    std::rotate(m_entries.begin(), it, it + 1);
    return m_entries.front().second;
}

void LiquidCache::store(const QImage& image, const LiquidRequest& request)
{
    std::erase_if(m_entries, [&](const auto& entry) { return entry.first == request; });
    // The key keeps no reference to the backdrop: the identity stands for it,
    // and a replaced desktop picture must not stay alive through the cache.
    LiquidRequest key = request;
    key.backdrop = QImage();
    m_entries.insert(m_entries.begin(), { std::move(key), image });
    if (m_entries.size() > size_t(maxEntries))
        m_entries.resize(maxEntries);
    qint64 total = totalBytes();
    while (total > maxBytes && m_entries.size() >= 2) {
        total -= m_entries.back().second.sizeInBytes();
        m_entries.pop_back();
    }
}

qint64 LiquidCache::totalBytes() const
{
    qint64 total = 0;
    for (const auto& entry : m_entries)
        total += entry.second.sizeInBytes();
    return total;
}

} // namespace qv
