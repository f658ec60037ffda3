/*
 * Puts off the choice between the desktop's store and the folder until calendars are first asked
 * for, and stands in for whichever is chosen. Until then calendars() answers an empty list and
 * fetch queues its question. choose() makes the backend, passes its signals on, sends the queued
 * questions and reports a change, so that earlier empty lists are read again.
 */
#include "services/calendar/CalendarSources.h"

#include "platform/AccountSettings.h"
#include "services/calendar/CalendarEventSource.h"
#include "services/calendar/EdsCalendarSource.h"
#include "platform/EdsSources.h"
#include "services/calendar/FolderCalendarSource.h"
#include "settings/AppPaths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace qv {

namespace {

// Hands everything to the backend once the bus has said which one it is.
class ApplicationCalendarSource : public CalendarEventSource {
public:
    ApplicationCalendarSource() = default;

    QList<Calendar> calendars() const override
    {
        // Listing has to start the choice too: a caller that sees no calendars may have nothing to
        // fetch, and would then never get a backend.
        const_cast<ApplicationCalendarSource*>(this)->start();
        return m_backend ? m_backend->calendars() : QList<Calendar>();
    }

    void fetch(const Query& query, std::function<void(QList<CalendarEventItem>)> done) override
    {
        start();
        if (!m_backend) {
            m_waiting.append({query, std::move(done)});
            return;
        }
        m_backend->fetch(query, std::move(done));
    }

private:
    // Asked on first use only: a desktop without a calendar tile asks the bus nothing.
    void start()
    {
        if (m_started)
            return;
        // Set first, because choose(false) below runs within this call and its change signal can
        // lead back here.
        m_started = true;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            choose(false);
            return;
        }
        // The source registry runs where the desktop keeps its calendars in EDS.
        platform::eds::namesLater(bus, this, [this](platform::eds::Names names) {
            // A running registry that has no calendars still falls back to the folder.
            choose(names.sourcesRunning && !names.calendars.isEmpty());
        });
    }

    void choose(bool eds)
    {
        if (m_backend)
            return;
        m_backend = makeBackend(eds);
        m_backend->setParent(this);
        connect(m_backend, &CalendarEventSource::changed, this, &CalendarEventSource::changed);
        connect(m_backend, &CalendarEventSource::calendarsChanged, this, &CalendarEventSource::calendarsChanged);
        // Emptied before the questions are sent, so each one goes to the backend once.
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto& [query, done] : waiting)
            m_backend->fetch(query, done);
        // The calendars are known only now.
        emit changed();
    }

    static CalendarEventSource* makeBackend(bool eds);

    CalendarEventSource* m_backend = nullptr;
    bool m_started = false;
    // Filled only while there is no backend; choose() empties it.
    QList<std::pair<Query, std::function<void(QList<CalendarEventItem>)>>> m_waiting;
};

CalendarEventSource* ApplicationCalendarSource::makeBackend(bool eds)
{
    if (eds)
        return new EdsCalendarSource;
    return new FolderCalendarSource(CalendarSources::folderPath());
}

} // namespace

QString CalendarSources::folderPath() { return AppPaths::appSupportDir() + QStringLiteral("/calendars"); }

CalendarEventSource* CalendarSources::forApplication() { return new ApplicationCalendarSource; }

void CalendarSources::openAccountSettings() { platform::AccountSettings::open(); }

} // namespace qv
