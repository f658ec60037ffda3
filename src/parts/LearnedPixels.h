#pragma once

#include <QMutex>

#include <algorithm>
#include <atomic>
#include <vector>

namespace qv {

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
