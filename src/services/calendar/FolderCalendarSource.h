#pragma once

#include "services/calendar/CalendarEventSource.h"

#include <QSet>
#include <memory>

namespace qv {

namespace platform {
class ICalendarFolderWatcher;
}

// Calendars as .ics files in one folder, one calendar per file (its name
// without ".ics" is the calendar's id). Files are read off the main thread
// and parsed again only when they change; the folder is watched from the
// first fetch on.
class FolderCalendarSource : public CalendarEventSource {
    Q_OBJECT
public:
    explicit FolderCalendarSource(QString folder, QObject* parent = nullptr);
    ~FolderCalendarSource() override;

    QList<Calendar> calendars() const override;
    void fetch(const Query& query, std::function<void(QList<CalendarEventItem>)> done) override;

    struct Cache;

private:
    void watch();

    QString m_folder;
    std::shared_ptr<Cache> m_cache;
    QHash<QString, CalendarList> m_known; // titles and colours read so far, by id
    QSet<QString> m_refused;              // files the last read refused
    platform::ICalendarFolderWatcher* m_watcher = nullptr;
};

} // namespace qv
