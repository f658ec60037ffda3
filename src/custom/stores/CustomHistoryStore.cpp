/*
 * Collects numbers into time buckets for each key and span, and hands them back as averages. The
 * JSON file behind it is read on the first call that needs it, leniently: usable buckets are kept,
 * bad ones are skipped, and keys in an older form are converted on the way in. Later work happens
 * in memory, where record() limits how often the file is written and discard() writes immediately.
 * Both raise the dirty flag, without which save() does nothing, and a file that can be neither
 * read nor moved aside blocks saving.
 */
#include "CustomHistoryStore.h"

#include "custom/values/CustomJSON.h"
#include "settings/AppPaths.h"
#include "settings/StoredFile.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcCustomHistory, "quorvane.custom.history")

namespace qv {

namespace {

// Joins key and span with the same bar that currentKey() produces, so converted series are found
// by later lookups.
QString seriesKey(const QString& key, CustomHistory::Span span)
{
    return key + QLatin1Char('|') + CustomHistory::rawValue(span);
}

// A bucket as written; none for one that cannot be (a count below 1, a sum or start that is no finite number).
std::optional<CustomHistoryStore::Bucket> decodeBucket(const CustomJSON::Node& b)
{
    if (!b.isObject())
        return std::nullopt;
    const auto start = b.member("start");
    const auto sum = b.member("sum");
    const auto count = b.member("count");
    if (!start || !sum || !count || !start->isNumber() || !sum->isNumber() || !count->isInteger())
        return std::nullopt;
    CustomHistoryStore::Bucket bucket{start->number(), sum->number(), count->integer()};
    if (!std::isfinite(bucket.start) || !std::isfinite(bucket.sum))
        return std::nullopt;
    // Every bucket made by record() starts with a count of 1, so a smaller count cannot be a real
    // one and would give no average.
    if (bucket.count < 1)
        return std::nullopt;
    return bucket;
}

// Whatever of the file can be read: series that are no list and buckets that
// cannot be are left out. None only when the file is no JSON object at all.
std::optional<QHash<QString, QList<CustomHistoryStore::Bucket>>> decodeSeries(const QByteArray& bytes)
{
    const std::optional<CustomJSON> doc = CustomJSON::fromJSON(bytes);
    if (!doc || !doc->root().isObject())
        return std::nullopt;
    const CustomJSON::Node root = doc->root();
    QHash<QString, QList<CustomHistoryStore::Bucket>> out;
    for (qsizetype k = 0; k < root.size(); ++k) {
        const CustomJSON::Node series = root[k];
        if (!series.isArray())
            continue;
        // Only the newest a span keeps are read, however many the file holds.
        const qsizetype first = std::max<qsizetype>(series.size() - CustomHistoryStore::maxBuckets, 0);
        QList<CustomHistoryStore::Bucket> buckets;
        // The cut is made before decoding: with ten entries too many, reading starts at index 10.
        // A bad entry among the newest therefore shortens the result and does not bring an older
        // one back.
        for (qsizetype i = first; i < series.size(); ++i)
            if (const auto bucket = decodeBucket(series[i]))
                buckets.append(*bucket);
        // Skipping a series with nothing usable also keeps an empty one under the current key from
        // displacing a good one under the old key.
        if (buckets.isEmpty())
            continue;
        const std::string_view raw = root.key(k);
        // The length is passed along because a string view need not end in a null character.
        const QString written = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        // Two names in the file can lead to the same key. The test below makes the outcome
        // independent of their order: a name already in current form overwrites, while a converted
        // one only fills a free place.
        const QString key = CustomHistoryStore::currentKey(written);
        // A series under the current form of its key wins over one under the old form.
        if (!out.contains(key) || key == written)
            out.insert(key, buckets);
    }
    return out;
}

} // namespace

CustomHistoryStore::CustomHistoryStore(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_file(filePath)
{
}

QString CustomHistoryStore::standardFile()
{
    return AppPaths::appSupportDir() + QStringLiteral("/custom-history.json");
}

// Converting twice changes nothing, since the result has a bar after the id where the pattern
// demands a dot. Text that does not match in full is returned as it came.
QString CustomHistoryStore::currentKey(const QString& stored)
{
    // "<lower-case id>.<row>.<index>|<span>" was once written: it reads as "<ID>|<row>|<index>|<span>".
    static const QRegularExpression dotted(QStringLiteral(
        "^([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})\\.(\\d{1,6})\\.(\\d{1,6})(\\|[a-z]+)$"));
    const QRegularExpressionMatch m = dotted.match(stored);
    if (!m.hasMatch())
        return stored;
    // The fourth group already begins with its bar, so none is added before it: an id followed by
    // .2.0|day becomes the upper-case id followed by |2|0|day.
    return m.captured(1).toUpper() + QLatin1Char('|') + m.captured(2) + QLatin1Char('|') + m.captured(3) + m.captured(4);
}

void CustomHistoryStore::load()
{
    if (m_loaded)
        return;
    // Marks the attempt, not its success: whatever happens below, the file is read once per
    // object.
    m_loaded = true;
    if (m_file.isEmpty())
        return;
    const StoredFile::ReadBytes read = StoredFile::read(m_file, maxFileBytes);
    if (read.status == StoredFile::ReadStatus::Missing)
        return;
    std::optional<QHash<QString, QList<Bucket>>> series;
    if (read.status == StoredFile::ReadStatus::Ok)
        series = decodeSeries(read.bytes);
    // Reached when reading failed or the content is no JSON object; single bad entries do not lead
    // here.
    if (!series) {
        // Moved aside whole, so that the next save starts a new file and loses nothing.
        if (AppPaths::quarantineUnreadable(m_file).isEmpty()) {
            // Keeps save() from replacing a file whose content could not be preserved elsewhere.
            m_blocked = true;
            qCWarning(lcCustomHistory, "The value history file is unreadable and could not be moved aside; it is left as it is.");
        } else {
            qCWarning(lcCustomHistory, "The value history file was unreadable and has been moved aside.");
        }
        return;
    }
    // The dirty flag stays unset, so converted keys and skipped entries reach the file only with
    // the save after a later change.
    m_series = *series;
}

void CustomHistoryStore::record(double value, const QString& key, Span span, const QDateTime& at)
{
    // Rejected before anything is loaded or created: one NaN or infinity would spoil the sum of
    // its whole bucket.
    if (!std::isfinite(value) || !at.isValid())
        return;
    load();
    const double w = CustomHistory::bucketWidth(span);
    // Milliseconds become seconds, then the time is floored to a multiple of the width. With a
    // width of 3600, second 7500 gives 7200, and every sample before 10800 shares that bucket.
    const double start = w * std::floor(double(at.toMSecsSinceEpoch()) / 1000.0 / w);
    QList<Bucket>& buckets = m_series[seriesKey(key, span)];
    // Exact comparison of doubles works here because equal bucket numbers go through the same
    // calculation. Only the last bucket is looked at, which relies on samples arriving in time
    // order.
    if (!buckets.isEmpty() && buckets.last().start == start) {
        const double sum = buckets.last().sum + value;
        if (!std::isfinite(sum) || buckets.last().count == LLONG_MAX)
            return;
        buckets.last().sum = sum;
        ++buckets.last().count;
    } else {
        buckets.append(Bucket{start, value, 1});
    }
    // Measured back from this sample's bucket, which is itself one of those kept: if three are
    // kept at a width of 300 and the start is 900, the limit is 300, and 300, 600 and 900 stay.
    const double oldest = start - w * (CustomHistory::bucketsKept(span) - 1);
    buckets.removeIf([oldest](const Bucket& b) { return b.start < oldest; });
    m_dirty = true;
    emit seriesChanged();
    // Samples between two saves live only in memory, with the dirty flag set, until a later call
    // writes them.
    if (!m_savedAt.isValid() || m_savedAt.msecsTo(at) >= qint64(saveInterval * 1000)) {
        save();
        m_savedAt = at;
    }
}

QList<CustomHistoryStore::Bucket> CustomHistoryStore::buckets(const QString& key, Span span)
{
    load();
    // An unknown key gives an empty list and, unlike the index operator used in record(), adds no
    // entry to the hash.
    return m_series.value(seriesKey(key, span));
}

QList<double> CustomHistoryStore::values(const QString& key, Span span)
{
    QList<double> out;
    for (const Bucket& b : buckets(key, span))
        out.append(b.count < 1 ? 0.0 : b.sum / double(b.count));
    return out;
}

void CustomHistoryStore::discard(const QString& prefix)
{
    load();
    // One call can remove many series, as every span and every longer key starting with the prefix
    // matches.
    const qsizetype removed = m_series.removeIf([&](const auto& it) { return it.key().startsWith(prefix); });
    if (removed == 0)
        return;
    m_dirty = true;
    emit seriesChanged();
    save();
    // Restarts the interval, so a sample recorded right afterwards does not cause a second write.
    m_savedAt = customNow(m_clock);
}

void CustomHistoryStore::save()
{
    // With an empty path the store works in memory only, and the dirty flag simply stays set.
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
