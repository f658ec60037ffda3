#pragma once

#include "CustomStoreClock.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

namespace qv {

class Preferences;

// Named whole-number counters of custom widgets: counter elements, checklists
// (one bit per item) and count actions. A counter with a "day" or "week" rule
// reads 0 in a later period than its last change. Kept in the preference
// "quorvane.custom.counters" as JSON data. Main thread only.
class CustomCounters : public QObject {
    Q_OBJECT
public:
    static constexpr int checklistItems = 30;

    // Loads the counters; data that does not decode leaves the store empty
    // (and is only replaced by the next change).
    explicit CustomCounters(Preferences& preferences, QObject* parent = nullptr);

    qint64 value(const QString& name, const QDateTime& now) const;
    // Every counter's value at the present time.
    QHash<QString, qint64> all() const;

    // "d<y>-<m>-<d>" (local date) for "day", "w<year for week>-<week>" for
    // "week" (the calendar of `localeName`, ICU form), "all" for anything else.
    static QString period(const std::optional<QString>& reset, const QDateTime& at, const QString& localeName);

    // Changes; each stores the entry with the period of now and saves. Values
    // saturate within 64 bits and never go below 0. Invalid names change nothing.
    void add(const QString& name, qint64 delta, const std::optional<QString>& reset);
    void set(const QString& name, qint64 value, const std::optional<QString>& reset);
    // Flips bit `item` (0 to 29); other items change nothing.
    void toggle(const QString& name, int item, const std::optional<QString>& reset);

    void setClock(CustomClock clock) { m_clock = std::move(clock); }
    // The calendar's locale for week periods; empty: the interface locale.
    void setLocaleName(const QString& name) { m_localeName = name; }

signals:
    void entriesChanged();

private:
    struct Entry {
        qint64 value = 0;
        QString period;
        QString reset;
    };
    QString localeName() const;
    qint64 current(const Entry& entry, const QString& period) const;
    void change(const QString& name, const std::optional<QString>& reset,
                const std::function<qint64(qint64)>& next);
    void save();

    Preferences& m_prefs;
    QMap<QString, Entry> m_entries;
    CustomClock m_clock;
    QString m_localeName;
};

} // namespace qv
