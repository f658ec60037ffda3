/*
 * Fetches reminders for each filter, publishes them as readings and writes edits back to the
 * store. A request runs from refreshIfStale() through the access check in beginFetch() to
 * performFetch(), whose store calls run on a single worker thread; fetchFinished() then takes the
 * answer on the main thread. m_book holds the bookkeeping of a filter (last use, last fetch,
 * generation) and m_readings what is shown for it, and both are touched on the main thread only.
 * Generation numbers let late answers be dropped. Edits go through write(), which checks the
 * stored reminder before saving, while applyEdit() patches the readings without a fetch.
 */
#include "services/reminders/RemindersService.h"

#include "services/FilterReadings.h"
#include "services/reminders/DesktopReminderStore.h"
#include "services/reminders/FolderReminderStore.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace qv {

// Warnings and above are logged by default, so the info messages below appear only when the
// category is enabled.
Q_LOGGING_CATEGORY(lcReminders, "quorvane.reminders", QtWarningMsg)

size_t qHash(const RemindersService::Filter& filter, size_t seed)
{
    // Whether a list is chosen is hashed apart from its id, because a filter for all lists and one
    // with an empty id mean different things to performFetch().
    seed = qHashMulti(seed, filter.listID.has_value(), filter.includeCompleted);
    return filter.listID ? qHash(*filter.listID, seed) : seed;
}

// What the worker hands back in one piece. With listMissing set, items stays empty but lists is
// filled, so the available lists can still be published.
struct RemindersService::FetchAnswer {
    QList<StoredList> lists;
    bool listMissing = false;
    QList<ReminderItem> items;
};

namespace {

QString unavailableListText()
{
    return L(QStringLiteral("reminders.list.unavailable"), QStringLiteral("Choose an available list in this widget\u2019s settings."));
}

QHash<QString, StoredList> byID(const QList<StoredList>& lists)
{
    QHash<QString, StoredList> out;
    for (const StoredList& l : lists)
        out.insert(l.id, l);
    return out;
}

bool hasList(const QList<StoredList>& lists, const QString& id)
{
    return std::any_of(lists.begin(), lists.end(), [&](const StoredList& l) { return l.id == id; });
}

// What a write found on the worker thread.
struct WriteAnswer {
    // Set only when the write succeeded; failure has a meaning only while this is empty.
    std::optional<ReminderFields> fields;
    ReminderFailure failure = ReminderFailure::save;
    bool refetch = false; // the store reads otherwise than the tile showed
};

// Runs as one job on the worker: read, compare, save, read again. No other store call of this
// service can come between these steps.
WriteAnswer writeInStore(ReminderStore& store, const QString& id, const ReminderFields& expected,
                         const ReminderFields& target, const ReminderChange& change)
{
    const auto current = store.reminder(id);
    if (!current || !current->addressable || !current->listID)
        return {std::nullopt, ReminderFailure::unavailable, false};
    const QList<StoredList> lists = store.lists();
    const auto list = std::find_if(lists.begin(), lists.end(), [&](const StoredList& l) { return l.id == *current->listID; });
    if (list == lists.end() || !list->allowsModifications)
        return {std::nullopt, ReminderFailure::unavailable, false};
    // Changed anywhere since the tile read it, if only its modification time:
    // nothing is written over it.
    if (current->fields != expected)
        return {std::nullopt, ReminderFailure::changed, true};
    if (!store.save(id, change))
        return {std::nullopt, ReminderFailure::save, false};
    // The save gives the reminder a new modification time, so the fields are read back and
    // returned for the caller to hold from now on.
    const auto saved = store.reminder(id);
    // Only the completed flag is compared, because other values may come back in another form:
    // FolderReminderStore cuts a completion time of 12:00:00.750 to 12:00:00.
    if (!saved || saved->fields.completed != target.completed)
        return {std::nullopt, ReminderFailure::changed, true};
    return {saved->fields, ReminderFailure::save, false};
}

} // namespace

