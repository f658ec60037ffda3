/*
 * Updates, ages and serializes the per-notice records. Changes create a record on first use,
 * prune() drops old ones, and toJson() and fromJson() convert the whole map. Reading is all or
 * nothing: one malformed record rejects the document, so a caller never gets half a memory.
 */
#include "ui/notices/NoticeState.h"

#include "model/GridLayout.h"
#include "settings/JsonFile.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {


void NoticeState::noteShown(const QString& id, const QDateTime& at)
{
    Record& r = records[id];
    r.count += 1;
    r.last = at;
}

void NoticeState::noteDismissed(const QString& id)
{
    // A notice dismissed before any impression gets a record with count 0 and no last date.
    records[id].dismissed = true;
}

void NoticeState::prune(const QSet<QString>& keep, const QDateTime& now, int keepDays)
{
    // Widened before multiplying: 30 days is 2,592,000,000 ms, more than a 32-bit int holds.
    const qint64 keepMs = qint64(keepDays) * 86400 * 1000;
    for (auto it = records.begin(); it != records.end();) {
        // The limit is strict, so an impression exactly keepDays old is dropped. A record without
        // a last date survives only through keep.
        const bool kept = keep.contains(it.key()) || (it->last && it->last->msecsTo(now) < keepMs);
        it = kept ? std::next(it) : records.erase(it);
    }
}

QByteArray NoticeState::toJson() const
{
    // QMap iterates in key order and ordered_json keeps insertion order, so equal states give
    // equal bytes.
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        nlohmann::ordered_json r = nlohmann::ordered_json::object();
        r["count"] = it->count;
        if (it->last)
            r["last"] = referenceSeconds(*it->last);
        r["dismissed"] = it->dismissed;
        all[it.key().toStdString()] = std::move(r);
    }
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["records"] = std::move(all);
    return QByteArray::fromStdString(doc.dump());
}

std::optional<NoticeState> NoticeState::fromJson(const QByteArray& data)
{
    nlohmann::ordered_json doc;
    if (!JsonFile::parse(data, doc) || !doc.is_object())
        return std::nullopt;
    const auto all = doc.find("records");
    if (all == doc.end() || !all->is_object())
        return std::nullopt;
    NoticeState state;
    for (auto it = all->begin(); it != all->end(); ++it) {
        if (!it->is_object())
            return std::nullopt;
        const auto count = it->find("count");
        const auto dismissed = it->find("dismissed");
        if (count == it->end() || !count->is_number_integer() || dismissed == it->end() || !dismissed->is_boolean())
            return std::nullopt;
        // A larger unsigned value would not fit the signed count, so 9223372036854775808 is
        // refused.
        if (count->is_number_unsigned() && count->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            return std::nullopt;
        Record r;
        r.count = count->get<qint64>();
        r.dismissed = dismissed->get<bool>();
        const auto last = it->find("last");
        // A null date counts as absent, like a missing one.
        if (last != it->end() && !last->is_null()) {
            // 1e11 seconds is about 3,170 years either side of the reference date; anything beyond
            // is refused before conversion.
            if (!last->is_number() || !std::isfinite(last->get<double>()) || std::fabs(last->get<double>()) > 1e11)
                return std::nullopt;
            r.last = dateFromReferenceSeconds(last->get<double>());
        }
        state.records.insert(QString::fromStdString(it.key()), r);
    }
    return state;
}

} // namespace qv
