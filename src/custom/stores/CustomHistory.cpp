/*
 * Averages recorded numbers over fixed stretches of time and keeps a limited run of them for each
 * key and span, stored as one JSON file. Recording, reading and discarding all call load() first,
 * so the file is read on first use rather than at construction. record() adds to the newest bucket
 * or opens another, drops those that have aged out, and saves at most once per interval, while
 * discard() saves at once. The dirty flag skips needless writes, and the blocked flag protects a
 * file that could be neither read nor moved.
 */
#include "CustomHistory.h"

#include "custom/values/CustomJSON.h"
#include "settings/AppPaths.h"
#include "settings/StoredFile.h"

#include <QLoggingCategory>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcCustomHistory, "quorvane.custom.history")

namespace qv {

namespace {

// The span is part of the key, so one key has up to three independent series, such as cpu|day and
// cpu|week.
QString seriesKey(const QString& key, CustomHistory::Span span)
{
    return key + QLatin1Char('|') + CustomHistory::rawValue(span);
}

// All or nothing: a single malformed series or bucket rejects the whole file, and load() then has
// it moved aside.
std::optional<QHash<QString, QList<CustomHistory::Bucket>>> decodeSeries(const QByteArray& bytes)
{
    const std::optional<CustomJSON> doc = CustomJSON::fromJSON(bytes);
    if (!doc || !doc->root().is_object())
        return std::nullopt;
    QHash<QString, QList<CustomHistory::Bucket>> out;
    for (auto it = doc->root().begin(); it != doc->root().end(); ++it) {
        if (!it->is_array())
            return std::nullopt;
        QList<CustomHistory::Bucket> buckets;
        buckets.reserve(qsizetype(it->size()));
        for (const auto& b : *it) {
            if (!b.is_object())
                return std::nullopt;
            const auto start = b.find("start");
            const auto sum = b.find("sum");
            const auto count = b.find("count");
            if (start == b.end() || sum == b.end() || count == b.end() || !start->is_number() || !sum->is_number()
                || !count->is_number_integer())
                return std::nullopt;
            CustomHistory::Bucket bucket{start->get<double>(), sum->get<double>(), 0};
            if (!std::isfinite(bucket.start) || !std::isfinite(bucket.sum))
                return std::nullopt;
            // A count above the signed range is held at the maximum, since a plain conversion
            // would turn it negative. The bucket then accepts no further samples in record().
            bucket.count = count->is_number_unsigned() && count->get<quint64>() > quint64(LLONG_MAX)
                               ? LLONG_MAX
                               : count->get<qint64>();
            buckets.append(bucket);
        }
        // Trimmed from the front, because the newest buckets stand at the end. The dropped ones
        // have been checked too, so a bad one among them still rejects the file.
        if (buckets.size() > CustomHistory::maxBuckets)
            buckets = buckets.mid(buckets.size() - CustomHistory::maxBuckets);
        out.insert(QString::fromStdString(it.key()), buckets);
    }
    return out;
}

} // namespace

// Bucket length in seconds. Together with kept() it sets the time covered: 288 times 300 is one
// day, 168 times 3600 is seven days, and 31 times 86400 is 31 days.
double CustomHistory::width(Span span)
{
    switch (span) {
    case Span::day: return 300;
    case Span::week: return 3600;
    case Span::month: return 86400;
    }
    return 300;
}

int CustomHistory::kept(Span span)
{
    switch (span) {
    case Span::day: return 288;
    case Span::week: return 168;
    case Span::month: return 31;
    }
    return 288;
}

// These words end up in the saved series keys, so changing one would leave the series already
// stored under it unreachable.
QString CustomHistory::rawValue(Span span)
{
    switch (span) {
    case Span::day: return QStringLiteral("day");
    case Span::week: return QStringLiteral("week");
    case Span::month: return QStringLiteral("month");
    }
    return QStringLiteral("day");
}

std::optional<CustomHistory::Span> CustomHistory::fromRawValue(const QString& text)
{
    for (Span s : {Span::day, Span::week, Span::month})
        if (text == rawValue(s))
            return s;
    return std::nullopt;
}

CustomHistory::CustomHistory(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_file(filePath)
{
}

QString CustomHistory::standardFile()
{
    return AppPaths::appSupportDir() + QStringLiteral("/custom-history.json");
}

void CustomHistory::load()
{
    if (m_loaded)
        return;
    // Set before reading, so a failed read is not tried again on each later call.
    m_loaded = true;
    if (m_file.isEmpty())
        return;
    const StoredFile::ReadBytes read = StoredFile::read(m_file, maxFileBytes);
    if (read.status == StoredFile::ReadStatus::Missing)
        return;
    std::optional<QHash<QString, QList<Bucket>>> series;
    // Any other status leaves the series unset and takes the same path as content that cannot be
    // decoded.
    if (read.status == StoredFile::ReadStatus::Ok)
        series = decodeSeries(read.bytes);
    if (!series) {
        // Moved aside whole, so that the next save starts a new file and loses nothing.
        if (AppPaths::quarantineUnreadable(m_file).isEmpty()) {
            // From here on save() writes nothing, so the unreadable file is not overwritten;
            // values are then kept in memory only.
            m_blocked = true;
            qCWarning(lcCustomHistory, "The value history file is unreadable and could not be moved aside; it is left as it is.");
        } else {
            qCWarning(lcCustomHistory, "The value history file was unreadable and has been moved aside.");
        }
        return;
    }
    m_series = *series;
}

void CustomHistory::record(double value, const QString& key, Span span, const QDateTime& at)
{
    if (!std::isfinite(value) || !at.isValid())
        return;
    load();
    const double w = width(span);
    // Rounds down to a whole multiple of the width since the epoch: with 300, second 1000 falls in
    // the bucket starting at 900. Day-long buckets thus begin at midnight UTC, not local midnight.
    // Flooring also places times before 1970 correctly.
    const double start = w * std::floor(double(at.toMSecsSinceEpoch()) / 1000.0 / w);
    // Creates an empty list for a new key. The reference points into the hash, so do not use it
    // after the signal below, whose slots may change the hash.
    QList<Bucket>& buckets = m_series[seriesKey(key, span)];
    if (!buckets.isEmpty() && buckets.last().start == start) {
        const double sum = buckets.last().sum + value;
        // A sample that would overflow the sum or the count is dropped, leaving the bucket's
        // average intact.
        if (!std::isfinite(sum) || buckets.last().count == LLONG_MAX)
            return;
        buckets.last().sum = sum;
        ++buckets.last().count;
    } else {
        buckets.append(Bucket{start, value, 1});
    }
    // The current bucket counts as one of those kept, hence the minus 1: for a day the oldest
    // start is 287 times 300, or 86100 seconds, before the current one.
    const double oldest = start - w * (kept(span) - 1);
    buckets.removeIf([oldest](const Bucket& b) { return b.start < oldest; });
    m_dirty = true;
    emit seriesChanged();
    // The first sample saves at once; later ones wait until saveInterval seconds have passed,
    // measured by sample times rather than by the clock.
    if (!m_savedAt.isValid() || m_savedAt.msecsTo(at) >= qint64(saveInterval * 1000)) {
        save();
        m_savedAt = at;
    }
}

QList<CustomHistory::Bucket> CustomHistory::buckets(const QString& key, Span span)
{
    load();
    return m_series.value(seriesKey(key, span));
}

// One average per bucket, oldest first when samples came in time order: sum 12 with count 3 gives
// 4. Stretches without samples have no bucket and leave no gap in the list. A count below 1, which
// a file may contain, reads as 0 instead of dividing by it.
QList<double> CustomHistory::values(const QString& key, Span span)
{
    QList<double> out;
    for (const Bucket& b : buckets(key, span))
        out.append(b.count < 1 ? 0.0 : b.sum / double(b.count));
    return out;
}

void CustomHistory::discard(const QString& prefix)
{
    load();
    // The prefix is matched against the full series key, span included: "a" removes both a|day and
    // ab|day, while "a|" removes only the series of a.
    const qsizetype removed = m_series.removeIf([&](const auto& it) { return it.key().startsWith(prefix); });
    if (removed == 0)
        return;
    m_dirty = true;
    emit seriesChanged();
    save();
    m_savedAt = customNow(m_clock);
}

void CustomHistory::save()
{
    if (!m_dirty || m_file.isEmpty() || m_blocked)
        return;
    m_dirty = false;
    nlohmann::json root = nlohmann::json::object();
    for (auto it = m_series.cbegin(); it != m_series.cend(); ++it) {
        nlohmann::json list = nlohmann::json::array();
        for (const Bucket& b : it.value())
            list.push_back({{"start", b.start}, {"sum", b.sum}, {"count", b.count}});
        root[it.key().toStdString()] = std::move(list);
    }
    QString error;
    const QByteArray bytes =
        QByteArray::fromStdString(root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!StoredFile::writeAtomic(m_file, bytes, &error))
        qCWarning(lcCustomHistory, "The value history could not be saved: %s", qPrintable(error));
}

} // namespace qv
