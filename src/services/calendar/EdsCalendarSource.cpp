/*
 * Lists and reads calendars from the desktop's store, which the constructor opens without waiting
 * for it. A fetch takes copies of what it needs to a worker, joins the texts of each calendar into
 * one document, maps that to items and brings them back with a fresh calendar list, so fetching
 * also keeps m_calendars current. Until the store is open, fetches answer with no events.
 */
#include "services/calendar/EdsCalendarSource.h"

#include "platform/EdsCalendars.h"
#include "platform/ICalendarFolder.h"
#include "platform/OffMainThread.h"
#include "services/calendar/CalendarEventMapping.h"
#include "services/calendar/CalendarLog.h"

#include <QPointer>

namespace qv {

namespace {

// A colour that is missing or cannot be read becomes the neutral grey.
QList<CalendarEventSource::Calendar> mapped(const QList<platform::EdsCalendars::Calendar>& list)
{
    QList<CalendarEventSource::Calendar> out;
    for (const auto& c : list) {
        const QColor color = c.color.isEmpty() ? QColor() : QColor::fromString(c.color);
        out << CalendarEventSource::Calendar{
            {c.uid, c.title, color.isValid() ? color : CalendarEventItem::neutralGrey(), c.account}, c.birthdays};
    }
    return out;
}

} // namespace

EdsCalendarSource::EdsCalendarSource(QObject* parent)
    : CalendarEventSource(parent)
{
    // The source may be deleted before the store answers or reports a change, so both callbacks
    // check the guard first.
    QPointer<EdsCalendarSource> guard(this);
    platform::EdsCalendars::open([guard](std::shared_ptr<platform::EdsCalendars> store, QString why) {
        if (!guard)
            return;
        if (!store) {
            qCWarning(lcCalendar, "%s", qPrintable(why));
            return;
        }
        guard->m_store = store;
        store->setChanged([guard] {
            if (guard)
                emit guard->changed();
        });
        guard->takeCalendars(mapped(store->calendars()));
        // The calendars are known only now.
        emit guard->changed();
    });
}

EdsCalendarSource::~EdsCalendarSource() = default;

// An equal list sends no signal, so the list that comes back with a fetch stays quiet unless
// something differs.
void EdsCalendarSource::takeCalendars(const QList<Calendar>& calendars)
{
    if (calendars == m_calendars)
        return;
    m_calendars = calendars;
    emit calendarsChanged();
}

void EdsCalendarSource::fetch(const Query& query, std::function<void(QList<CalendarEventItem>)> done)
{
    struct Result {
        QList<CalendarEventItem> items;
        QList<Calendar> calendars;
    };
    // The store is not open yet, or failed to open. The empty answer is queued, because `done`
    // must run after fetch has returned.
    if (!m_store) {
        QMetaObject::invokeMethod(this, [done] { done({}); }, Qt::QueuedConnection);
        return;
    }
    // The worker gets copies, so it does not touch members that the main thread may change
    // meanwhile.
    const std::shared_ptr<platform::EdsCalendars> store = m_store;
    const QList<Calendar> known = m_calendars;
    const QString untitled = CalendarEventMapping::untitled();
    platform::runOffMainThread(
        this,
        [store, known, query, untitled] {
            Result r;
            r.calendars = mapped(store->calendars());
            for (const QString& id : query.calendarIDs) {
                const auto texts = store->events(id, query.window.start, query.window.end);
                // A calendar that gives no answer is left out; the others are still read.
                if (!texts)
                    continue;
                // One document per calendar, so a series finds its moved instances.
                platform::ICalendarDocument doc;
                doc.id = id;
                for (const Calendar& c : known)
                    if (c.info.id == id) {
                        doc.title = c.info.title;
                        doc.color = c.info.color;
                    }
                for (const QByteArray& text : *texts) {
                    auto one = platform::ICalendarDocument::parse(text, platform::ICalendarKind::Event, id);
                    for (auto& component : one.components)
                        doc.components.push_back(std::move(component));
                }
                r.items << CalendarEventMapping::events(doc, id, query.window);
            }
            r.items = CalendarEventMapping::finished(std::move(r.items), untitled);
            return r;
        },
        [done = std::move(done), ids = query.calendarIDs](EdsCalendarSource& self, Result r) {
            // Taken before `done`, so calendarsChanged goes out ahead of the events that belong to
            // the new list.
            self.takeCalendars(r.calendars);
            // A calendar read once tells of its changes from then on.
            if (self.m_store)
                for (const QString& id : ids)
                    self.m_store->watchEvents(id);
            done(std::move(r.items));
        });
}

} // namespace qv