RemindersService::RemindersService(std::shared_ptr<ReminderStore> store, Preferences* preferences,
                                   std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_preferences(preferences)
    , m_clock(std::move(clock))
{
    // One store call at a time, in the order asked.
    m_worker.setMaxThreadCount(1);
    // The idle worker thread ends after 30 seconds and is started again by the next job.
    m_worker.setExpiryTimeout(30000);
    QPointer<RemindersService> guard(this);
    m_store->setChangeHandler([guard] {
        // Queued, so the refresh runs on the service's thread and not inside the store's callback.
        // The guard is tested again because the service may be gone by the time the call is
        // delivered.
        if (guard)
            QMetaObject::invokeMethod(guard, [guard] { if (guard) guard->forceRefreshAll(); }, Qt::QueuedConnection);
    });
}

RemindersService::~RemindersService()
{
    // Waits for running and queued jobs. Their answers are still posted, but the guard in
    // offMain() is null by then and they are dropped.
    m_worker.waitForDone();
}

RemindersService& RemindersService::shared()
{
    // The desktop's task lists when EDS answers, the reminders folder otherwise.
    static RemindersService* service = new RemindersService(
        std::make_shared<DesktopReminderStore>(
            std::make_shared<FolderReminderStore>(FolderReminderStore::defaultFolder(), &Preferences::standard())),
        &Preferences::standard());
    return *service;
}

// Runs work on the worker and done on the main thread. work must hold copies or shared pointers
// and not touch the service; done may use the service, since it is called only while that exists.
template <typename Work, typename Done>
void RemindersService::offMain(Work work, Done done)
{
    QPointer<RemindersService> guard(this);
    m_worker.start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

QDateTime RemindersService::currentTime() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

QColor RemindersService::noListColor() { return QColor::fromRgbF(0.6f, 0.6f, 0.6f, 1.0f); }

RemindersService::State RemindersService::state(const Filter& filter) const
{
    const auto it = m_readings.constFind(filter);
    return it == m_readings.constEnd() ? State{} : it->state;
}

std::optional<QList<ReminderItem>> RemindersService::lastGood(const Filter& filter) const
{
    const auto it = m_readings.constFind(filter);
    return it == m_readings.constEnd() ? std::nullopt : it->lastGood;
}

std::optional<QDateTime> RemindersService::lastUsed(const Filter& filter) const
{
    const auto it = m_book.constFind(filter);
    return it == m_book.constEnd() ? std::nullopt : std::optional<QDateTime>(it->lastUsed);
}

bool RemindersService::isFetching(const Filter& filter) const
{
    const auto it = m_book.constFind(filter);
    return it != m_book.constEnd() && it->fetching;
}

void RemindersService::setReading(const Filter& filter, const Reading& reading)
{
    auto it = m_readings.find(filter);
    // An equal reading sends no signal, so a refetch that finds nothing new causes no update.
    if (it != m_readings.end() && *it == reading)
        return;
    m_readings.insert(filter, reading);
    emit readingsChanged();
}

void RemindersService::markLoading(const Filter& filter)
{
    const Reading current = m_readings.value(filter);
    // Items already shown stay in place during a refetch; loading appears only where there is
    // nothing good to show.
    if (current.lastGood)
        return;
    setReading(filter, Reading{State::of(State::Kind::loading), std::nullopt});
}

void RemindersService::setNeedsConsent(bool on)
{
    if (m_needsConsent == on)
        return;
    m_needsConsent = on;
    emit needsConsentChanged();
}

void RemindersService::refreshIfStale(const Filter& filter, const QDateTime& now)
{
    auto it = m_book.find(filter);
    if (it == m_book.end()) {
        Bookkeeping fresh;
        fresh.lastUsed = currentTime();
        it = m_book.insert(filter, fresh);
        evictIfNeeded(filter);
        // Eviction removes entries from the hash, which invalidates iterators, so the entry is
        // looked up again. It is still there, because evictIfNeeded() spares the filter passed to
        // it.
        it = m_book.find(filter);
    }
    // Set even when no fetch follows, because eviction goes by the last use.
    it->lastUsed = now;
    if (it->fetching || m_awaitingAccess)
        return;
    if (!it->lastFetch) {
        beginFetch(filter);
        return;
    }
    const qint64 elapsed = it->lastFetch->secsTo(now);
    // The wait counts from the end of the last fetch, and a filter in the error state has its own
    // limit.
    const qint64 threshold = state(filter).kind == State::Kind::error ? errorStaleSeconds : staleSeconds;
    // A clock set back counts as due: the last fetch would otherwise look fresh for as long.
    if (elapsed >= threshold || elapsed < 0)
        beginFetch(filter);
}

void RemindersService::evictIfNeeded(const Filter& keeping)
{
    // Drops the least recently used filters until the book fits. A fetch still running for a
    // dropped filter finds no entry in acceptsResponse() and its answer is ignored.
    while (m_book.size() > maxFilters) {
        std::optional<Filter> pick;
        QDateTime earliest;
        for (auto it = m_book.cbegin(); it != m_book.cend(); ++it) {
            if (it.key() == keeping)
                continue;
            if (!pick || it->lastUsed < earliest) {
                pick = it.key();
                earliest = it->lastUsed;
            }
        }
        // Nothing is left but the spared filter; without this return the loop would not end.
        if (!pick)
            return;
        m_book.remove(*pick);
        if (m_readings.remove(*pick))
            emit readingsChanged();
    }
}

void RemindersService::beginFetch(const Filter& filter)
{
    // Access is read again for each fetch, so a change made outside takes effect here. Any settled
    // status ends the consent prompt, but only full access leads to a fetch.
    const ReminderAccess status = m_store->authorization();
    if (status != ReminderAccess::notDetermined) {
        setNeedsConsent(false);
        if (status == ReminderAccess::fullAccess)
            performFetch(filter);
        else
            discardPrivateData();
        return;
    }
    // After allowAccess() the store is asked once; m_askedForAccess keeps the other filters from
    // asking again.
    if (m_tappedThisLaunch && !m_askedForAccess) {
        requestAccess(filter);
        return;
    }
    if (m_awaitingAccess)
        return;
    // Nothing is asked of the system until the user allowed access in a tile.
    setNeedsConsent(true);
    discardPrivateData();
}

void RemindersService::requestAccess(const Filter& filter)
{
    // Set before the request, so that an answer arriving at once can clear the flag and is not
    // overwritten.
    m_awaitingAccess = true;
    m_askedForAccess = true;
    markLoading(filter);
    qCInfo(lcReminders) << "Asking for full access to reminders.";
    QPointer<RemindersService> guard(this);
    m_store->requestFullAccess([guard, filter](bool granted) {
        if (!guard)
            return;
        guard->m_awaitingAccess = false;
        // A filter evicted meanwhile is not fetched back into the book.
        if (granted) {
            if (guard->m_book.contains(filter))
                guard->performFetch(filter);
            return;
        }
        // The status is read anew: if it is still undetermined the user can be prompted again,
        // otherwise the refusal stands.
        const ReminderAccess status = guard->m_store->authorization();
        qCInfo(lcReminders) << "Reminders access was not granted, status" << int(status);
        if (status == ReminderAccess::notDetermined)
            guard->setNeedsConsent(true);
        guard->discardPrivateData();
    });
}

void RemindersService::performFetch(const Filter& filter)
{
    // A fetch started later for the same filter overwrites this number in the book, and the older
    // answer then no longer matches.
    const quint64 generation = ++m_nextGeneration;
    Bookkeeping& record = m_book[filter];
    // An invalid time would make a new entry look like the oldest one to evictIfNeeded().
    if (!record.lastUsed.isValid())
        record.lastUsed = currentTime();
    record.fetching = true;
    record.refreshPending = false;
    record.generation = generation;
    // Comes after the last use of record: the signal may run slots that add or remove filters, and
    // the reference would not survive that.
    markLoading(filter);

    // Taken once on the main thread, so the completed window and the due dates of one fetch share
    // the same moment and zone.
    const QDateTime now = currentTime();
    const QTimeZone local = QTimeZone::systemTimeZone();
    std::shared_ptr<ReminderStore> store = m_store;
    offMain(
        [store, filter, now, local] {
            FetchAnswer answer;
            answer.lists = store->lists();
            // An empty id is a list scope without a chosen list: as a list that is gone.
            if (filter.listID && (filter.listID->isEmpty() || !hasList(answer.lists, *filter.listID))) {
                answer.listMissing = true;
                return answer;
            }
            const QHash<QString, StoredList> lists = byID(answer.lists);
            QList<StoredReminder> stored = store->incomplete(filter.listID);
            if (filter.includeCompleted)
                stored += store->completed(now.addSecs(-completedWindowSeconds), now, filter.listID);
            answer.items.reserve(stored.size());
            for (const StoredReminder& s : stored)
                answer.items.append(map(s, lists, local));
            return answer;
        },
        [this, filter, generation](FetchAnswer answer) { fetchFinished(filter, generation, std::move(answer)); });
}

void RemindersService::fetchFinished(const Filter& filter, quint64 generation, FetchAnswer answer)
{
    if (!acceptsResponse(filter, generation))
        return;
    // Published even when the chosen list is gone, so that another can be picked.
    publishLists(answer.lists);
    if (answer.listMissing)
        recordUnavailableList(filter);
    else
        apply(answer.items, filter);
}

// More than a test: it may also discard the readings or start a new fetch. The callers must stop
// when it returns false.
bool RemindersService::acceptsResponse(const Filter& filter, quint64 generation)
{
    const auto it = m_book.find(filter);
    // Evicted, overtaken by a newer fetch, or discarded (generation 0).
    if (it == m_book.end() || it->generation != generation)
        return false;
    // Access may have been withdrawn while the worker was reading, and then the answer must not be
    // shown.
    if (m_store->authorization() != ReminderAccess::fullAccess) {
        discardPrivateData();
        return false;
    }
    // The answer may already be out of date, so it is thrown away and a new fetch begins, which
    // clears the flag.
    if (it->refreshPending) {
        beginFetch(filter);
        return false;
    }
    return true;
}

void RemindersService::apply(const QList<ReminderItem>& items, const Filter& filter)
{
    // The signal goes out while fetching is still true, so a slot that calls refreshIfStale() does
    // not start a second fetch. The slot may also change the book, hence the lookup afterwards.
    setReading(filter, Reading{State::ready(items), items});
    if (auto it = m_book.find(filter); it != m_book.end()) {
        it->lastFetch = currentTime();
        it->fetching = false;
    }
    qCInfo(lcReminders).nospace() << "Reminders ready: " << items.size() << " item(s) for "
                                  << (filter.listID ? "one list" : "all lists")
                                  << (filter.includeCompleted ? ", with completed ones." : ".");
}

void RemindersService::recordUnavailableList(const Filter& filter)
{
    // No last good items are kept, so reminders of a list that is gone do not stay on show.
    setReading(filter, Reading{State::error(unavailableListText()), std::nullopt});
    if (auto it = m_book.find(filter); it != m_book.end()) {
        it->fetching = false;
        it->lastFetch = currentTime();
    }
}

void RemindersService::discardPrivateData()
{
    const Reading denied{State::of(State::Kind::denied), std::nullopt};
    const bool changed = filterreadings::denyAll(m_readings, m_book, denied, currentTime());
    // A list reading still under way is dropped too.
    ++m_listsGeneration;
    if (changed)
        emit readingsChanged();
    if (!m_lists.isEmpty()) {
        m_lists.clear();
        emit listsChanged();
    }
}

void RemindersService::forceRefreshAll()
{
    // Fetching has to wait until the pending access request is answered.
    if (m_awaitingAccess)
        return;
    const ReminderAccess status = m_store->authorization();
    // An undetermined status is let through, because beginFetch() is where the consent prompt is
    // raised.
    if (status == ReminderAccess::restricted || status == ReminderAccess::denied || status == ReminderAccess::writeOnly) {
        setNeedsConsent(false);
        discardPrivateData();
        return;
    }
    filterreadings::refetchAll(m_book, [this](const Filter& f) { beginFetch(f); });
}

void RemindersService::allowAccess()
{
    if (m_preferences) {
        // Must come before the fetches below: FolderReminderStore derives its access from this
        // preference and would otherwise still report it as undetermined.
        m_preferences->setValue(consentKey, true);
        m_preferences->sync(); // the user's answer outlives a process that ends early
    }
    setNeedsConsent(false);
    // Allows one more request to the store, even if an earlier one was refused.
    m_askedForAccess = false;
    m_tappedThisLaunch = true;
    qCInfo(lcReminders) << "Reminders access allowed in a tile, status" << int(m_store->authorization());
    // A copy of the keys, because beginFetch() can change the book during the loop.
    const QList<Filter> filters = m_book.keys();
    for (const Filter& f : filters) {
        auto it = m_book.find(f);
        if (it == m_book.end() || it->fetching)
            continue;
        // Makes the filter due whatever happens next. If the first of three filters triggers the
        // access request, beginFetch() returns early for the other two, and their next
        // refreshIfStale() after the answer fetches them.
        it->lastFetch.reset();
        beginFetch(f);
    }
}

void RemindersService::reloadLists()
{
    if (m_store->authorization() != ReminderAccess::fullAccess) {
        publishLists({});
        return;
    }
    const quint64 generation = ++m_listsGeneration;
    std::shared_ptr<ReminderStore> store = m_store;
    offMain([store] { return store->lists(); },
            [this, generation](QList<StoredList> lists) {
                // Only the newest reload is published; discardPrivateData() raises the number as
                // well, so names read before access was lost do not reappear.
                if (generation == m_listsGeneration && m_store->authorization() == ReminderAccess::fullAccess)
                    publishLists(lists);
            });
}

void RemindersService::publishLists(const QList<StoredList>& stored)
{
    QList<ReminderList> lists;
    lists.reserve(stored.size());
    for (const StoredList& s : stored)
        lists.append(ReminderList{s.id, s.title, s.color.value_or(noListColor())});
    if (lists == m_lists)
        return;
    m_lists = lists;
    emit listsChanged();
}

// Called on the worker thread, so it must use nothing but its arguments.
ReminderItem RemindersService::map(const StoredReminder& stored, const QHash<QString, StoredList>& lists,
                                   const QTimeZone& local)
{
    ReminderItem item;
    item.id = stored.id;
    item.title = stored.title;
    item.dueDate = ReminderEdit::date(stored.fields.due, local);
    item.isCompleted = stored.fields.completed;
    item.priority = stored.priority;
    item.dueHasTime = stored.fields.due && stored.fields.due->hasTime();
    item.editFields = stored.fields;
    // The fallback for a reminder in no list or in an unknown one; such a reminder also gets no
    // list name.
    item.calendarColor = noListColor();
    if (stored.listID) {
        const auto it = lists.constFind(*stored.listID);
        if (it != lists.constEnd()) {
            item.calendarColor = it->color.value_or(noListColor());
            item.listName = it->title;
            item.canEdit = it->allowsModifications && stored.addressable;
        }
    }
    return item;
}

void RemindersService::write(const QString& id, const ReminderFields& expected, const ReminderFields& target,
                             QObject* context, std::function<void(const ReminderResult<ReminderFields>&)> done)
{
    QPointer<QObject> receiver(context);
    // Settled once: by the store's answer or by the write limit, whichever comes first.
    auto settled = std::make_shared<bool>(false);
    // Calls done at most once, and only while context still exists.
    auto finish = [receiver, done, settled](const ReminderResult<ReminderFields>& result) {
        if (*settled)
            return;
        *settled = true;
        if (receiver && done)
            done(result);
    };
    if (m_store->authorization() != ReminderAccess::fullAccess) {
        // Queued, so done does not run before write() has returned, as with the other outcomes.
        QMetaObject::invokeMethod(this, [finish] { finish(ReminderFailure::unavailable); }, Qt::QueuedConnection);
        return;
    }
    ReminderChange change;
    // Only fields that differ are sent. Assigning an empty target.due still sets the outer
    // optional, which tells the store to remove the due date.
    if (expected.due != target.due)
        change.due = target.due;
    if (expected.completed != target.completed) {
        change.completed = target.completed;
        if (target.completed && target.completionDate)
            change.completionDate = target.completionDate;
    }
    // The limit includes the time the job waits behind others on the worker. It ends the caller's
    // wait, not the write, which may still reach the store.
    QTimer::singleShot(m_writeLimitMs, this, [finish] { finish(ReminderFailure::save); });
    std::shared_ptr<ReminderStore> store = m_store;
    offMain([store, id, expected, target, change] { return writeInStore(*store, id, expected, target, change); },
            [this, finish, settled](WriteAnswer answer) {
                // A write that landed after its limit still shows its true state.
                if (answer.refetch || (*settled && answer.fields))
                    forceRefreshAll();
                if (answer.fields)
                    finish(*answer.fields);
                else
                    finish(answer.failure);
            });
}

void RemindersService::applyEdit(const QString& id, const ReminderFields& fields)
{
    const QTimeZone local = QTimeZone::systemTimeZone();
    // The loop inserts into m_readings, so it walks over a copy.
    const QHash<Filter, Reading> snapshot = m_readings;
    bool changed = false;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        if (it->state.kind != State::Kind::ready)
            continue;
        const QList<ReminderItem>& items = it->state.items;
        if (std::none_of(items.begin(), items.end(), [&](const ReminderItem& i) { return i.id == id; }))
            continue;
        QList<ReminderItem> next;
        next.reserve(items.size());
        for (ReminderItem item : items) {
            if (item.id == id) {
                // A reminder just completed leaves the filters that show open ones only and stays,
                // marked as completed, in those that include completed ones.
                if (fields.completed && !it.key().includeCompleted)
                    continue;
                item.editFields = fields;
                item.isCompleted = fields.completed;
                item.dueDate = ReminderEdit::date(fields.due, local);
                item.dueHasTime = fields.due && fields.due->hasTime();
            }
            next.append(item);
        }
        // Inserted directly and not through setReading(), so that one signal after the loop covers
        // all changed filters.
        m_readings.insert(it.key(), Reading{State::ready(next), next});
        changed = true;
    }
    if (changed)
        emit readingsChanged();
}

} // namespace qv
