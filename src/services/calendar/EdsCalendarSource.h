#pragma once

#include "services/calendar/CalendarEventSource.h"

#include <memory>

namespace qv {

namespace platform {
class EdsCalendars;
}

// The desktop's calendars in Evolution Data Server. The store is opened and
// read off the main thread; until it has answered once there are no
// calendars, and its answer counts as a change, so readings are fetched again.
class EdsCalendarSource : public CalendarEventSource {
    Q_OBJECT
public:
    explicit EdsCalendarSource(QObject* parent = nullptr);
    ~EdsCalendarSource() override;

    QList<Calendar> calendars() const override { return m_calendars; }
    void fetch(const Query& query, std::function<void(QList<CalendarEventItem>)> done) override;

private:
    void takeCalendars(const QList<Calendar>& calendars);

    std::shared_ptr<platform::EdsCalendars> m_store;
    QList<Calendar> m_calendars;
};

} // namespace qv
