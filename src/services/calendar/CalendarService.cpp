/*
 * Keeps one reading of calendar events per filter and decides when it is fetched, shown as loading
 * or thrown away. A request enters through refreshIfStale, passes the access check in beginFetch
 * and goes to the source in performFetch; the answer comes back later through acceptsResponse and
 * then apply. m_book holds the fetch state and m_readings what is published, both keyed by filter,
 * so an eviction clears the two together. The access status is read again when an answer arrives,
 * because it may have changed since the question.
 */
#include "services/calendar/CalendarService.h"

#include "services/FilterReadings.h"
#include "services/calendar/CalendarLog.h"
#include "services/calendar/CalendarSources.h"
#include "settings/Preferences.h"

#include <QPointer>

// Outside the namespace, as the header declares it.
Q_LOGGING_CATEGORY(lcCalendar, "quorvane.calendar", QtWarningMsg)

namespace qv {

namespace {

// One slot for the whole process, made on first call. shared() hands its address to
// CalendarAccess::stored, which looks into it at each ask, so a prompt set after the service was
// made is still found.
std::function<void(std::function<void(bool)>)>& promptHook()
{
    static std::function<void(std::function<void(bool)>)> prompt;
    return prompt;
}

bool blocked(int status)
{
    return status == CalendarAccess::restricted || status == CalendarAccess::denied
        || status == CalendarAccess::writeOnly;
}

} // namespace

size_t qHash(const CalendarService::Filter& filter, size_t seed)
{
    return qHashMulti(seed, filter.calendarID.has_value(), filter.calendarID.value_or(QString()),
                      filter.month.has_value(), filter.month ? qHash(*filter.month) : size_t(0));
}

// Compared as doubles before the cast, so a stored 2.5 is not cut down to 2 but gives
// notDetermined. A stored 1 or 4 gives notDetermined too, so this record never reports restricted
// or writeOnly.
int CalendarAccess::statusFrom(const Preferences& preferences)
{
    const auto n = preferences.numberObject(accessKey);
    if (n && (*n == double(denied) || *n == double(fullAccess)))
        return int(*n);
    return notDetermined;
}

CalendarAccess CalendarAccess::stored(Preferences& preferences, std::function<void(std::function<void(bool)>)>* prompt)
{
    CalendarAccess a;
    QPointer<Preferences> prefs(&preferences);
    a.status = [prefs] { return prefs ? statusFrom(*prefs) : int(notDetermined); };
    a.ask = [prefs, prompt](std::function<void(bool)> done) {
        if (!prompt || !*prompt) {
            done(false);
            return;
        }
        (*prompt)([prefs, done = std::move(done)](bool granted) {
            // Stored before done runs: acceptsResponse checks the answer of the fetch that done
            // starts against this status, and would drop it if the yes were not recorded.
            if (granted && prefs) {
                prefs->setValue(accessKey, int(fullAccess));
                prefs->sync();
            }
            done(granted);
        });
    };
    a.recordConsent = [prefs] {
        if (!prefs)
            return;
        prefs->setValue(consentKey, true);
        prefs->sync();
    };
    a.openSettings = [] { CalendarSources::openAccountSettings(); };
    return a;
}

CalendarService& CalendarService::shared()
{
    static CalendarService* service = [] {
        auto* s = new CalendarService(CalendarSources::forApplication(),
                                      CalendarAccess::stored(Preferences::standard(), &promptHook()));
        return s;
    }();
    return *service;
}

void CalendarService::setAccessPrompt(std::function<void(std::function<void(bool)>)> prompt)
{
    promptHook() = std::move(prompt);
}

CalendarService::CalendarService(CalendarEventSource* source, CalendarAccess access, QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_access(std::move(access))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    if (m_source) {
        if (!m_source->parent())
            m_source->setParent(this);
        // A change notice may come from anywhere; it only queues a refresh here.
        connect(m_source, &CalendarEventSource::changed, this, [this] { forceRefreshAll(); }, Qt::QueuedConnection);
        connect(m_source, &CalendarEventSource::calendarsChanged, this, [this] {
            if (m_access.status && m_access.status() == CalendarAccess::fullAccess)
                reloadCalendars();
        });
    }
}

CalendarService::~CalendarService() = default;

QDateTime CalendarService::now() const { return m_clock(); }

CalendarService::Bookkeeping& CalendarService::entry(const Filter& filter)
{
    auto it = m_book.find(filter);
    if (it == m_book.end()) {
        Bookkeeping b;
        b.lastUsed = now();
        b.order = m_nextOrder++;
        it = m_book.insert(filter, b);
    }
    return *it;
}

std::optional<CalendarService::Bookkeeping> CalendarService::bookkeeping(const Filter& filter) const
{
    const auto it = m_book.constFind(filter);
    if (it == m_book.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QList<CalendarEventItem>> CalendarService::lastGood(const Filter& filter) const
{
    const auto it = m_readings.constFind(filter);
    return it == m_readings.constEnd() ? std::nullopt : it->lastGood;
}

CalendarService::State CalendarService::state(const Filter& filter) const
{
    const auto it = m_readings.constFind(filter);
    return it == m_readings.constEnd() ? State{} : it->state;
}

CalendarService::Reading CalendarService::reading(const Filter& filter) const
{
    return m_readings.value(filter, Reading{});
}

void CalendarService::setReading(const Filter& filter, const Reading& reading)
{
    const auto it = m_readings.constFind(filter);
    if (it != m_readings.constEnd() && *it == reading)
        return;
    m_readings.insert(filter, reading);
    emit readingsChanged();
}

void CalendarService::setNeedsConsent(bool value)
{
    if (m_needsConsent == value)
        return;
    m_needsConsent = value;
    emit needsConsentChanged();
}

void CalendarService::setStateForTesting(const Filter& filter, const State& state)
{
    Reading r = reading(filter);
    r.state = state;
    setReading(filter, r);
}

// Asking also counts as use, which is what eviction goes by. A filter whose fetch is running, or
// any filter while the dialog is open, starts nothing.
void CalendarService::refreshIfStale(const Filter& filter, const QDateTime& at)
{
    if (!m_book.contains(filter)) {
        entry(filter);
        evictIfNeeded(filter);
    }
    // Looked up only after the eviction, since removing entries can leave an earlier reference
    // dangling.
    Bookkeeping& kept = m_book[filter];
    kept.lastUsed = at;
    if (kept.fetching || m_awaitingAccess)
        return;
    if (!kept.lastFetch) {
        beginFetch(filter);
        return;
    }
    // With the last answer at 12:00:00, a ready filter is fetched again from 12:01:00 and one in
    // error from 12:00:30. An `at` before the last fetch gives a negative age and fetches nothing.
    const qint64 limit = state(filter).kind == State::Kind::error ? staleErrorSeconds : staleSeconds;
    if (kept.lastFetch->secsTo(at) >= limit)
        beginFetch(filter);
}

// Drops the least recently used filter until 8 are left; on equal times the one made first goes.
// `keep` is passed over, so the filter being asked for cannot push itself out.
void CalendarService::evictIfNeeded(const Filter& keep)
{
    while (m_book.size() > maxFilters) {
        const Filter* victim = nullptr;
        const Bookkeeping* oldest = nullptr;
        for (auto it = m_book.cbegin(); it != m_book.cend(); ++it) {
            if (it.key() == keep)
                continue;
            if (!oldest || it->lastUsed < oldest->lastUsed
                || (it->lastUsed == oldest->lastUsed && it->order < oldest->order)) {
                oldest = &*it;
                victim = &it.key();
            }
        }
        if (!victim)
            return;
        const Filter gone = *victim;
        // An answer still on its way for this filter finds no entry in acceptsResponse and is
        // dropped. That holds even if the filter is added again, as generations are not reused.
        m_book.remove(gone);
        if (m_readings.remove(gone) > 0)
            emit readingsChanged();
    }
}

void CalendarService::beginFetch(const Filter& filter)
{
    const int status = m_access.status ? m_access.status() : int(CalendarAccess::notDetermined);
    if (status == CalendarAccess::notDetermined) {
        // The dialog opens only after a tap in this run, and once per tap; allowAccess clears
        // m_askedForAccess to permit the next one.
        if (m_tappedThisLaunch && !m_askedForAccess) {
            requestAccess(filter);
            return;
        }
        // Another filter's dialog is open. Discarding now would turn its loading reading into
        // denied before the user has answered.
        if (m_awaitingAccess)
            return;
        setNeedsConsent(true);
        discardPrivateData();
        return;
    }
    setNeedsConsent(false);
    if (status == CalendarAccess::fullAccess)
        performFetch(filter);
    else
        discardPrivateData();
}

// Callers must have settled access first. The generation counter is shared by all filters and only
// grows, so a later fetch of the same filter makes the earlier answer invalid.
void CalendarService::performFetch(const Filter& filter)
{
    const quint64 generation = ++m_nextGeneration;
    Bookkeeping& b = entry(filter);
    b.fetching = true;
    b.refreshPending = false;
    b.generation = generation;
    // Events already held stay visible during a refetch; only a filter with none shows loading.
    if (!lastGood(filter)) {
        Reading r = reading(filter);
        r.state = State{State::Kind::loading, {}, {}};
        setReading(filter, r);
    }
    reloadCalendars();
    ++m_fetchesStarted;

    // Which calendars: the one named (none when the store lacks it), else all but birthdays.
    CalendarEventSource::Query query;
    for (const CalendarEventSource::Calendar& c : m_sourceCalendars) {
        if (filter.calendarID ? c.info.id == *filter.calendarID : !c.birthdays)
            query.calendarIDs << c.info.id;
    }
    const QDateTime t = now();
    // Without a month, a fetch at noon UTC on 10 June reads from noon on 3 June to noon on 15
    // July.
    query.window = filter.month ? *filter.month : DateInterval{t.addSecs(-backSeconds), t.addSecs(aheadSeconds)};
    QPointer<CalendarService> self(this);
    auto answer = [self, filter, generation](QList<CalendarEventItem> items) {
        if (self && self->acceptsResponse(filter, generation))
            self->apply(items, filter);
    };
    // A source that has not listed its calendars yet also ends here: the filter becomes ready with
    // no events, and the source's later change notice is what gets it fetched again.
    if (query.calendarIDs.isEmpty() || !m_source) {
        // Nothing to read: answer as the store would, on a later turn.
        QMetaObject::invokeMethod(this, [answer] { answer({}); }, Qt::QueuedConnection);
        return;
    }
    m_source->fetch(query, std::move(answer));
}

void CalendarService::requestAccess(const Filter& filter)
{
    // Both flags are set before asking, because the answer may come within the call, as it does
    // when there is no prompt.
    m_awaitingAccess = true;
    m_askedForAccess = true;
    if (!lastGood(filter)) {
        Reading r = reading(filter);
        r.state = State{State::Kind::loading, {}, {}};
        setReading(filter, r);
    }
    qCInfo(lcCalendar, "requesting full access to events");
    QPointer<CalendarService> self(this);
    auto done = [self, filter](bool granted) {
        if (!self)
            return;
        self->m_awaitingAccess = false;
        self->m_accessCache.reset();
        if (granted) {
            self->performFetch(filter);
            return;
        }
        const int status = self->m_access.status ? self->m_access.status() : int(CalendarAccess::notDetermined);
        qCInfo(lcCalendar, "events access not granted (status %d)", status);
        if (status == CalendarAccess::notDetermined)
            self->setNeedsConsent(true);
        self->discardPrivateData();
    };
    if (m_access.ask)
        m_access.ask(std::move(done));
    else
        done(false);
}

// An answer overtaken by a newer fetch must not touch anything, so it is turned away first. If
// fetch 5 started after fetch 4 for one filter, answer 4 is dropped and `fetching` stays set for
// 5.
bool CalendarService::acceptsResponse(const Filter& filter, quint64 generation)
{
    const auto it = m_book.find(filter);
    if (it == m_book.end() || it->generation != generation)
        return false;
    const int status = m_access.status ? m_access.status() : int(CalendarAccess::notDetermined);
    if (status != CalendarAccess::fullAccess) {
        discardPrivateData();
        return false;
    }
    // performFetch cleared this mark, so it was set while the store was being read and the items
    // may be out of date. They are dropped and read again.
    if (it->refreshPending) {
        beginFetch(filter);
        return false;
    }
    return true;
}

void CalendarService::apply(const QList<CalendarEventItem>& items, const Filter& filter)
{
    const Reading current = reading(filter);
    if (!(current.state.kind == State::Kind::ready && current.state.events == items))
        setReading(filter, Reading{State::ready(items), items});
    // Done after the reading is published: a listener that calls refreshIfStale from the signal
    // still sees `fetching` and starts no second fetch. The entry is looked up only now because
    // listeners may change m_book. Age counts from the answer, not from the start of the fetch.
    const auto it = m_book.find(filter);
    if (it != m_book.end()) {
        it->lastFetch = now();
        it->fetching = false;
    }
    qCInfo(lcCalendar, "events ready: %lld item(s)", static_cast<long long>(items.size()));
}

void CalendarService::allowAccess()
{
    if (m_access.recordConsent)
        m_access.recordConsent();
    qCInfo(lcCalendar, "show my events tapped (status %d)", m_access.status ? m_access.status() : 0);
    setNeedsConsent(false);
    // With no filter known there would be nothing to refresh and so no dialog; the default filter
    // stands in.
    if (m_book.isEmpty())
        entry(Filter{});
    // Both flags must be set before forceRefreshAll, as beginFetch reads them to decide on the
    // dialog.
    m_askedForAccess = false;
    m_tappedThisLaunch = true;
    m_accessCache.reset();
    forceRefreshAll();
}

void CalendarService::discardPrivateData()
{
    const Reading denied{State{State::Kind::denied, {}, {}}, std::nullopt};
    if (filterreadings::denyAll(m_readings, m_book, denied, now()))
        emit readingsChanged();
    if (!m_calendars.isEmpty()) {
        m_calendars.clear();
        emit calendarsChanged();
    }
    m_sourceCalendars.clear();
}

void CalendarService::forceRefreshAll()
{
    m_accessCache.reset();
    // The dialog's answer will itself fetch or discard.
    if (m_awaitingAccess)
        return;
    if (blocked(cachedStatus())) {
        setNeedsConsent(false);
        discardPrivateData();
        return;
    }
    filterreadings::refetchAll(m_book, [this](const Filter& f) { beginFetch(f); });
}

void CalendarService::refreshCalendarList()
{
    if (m_access.status && m_access.status() == CalendarAccess::fullAccess)
        reloadCalendars();
    else
        discardPrivateData();
}

// Checks no access itself, so call it only once full access is known. m_sourceCalendars is
// replaced even when the published list is equal, as only it carries the birthdays flag.
void CalendarService::reloadCalendars()
{
    if (!m_source)
        return;
    m_sourceCalendars = m_source->calendars();
    QList<CalendarList> list;
    list.reserve(m_sourceCalendars.size());
    for (const CalendarEventSource::Calendar& c : m_sourceCalendars)
        list << c.info;
    if (list != m_calendars) {
        m_calendars = list;
        emit calendarsChanged();
    }
}

int CalendarService::cachedStatus()
{
    const QDateTime t = now();
    // A status 2999 ms old is reused, one 3000 ms old is not. A negative age, from a clock set
    // back, counts as expired.
    if (m_accessCache && m_accessCache->first.msecsTo(t) >= 0 && m_accessCache->first.msecsTo(t) < statusCacheMs)
        return m_accessCache->second;
    const int status = m_access.status ? m_access.status() : int(CalendarAccess::notDetermined);
    m_accessCache = std::make_pair(t, status);
    return status;
}

bool CalendarService::accessBlocked() { return blocked(cachedStatus()); }

void CalendarService::openPrivacySettings()
{
    if (m_access.openSettings)
        m_access.openSettings();
}

} // namespace qv
