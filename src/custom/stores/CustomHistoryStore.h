#pragma once

#include "CustomStoreClock.h"
#include "custom/document/CustomHistory.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace qv {

// The store of the long value series of custom widget elements that chart a
// day, a week or a month (the spans of CustomHistory): one sum and count per time bucket, kept in "custom-history.json" in
// the data folder. Saved at most every 120 s while values come in, at once
// after a discard, and by the application once more at quit. Buckets that
// cannot be (a count below 1, a sum that is no finite number) are left out as
// the file is read; a file that is no JSON object is moved aside and the store
// starts empty. Main thread only.
class CustomHistoryStore : public QObject {
    Q_OBJECT
public:
    using Span = CustomHistory::Span;

    struct Bucket {
        double start = 0; // seconds since 1970, a multiple of the span's width
        double sum = 0;
        qint64 count = 0;
        bool operator==(const Bucket&) const = default;
    };

    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
    static constexpr double saveInterval = 120;
    // The most buckets any span keeps; a loaded series is cut to its newest this many.
    static constexpr int maxBuckets = 288;

    // A store over the given file; an empty path keeps the series in memory only.
    explicit CustomHistoryStore(const QString& filePath, QObject* parent = nullptr);

    // "custom-history.json" in the data folder.
    static QString standardFile();

    // Adds a value to the key's series of the span; values that are not
    // finite (or would make the bucket's sum so) change nothing.
    void record(double value, const QString& key, Span span, const QDateTime& at);
    // One average per bucket, oldest first.
    QList<double> values(const QString& key, Span span);
    QList<Bucket> buckets(const QString& key, Span span);
    // Removes every series whose key ("<key>|<span>") begins with `prefix`;
    // saves at once when one went.
    void discard(const QString& prefix);
    // The key a series stored under `stored` ("<key>|<span>") is kept under now.
    static QString currentKey(const QString& stored);
    // Writes the file when something changed since the last save.
    void save();

    void setClock(CustomClock clock) { m_clock = std::move(clock); }
    QString filePath() const { return m_file; }

signals:
    void seriesChanged();

private:
    void load();

    QString m_file;
    QHash<QString, QList<Bucket>> m_series;
    bool m_loaded = false;
    bool m_dirty = false;
    // An unreadable file that could not be moved aside is never overwritten.
    bool m_blocked = false;
    QDateTime m_savedAt; // invalid: never saved in this run
    CustomClock m_clock;
};

} // namespace qv
