/*
 * Joins two sources of reminders, the desktop's task lists and the reminders folder, behind one
 * store. A call that names a list or a reminder goes to the task lists if they hold that list,
 * else to the folder; a call without a list puts both results together, the desktop's first.
 * Reminder ids have the form list/uid, which is how reminder() and save() find their way. The
 * connection is made on demand in taskLists() under a lock, while watching for changes uses a
 * connection of its own on the main thread.
 */
#include "services/reminders/DesktopReminderStore.h"

#include "platform/EdsCalendars.h"
#include "platform/EdsTaskLists.h"
#include "platform/ICalendarFolder.h"
#include "platform/ICalendarTodoWriter.h"
#include "services/reminders/ReminderTodos.h"

#include <QColor>
#include <QLoggingCategory>
#include <QTimeZone>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>

// Which source answers is told only when asked (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcTaskLists, "quorvane.reminders.tasklists", QtWarningMsg)

namespace qv {

namespace {

// A VTODO as EDS hands it, inside a calendar so the shared reader takes it.
QByteArray wrappedTodo(const QByteArray& vtodo)
{
    // The line break is added only if the text lacks one, as END:VCALENDAR has to start its own
    // line.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + vtodo + (vtodo.endsWith('\n') ? "" : "\r\n") + "END:VCALENDAR\r\n";
}

// The VTODO of a calendar text, without the calendar around it.
std::optional<QByteArray> innerTodo(const QByteArray& calendar)
{
    const qsizetype begin = calendar.indexOf("BEGIN:VTODO");
    const qsizetype end = calendar.lastIndexOf("END:VTODO");
    // This covers a missing end as well: its position is then -1, below any valid begin.
    if (begin < 0 || end < begin)
        return std::nullopt;
    // 9 is the length of "END:VTODO", so the end line is included but not the break after it.
    return calendar.mid(begin, end + 9 - begin);
}

// One VTODO is at most this long; a longer one is not read.
constexpr qsizetype kMaxTodoBytes = 256 * 1024;

std::pair<QString, QString> splitID(const QString& id)
{
    // Split at the first slash, so a uid may hold more of them: "work/a/b" gives "work" and "a/b".
    // With no slash, or one in front, both parts are empty.
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return {};
    return {id.left(slash), id.mid(slash + 1)};
}

} // namespace

DesktopReminderStore::DesktopReminderStore(std::shared_ptr<FolderReminderStore> folder, Connect connect)
    : m_folder(std::move(folder))
    , m_connect(connect ? std::move(connect) : Connect([]() -> std::shared_ptr<platform::TaskListSource> { return platform::EdsTaskLists::connect(); }))
    , m_watchesEds(!connect)
{
}

DesktopReminderStore::~DesktopReminderStore() = default;

ReminderAccess DesktopReminderStore::authorization() const { return m_folder->authorization(); }

void DesktopReminderStore::requestFullAccess(std::function<void(bool granted)> granted)
{
    m_folder->requestFullAccess(std::move(granted));
}

void DesktopReminderStore::setChangeHandler(std::function<void()> changed)
{
    // The folder gets a copy, because the handler may be moved away below.
    m_folder->setChangeHandler(changed);
    if (m_watchesEds)
        watchTaskLists(std::move(changed));
}

void DesktopReminderStore::watchTaskLists(std::function<void()> changed)
{
    // The registry and the lists' views answer on the main thread.
    std::weak_ptr<bool> alive = m_alive;
    // The answer can come after this store is destroyed. m_alive dies with the store, so the weak
    // pointer is tested before any member is touched.
    platform::EdsCalendars::open([this, alive, changed](std::shared_ptr<platform::EdsCalendars> eds, QString) {
        if (!eds || alive.expired())
            return;
        m_watch = eds;
        // The handler is stored in the very object it uses. A strong pointer there would keep that
        // object alive for good; m_watch is the owner here.
        std::weak_ptr<platform::EdsCalendars> weak = eds;
        const auto follow = [weak, changed] {
            if (const auto watching = weak.lock())
                for (const QString& uid : watching->taskListUids())
                    watching->watchTasks(uid); // a list added later is watched too
            if (changed)
                changed();
        };
        eds->setChanged(follow);
        // The handler above runs on changes, so the lists that exist already are watched from
        // here.
        for (const QString& uid : eds->taskListUids())
            eds->watchTasks(uid);
    });
}

std::shared_ptr<platform::TaskListSource> DesktopReminderStore::taskLists()
{
    // Held during the connection attempt too: a second thread waits for its outcome instead of
    // starting another.
    QMutexLocker lock(&m_lock);
    if (m_eds)
        return m_eds;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // After a failed try at 12:00:00, calls up to 12:00:59 get nothing at once and the one at
    // 12:01:00 tries again. Before the first try m_lastTry is invalid, so that call goes straight
    // through.
    if (m_lastTry.isValid() && m_lastTry.secsTo(now) < 60)
        return nullptr;
    m_lastTry = now;
    m_eds = m_connect();
    qCInfo(lcTaskLists, m_eds ? "The desktop's task lists answer." : "The desktop's task lists do not answer; the reminders folder is read.");
    return m_eds;
}

bool DesktopReminderStore::usesTaskLists() { return taskLists() != nullptr; }

QList<StoredList> DesktopReminderStore::lists()
{
    QList<StoredList> out;
    if (const auto eds = taskLists()) {
        for (const platform::TaskListSource::TaskList& l : eds->lists()) {
            StoredList s;
            s.id = l.uid;
            s.title = l.title.left(platform::ICalendarDocument::maxTitleChars);
            // An empty or unknown colour leaves the list's colour unset.
            if (const QColor c(l.color); !l.color.isEmpty() && c.isValid())
                s.color = c;
            s.allowsModifications = l.writable;
            out << s;
        }
    }
    // Lists the user keeps as files stay beside the desktop's.
    for (const StoredList& l : m_folder->lists())
        if (std::none_of(out.cbegin(), out.cend(), [&l](const StoredList& o) { return o.id == l.id; }))
            out << l;
    return out;
}

bool DesktopReminderStore::inTaskLists(const QString& listID)
{
    const auto eds = taskLists();
    if (!eds)
        return false;
    // Kept in a variable so that both iterators belong to the same list.
    const auto all = eds->lists();
    return std::any_of(all.cbegin(), all.cend(), [&listID](const platform::TaskListSource::TaskList& l) { return l.uid == listID; });
}

QList<StoredReminder> DesktopReminderStore::collect(const std::optional<QString>& listID, bool wantCompleted, const QDateTime& from,
                                                    const QDateTime& to)
{
    const auto eds = taskLists();
    QList<StoredReminder> out;
    if (!eds)
        return out;
    for (const platform::TaskListSource::TaskList& l : eds->lists()) {
        if (listID && *listID != l.uid)
            continue;
        const auto todos = eds->todos(l.uid);
        // A list whose tasks cannot be read is passed over, and the others still give theirs.
        if (!todos)
            continue;
        QSet<QString> seen;
        int index = 0;
        for (const QByteArray& text : *todos) {
            // Counted before anything is skipped, so the index is the object's place in the list.
            // reminder() counts the same way and hands stored() the same number.
            ++index;
            if (text.size() > kMaxTodoBytes)
                continue;
            const auto doc = platform::ICalendarDocument::parse(wrappedTodo(text), platform::ICalendarKind::Todo, l.uid);
            for (const platform::ICalendarComponent& c : doc.components) {
                // A component with a recurrence id stands for a single occurrence of a series; the
                // series' own component is the one taken.
                if (c.recurrenceId)
                    continue;
                const bool done = ReminderTodos::isCompleted(c);
                // Completed reminders need a completion time within from and to, both ends
                // included, so a done one without a time shows up in neither query. Cancelled ones
                // are left out of the incomplete.
                if (wantCompleted ? !(done && c.completed && *c.completed >= from && *c.completed <= to)
                                  : (done || c.status == QLatin1String("CANCELLED")))
                    continue;
                StoredReminder r = ReminderTodos::stored(l.uid, c, index);
                // Within one list the first reminder with a given id wins.
                if (!seen.contains(r.id)) {
                    seen.insert(r.id);
                    out << r;
                }
            }
        }
    }
    return out;
}

QList<StoredReminder> DesktopReminderStore::incomplete(const std::optional<QString>& listID)
{
    if (listID)
        return inTaskLists(*listID) ? collect(listID, false, {}, {}) : m_folder->incomplete(listID);
    return collect(std::nullopt, false, {}, {}) + m_folder->incomplete(std::nullopt);
}

QList<StoredReminder> DesktopReminderStore::completed(const QDateTime& from, const QDateTime& to, const std::optional<QString>& listID)
{
    if (listID)
        return inTaskLists(*listID) ? collect(listID, true, from, to) : m_folder->completed(from, to, listID);
    return collect(std::nullopt, true, from, to) + m_folder->completed(from, to, std::nullopt);
}

std::optional<StoredReminder> DesktopReminderStore::reminder(const QString& id)
{
    const auto [listID, uid] = splitID(id);
    if (!inTaskLists(listID))
        return m_folder->reminder(id);
    // Not null here: inTaskLists() just found the list through this source, and m_eds is not reset
    // once set.
    const auto eds = taskLists();
    // Such a uid is not searched for, and save() refuses it in the same way.
    if (uid.isEmpty() || uid.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const auto todos = eds->todos(listID);
    if (!todos)
        return std::nullopt;
    int index = 0;
    for (const QByteArray& text : *todos) {
        ++index;
        if (text.size() > kMaxTodoBytes)
            continue;
        for (const platform::ICalendarComponent& c :
             platform::ICalendarDocument::parse(wrappedTodo(text), platform::ICalendarKind::Todo, listID).components)
            if (c.uid == uid && !c.recurrenceId)
                return ReminderTodos::stored(listID, c, index);
    }
    return std::nullopt;
}

bool DesktopReminderStore::save(const QString& id, const ReminderChange& change)
{
    const auto [listID, uid] = splitID(id);
    if (!inTaskLists(listID))
        return m_folder->save(id, change);
    const auto eds = taskLists();
    if (uid.isEmpty() || uid.startsWith(QLatin1Char('#')))
        return false;
    const auto todos = eds->todos(listID);
    if (!todos)
        return false;
    for (const QByteArray& text : *todos) {
        if (text.size() > kMaxTodoBytes)
            continue;
        const QByteArray calendar = wrappedTodo(text);
        std::optional<platform::ICalendarTime> dueBefore;
        bool found = false;
        for (const platform::ICalendarComponent& c : platform::ICalendarDocument::parse(calendar, platform::ICalendarKind::Todo, listID).components)
            if (c.uid == uid && !c.recurrenceId) {
                // The due time as it stands now is passed to writtenDue() along with the new one.
                dueBefore = c.due;
                found = true;
                break;
            }
        if (!found)
            continue;
        platform::ICalendarTodoChange edit;
        // Two levels of optional: an unset change.due leaves edit.due alone, while one that is set
        // but empty passes on an empty due time.
        if (change.due)
            edit.due = *change.due ? std::optional<platform::ICalendarTime>(ReminderTodos::writtenDue(**change.due, dueBefore)) : std::nullopt;
        edit.completed = change.completed;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Cut to whole seconds in UTC, as iCalendar times have no fractions.
        edit.stamp = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), QTimeZone::utc());
        if (change.completionDate)
            edit.completedAt = QDateTime::fromSecsSinceEpoch(change.completionDate->toSecsSinceEpoch(), QTimeZone::utc());
        const auto rewritten = platform::rewriteTodo(calendar, uid, edit);
        // The wrapper was there for the parser and the rewriter; the bare VTODO goes back. If
        // either step fails, nothing has been sent yet.
        const auto todo = rewritten ? innerTodo(*rewritten) : std::nullopt;
        if (!todo)
            return false;
        const bool written = eds->modify(listID, *todo);
        if (!written)
            qCWarning(lcTaskLists, "The desktop's task list refused a change to a reminder; it stays as it was.");
        return written;
    }
    // No readable object has this uid, so nothing was written.
    return false;
}

} // namespace qv
