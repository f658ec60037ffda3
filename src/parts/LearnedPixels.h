#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstring>
#include <functional>
#include <mutex>
#include <type_traits>
#include <vector>

class QRectF;

namespace qv {

// A drawing as the pixels it left where it was painted: what lay under each
// device pixel before and what lay there after. Painted again at the same
// device placement over the same pixels, Qt's fills give those very pixels
// again, so they are copied in place of the painting (an antialiased shape
// costs Qt far more than a copy of its pixels).
// Only on a raster, unshared picture of premultiplied 32-bit pixels, opacity
// 1, blending over, an upright transform, clipped to whole device pixels (or
// not at all); painted in bands, each band learns and copies its own rows.
// Shared by the threads that paint (Qt's pool paints a tile's picture on any
// of its threads); the drawing itself is painted outside the lock.
class LearnedPixels {
public:
    // When a drawing is first learned: at its first paint (one that comes
    // back for sure, a dial's face), or at its second (one that may never
    // come back, a bar at a load's height: most are painted once, and a
    // first sight costs only its key).
    enum class Learns { atFirstPaint, atSecondPaint };

    explicit LearnedPixels(size_t capacity, Learns learns = Learns::atFirstPaint)
        : m_capacity(capacity)
        , m_learns(learns)
    {
        m_entries.reserve(capacity);
        m_hashes.reserve(capacity);
    }

    // Paints `draw`, which inks nothing beyond `reach` (painter coordinates),
    // or lays what it left when it was last painted over the same pixels.
    // `key` names everything the drawing depends on but the device transform
    // and the render hints, which are added here. False where the painter's
    // pixels cannot be read and written as they are, or a drawing first seen
    // is not learned yet (nothing is painted then: the caller paints in place).
    bool paint(QPainter& p, const QByteArray& key, const QRectF& reach, const std::function<void()>& draw);

    // How many paints were laid from learned pixels (tests, benchmarks).
    int copies() const;
    // Forgets everything learned (tests).
    void clear();

private:
    struct Entry {
        quint64 used = 0; // when it was last found or learned
        QByteArray key;
        QTransform device;
        QPainter::RenderHints hints;
        QRect pixels; // the device pixels the drawing may ink
        QImage before, after; // over `pixels`
        QRegion learned; // the pixels of `pixels` both hold
    };
    size_t m_capacity;
    Learns m_learns;
    mutable std::mutex m_mutex;
    std::bitset<16384> m_seen; // a bit for each key seen, cleared when a sixteenth are marked
    size_t m_marked = 0;
    std::vector<Entry> m_entries; // in place: found by hash, the least recently used one made over
    std::vector<size_t> m_hashes; // the entries' hashes, side by side for the search
    quint64 m_uses = 0;
    int m_copies = 0;
};

// A key of plain values: their bytes one after another.
template <typename... T>
QByteArray learnedKey(const T&... values)
{
    static_assert((std::is_trivially_copyable_v<T> && ...));
    QByteArray key(qsizetype((sizeof(T) + ... + 0)), Qt::Uninitialized);
    char* at = key.data();
    ((std::memcpy(at, &values, sizeof(T)), at += sizeof(T)), ...);
    return key;
}

// The last few drawings learned as the pixels they left on clear pixels,
// newest first, each found again by its `same`. Shared by the threads that
// paint; the caller holds `lock` around finding and putting.
template <typename T>
class RecentLearned {
public:
    explicit RecentLearned(size_t capacity)
        : m_capacity(capacity)
    {
    }

    QMutex lock;

    // The one alike `wanted`, or none.
    T* find(const T& wanted)
    {
        const auto at = std::find_if(m_list.begin(), m_list.end(), [&](const T& k) { return k.same(wanted); });
        return at == m_list.end() ? nullptr : &*at;
    }
    // The same, made the newest.
    T* bringForward(const T& wanted)
    {
        const auto at = std::find_if(m_list.begin(), m_list.end(), [&](const T& k) { return k.same(wanted); });
        if (at == m_list.end())
            return nullptr;
        std::rotate(m_list.begin(), at, at + 1);
        return &m_list.front();
    }
    // `made` as the newest, in place of one alike; the oldest goes past the capacity.
    void put(T made)
    {
        const auto at = std::find_if(m_list.begin(), m_list.end(), [&](const T& k) { return k.same(made); });
        if (at != m_list.end())
            m_list.erase(at);
        m_list.insert(m_list.begin(), std::move(made));
        if (m_list.size() > m_capacity)
            m_list.pop_back();
    }
    void clear() { m_list.clear(); }

    // Paints laid from learned pixels (tests, benchmarks).
    void wrote() { ++m_writes; }
    int writes() const { return m_writes.load(); }

private:
    size_t m_capacity;
    std::vector<T> m_list;
    std::atomic<int> m_writes{0};
};

} // namespace qv
