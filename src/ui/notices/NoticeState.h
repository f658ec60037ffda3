#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace qv {

// The lasting memory of the notices a user has seen: per notice id, how many
// impressions were counted, when the last one was, and whether it was dismissed.
struct NoticeState {
    struct Record {
        qint64 count = 0;
        std::optional<QDateTime> last;
        bool dismissed = false;
        bool operator==(const Record& other) const
        {
            return count == other.count && dismissed == other.dismissed && last == other.last;
        }
    };

    QMap<QString, Record> records;

    bool operator==(const NoticeState&) const = default;

    // The record of `id`, or the empty one.
    Record record(const QString& id) const { return records.value(id); }

    void noteShown(const QString& id, const QDateTime& at);
    void noteDismissed(const QString& id);
    // Keeps the records of `keep`, and others whose last impression lies less
    // than `keepDays` days before `now`.
    void prune(const QSet<QString>& keep, const QDateTime& now, int keepDays);

    // The stored form: {"records": {id: {"count", "last" (seconds since
    // 2001-01-01 UTC, only when present), "dismissed"}}}, compact.
    QByteArray toJson() const;
    // None when the data is not that form (no "records", a record without
    // "count" or "dismissed", a value of the wrong type).
    static std::optional<NoticeState> fromJson(const QByteArray& data);
};

// The facts about this installation that a notice's audience and frequency
// are matched against; built fresh for every question.
struct NoticeContext {
    QString channel;
    QString version;
    QString language;
    qint64 daysInstalled = 0;
    QSet<QString> widgetKinds;
    qint64 widgetCount = 0;
    QDateTime now;
    bool updated = false;
    bool userAllows = true;
    bool testing = false;
    bool operator==(const NoticeContext&) const = default;
};

} // namespace qv
