#pragma once

#include "services/calendar/CalendarEventSource.h"

#include <QSet>
#include <atomic>
#include <memory>

namespace qv {

namespace platform {
class ICalendarFolderWatcher;
}

// Calendars as .ics files in one folder, one calendar per file (its name
// without ".ics" is the calendar's id). Files are read off the main thread
// and parsed again only when they change; the folder is watched from the
// first fetch on. A reading of the folder runs within one budget (instances
// and CPU time, see ICalendarBudget): what fits is shown, and the reading
// notes what it left out. Readings still running when the source goes, or
// when the program quits, are cancelled.
class FolderCalendarSource : public CalendarEventSource {
    Q_OBJECT
public:
    explicit FolderCalendarSource(QString folder, QObject* parent = nullptr);
    ~FolderCalendarSource() override;

    QList<Calendar> calendars() const override;
    void fetch(const Query& query, std::function<void(QList<CalendarEventItem>)> done) override;

    struct Cache;

    // What the last finished reading left out.
    struct ReadingNote {
        int unexpanded = 0; // events or series not (fully) expanded
        int unread = 0;     // files the budget did not reach or could not pay for
        bool operator==(const ReadingNote&) const = default;
    };
    ReadingNote lastReading() const { return m_note; }
    // Budgets of later readings (tests).
    void setBudgetForTesting(qint64 instances, qint64 cpuMs)
    {
        m_budgetInstances = instances;
        m_budgetCpuMs = cpuMs;
    }

private:
    void watch();

    QString m_folder;
    std::shared_ptr<Cache> m_cache;
    QHash<QString, CalendarList> m_known; // titles and colours read so far, by id
    QSet<QString> m_refused;              // files the last read refused
    platform::ICalendarFolderWatcher* m_watcher = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
    ReadingNote m_note;
    qint64 m_budgetInstances;
    qint64 m_budgetCpuMs;
};

} // namespace qv
