#pragma once

#include "custom/values/CustomFilters.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

namespace qv {

class Preferences;
struct CustomElement;
struct CustomWidgetDefinition;

// Named stopwatch-like timers of custom widgets. A running timer keeps only
// its start, so it goes on counting while nothing shows it and across
// restarts. Kept in the preference "quorvane.custom.timers" as JSON data
// (dates in seconds since 2001-01-01 UTC). Main thread only.
class CustomTimers : public QObject {
    Q_OBJECT
public:
    // 99:59:59, the most a timer counts.
    static constexpr double maxSeconds = CustomFilters::longestClock;

    struct Entry {
        std::optional<QDateTime> startedAt;
        double banked = 0; // seconds run before the current stretch
        bool operator==(const Entry& other) const
        {
            return startedAt == other.startedAt && banked == other.banked;
        }
    };

    // Loads the timers; data that does not decode leaves the store empty.
    explicit CustomTimers(Preferences& preferences, QObject* parent = nullptr);

    bool isRunning(const QString& name) const;
    double elapsed(const QString& name, const QDateTime& now) const;
    std::optional<Entry> entry(const QString& name) const;
    QStringList names() const { return m_entries.keys(); }

    // Starts a paused timer (a finished countdown of `minutes` starts over)
    // or pauses a running one. Invalid names change nothing.
    void toggle(const QString& name, std::optional<double> minutes, const QDateTime& now);
    // A running timer stops at exactly its length. Lengths that are not
    // finite or are below 0 change nothing.
    void stopAtEnd(const QString& name, double minutes);
    void reset(const QString& name);

    // The name a timer element keeps its time under: its own, else "timer".
    static QString nameOf(const CustomElement& element);
    // The countdown length in minutes: positive and finite, at most 99:59:59; none counts up.
    static std::optional<double> minutesOf(const CustomElement& element);
    // The length of each timer element's name, the first of a name winning.
    static QHash<QString, std::optional<double>> timerLengths(const CustomWidgetDefinition& definition);

signals:
    void entriesChanged();

private:
    void save();

    Preferences& m_prefs;
    QMap<QString, Entry> m_entries;
};

} // namespace qv
