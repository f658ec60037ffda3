#pragma once

#include "liquid/LiquidRequest.h"

#include <QImage>
#include <utility>
#include <vector>

namespace qv {

// Rendered liquid backgrounds, most recently used first, bounded in count
// and bytes; the newest entry is always kept. Main thread only.
class LiquidCache {
public:
    static constexpr int maxEntries = 48;
    static constexpr qint64 maxBytes = 134'217'728;

    static LiquidCache& shared();

    // The image of an equal request, moved to the front; null on a miss.
    QImage cached(const LiquidRequest& request);
    void store(const QImage& image, const LiquidRequest& request);

    qint64 totalBytes() const;
    int count() const { return int(m_entries.size()); }
    // Drops every entry (the settings window released its previews).
    void clear() { m_entries.clear(); }

private:
    std::vector<std::pair<LiquidRequest, QImage>> m_entries;
};

} // namespace qv
