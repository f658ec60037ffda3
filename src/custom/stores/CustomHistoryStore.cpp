#include "CustomHistoryStore.h"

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

QString seriesKey(const QString& key, CustomHistory::Span span)
{
    return key + QLatin1Char('|') + CustomHistory::rawValue(span);
}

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
            return std::nullopt;
        QList<CustomHistoryStore::Bucket> buckets;
        buckets.reserve(series.size());
        for (qsizetype i = 0; i < series.size(); ++i) {
            const CustomJSON::Node b = series[i];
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
            buckets.append(bucket);
        }
        if (buckets.size() > CustomHistoryStore::maxBuckets)
            buckets = buckets.mid(buckets.size() - CustomHistoryStore::maxBuckets);
        const std::string_view key = root.key(k);
        out.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), buckets);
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

void CustomHistoryStore::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_file.isEmpty())
        return;
    const StoredFile::ReadBytes read = StoredFile::read(m_file, maxFileBytes);
    if (read.status == StoredFile::ReadStatus::Missing)
        return;
    std::optional<QHash<QString, QList<Bucket>>> series;
    if (read.status == StoredFile::ReadStatus::Ok)
        series = decodeSeries(read.bytes);
    if (!series) {
        // Moved aside whole, so that the next save starts a new file and loses nothing.
        if (AppPaths::quarantineUnreadable(m_file).isEmpty()) {
            m_blocked = true;
            qCWarning(lcCustomHistory, "The value history file is unreadable and could not be moved aside; it is left as it is.");
        } else {
            qCWarning(lcCustomHistory, "The value history file was unreadable and has been moved aside.");
        }
        return;
    }
    m_series = *series;
}

void CustomHistoryStore::record(double value, const QString& key, Span span, const QDateTime& at)
{
    if (!std::isfinite(value) || !at.isValid())
        return;
    load();
    const double w = CustomHistory::bucketWidth(span);
    const double start = w * std::floor(double(at.toMSecsSinceEpoch()) / 1000.0 / w);
    QList<Bucket>& buckets = m_series[seriesKey(key, span)];
    if (!buckets.isEmpty() && buckets.last().start == start) {
        const double sum = buckets.last().sum + value;
        if (!std::isfinite(sum) || buckets.last().count == LLONG_MAX)
            return;
        buckets.last().sum = sum;
        ++buckets.last().count;
    } else {
        buckets.append(Bucket{start, value, 1});
    }
    const double oldest = start - w * (CustomHistory::bucketsKept(span) - 1);
    buckets.removeIf([oldest](const Bucket& b) { return b.start < oldest; });
    m_dirty = true;
    emit seriesChanged();
    if (!m_savedAt.isValid() || m_savedAt.msecsTo(at) >= qint64(saveInterval * 1000)) {
        save();
        m_savedAt = at;
    }
}

QList<CustomHistoryStore::Bucket> CustomHistoryStore::buckets(const QString& key, Span span)
{
    load();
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
    const qsizetype removed = m_series.removeIf([&](const auto& it) { return it.key().startsWith(prefix); });
    if (removed == 0)
        return;
    m_dirty = true;
    emit seriesChanged();
    save();
    m_savedAt = customNow(m_clock);
}

void CustomHistoryStore::save()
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
