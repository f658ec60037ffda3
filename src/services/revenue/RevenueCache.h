#pragma once

#include "services/revenue/RevenueModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace qv {

// Recent provider answers in memory, so that redraws and tiles of one
// provider do not ask again within minutes. Never written to disk; the
// caller passes the time to every call.
class RevenueCache {
public:
    using Value = std::variant<QList<RevenueWindow>, RevenueWindow, RevenueBalance, RevenueCount>;
    static constexpr int maxEntries = 48;
    static constexpr qint64 maxAgeSeconds = 86400;

    template <typename T>
    std::optional<T> value(const QString& key, double maxAge, const QDateTime& now) const
    {
        const auto it = m_entries.constFind(key);
        if (it == m_entries.cend() || !(age(it->stored, now) < maxAge))
            return std::nullopt;
        if (const T* v = std::get_if<T>(&it->value))
            return *v;
        return std::nullopt;
    }
    void store(const QString& key, Value value, const QDateTime& now);
    void forget(const QString& prefix);
    int size() const { return int(m_entries.size()); }

private:
    struct Entry {
        Value value;
        QDateTime stored;
        quint64 order = 0;
    };
    static double age(const QDateTime& stored, const QDateTime& now);
    QHash<QString, Entry> m_entries;
    quint64 m_next = 0;
};

} // namespace qv
