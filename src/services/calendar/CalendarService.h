#pragma once

#include "services/calendar/CalendarEventItem.h"
#include "services/calendar/CalendarEventSource.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

class Preferences;

// Whether this program may read the user's events. The desktop asks no
// permission for its calendars, so the record is the program's own
// preference, and asking is the program's own dialog.
struct CalendarAccess {
    enum Status { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };

    std::function<int()> status;                             // the live status
    std::function<void(std::function<void(bool)>)> ask;      // the dialog; the answer on the main thread
    std::function<void()> recordConsent;                     // the user asked for their events
    std::function<void()> openSettings;                      // where accounts are added

    static inline const QString accessKey = QStringLiteral("quorvane.calendar.access");
    static inline const QString consentKey = QStringLiteral("quorvane.consent.calendar");
    // The status a stored value gives: a number 2 or 3 itself; anything else
    // (absent, a text, another number) is not determined.
    static int statusFrom(const Preferences& preferences);
    // The record in `preferences`; `prompt` asks the user and is set by the
    // program once it can show dialogs (without one, nobody is asked and
    // access stays not determined). A yes stores full access; a no leaves
    // the status not determined, so the user can still say yes later.
    static CalendarAccess stored(Preferences& preferences, std::function<void(std::function<void(bool)>)>* prompt);
};

// The one reader of the user's calendar events. Callers ask with a filter
// (all calendars or one; the weeks around now or one month); for each filter
// it keeps a reading, refetched only when asked and older than a minute, or
// when the store changes. Without access it holds and publishes nothing.
// Main thread only.
class CalendarService : public QObject {
    Q_OBJECT
public:
    struct Filter {
        std::optional<QString> calendarID; // none: every calendar but birthdays
        std::optional<DateInterval> month; // none: 7 days back to 35 days ahead of the fetch
        bool operator==(const Filter&) const = default;
    };

    struct State {
        enum class Kind { ready, error, idle, loading, denied };
        Kind kind = Kind::idle;
        QList<CalendarEventItem> events; // ready
        QString message;                 // error
        bool operator==(const State&) const = default;
        static State ready(QList<CalendarEventItem> e) { return {Kind::ready, std::move(e), {}}; }
        static State error(QString m) { return {Kind::error, {}, std::move(m)}; }
    };

    struct Reading {
        State state;
        std::optional<QList<CalendarEventItem>> lastGood;
        bool operator==(const Reading&) const = default;
    };

    static constexpr int maxFilters = 8;
    static constexpr qint64 staleSeconds = 60;
    static constexpr qint64 staleErrorSeconds = 30;
    static constexpr qint64 backSeconds = 604800;     // 7 days
    static constexpr qint64 aheadSeconds = 3024000;   // 35 days
    static constexpr qint64 statusCacheMs = 3000;

    // The program's service, made on first use over the desktop's store (or
    // the data folder's calendars) and the stored access record.
    static CalendarService& shared();
    // The dialog the program shows when the user asks for their events.
    static void setAccessPrompt(std::function<void(std::function<void(bool)>)> prompt);

    CalendarService(CalendarEventSource* source, CalendarAccess access, QObject* parent = nullptr);
    ~CalendarService() override;

    // Makes the filter known and fetches it when stale.
    void refreshIfStale(const Filter& filter, const QDateTime& now);
    std::optional<QList<CalendarEventItem>> lastGood(const Filter& filter) const;
    State state(const Filter& filter) const;
    // The filter's reading; an idle one without events when it has none.
    Reading reading(const Filter& filter) const;
    const QHash<Filter, Reading>& readings() const { return m_readings; }

    const QList<CalendarList>& calendars() const { return m_calendars; }
    bool needsConsent() const { return m_needsConsent; }

    // The user asked to show their events.
    void allowAccess();
    // Forgets every event and calendar held.
    void discardPrivateData();
    // Reads the calendar list again with full access, else discards.
    void refreshCalendarList();
    void reloadCalendars();

    // The access status, read again when the last reading is 3 s old.
    int cachedStatus();
    bool hasFullAccess() { return cachedStatus() == CalendarAccess::fullAccess; }
    bool accessBlocked();
    void openPrivacySettings();

    // The clock the service stamps with (tests replace it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Tests: a filter's state as if a fetch had failed, and its bookkeeping.
    void setStateForTesting(const Filter& filter, const State& state);
    struct Bookkeeping {
        std::optional<QDateTime> lastFetch;
        bool fetching = false;
        bool refreshPending = false;
        quint64 generation = 0;
        QDateTime lastUsed;
        quint64 order = 0; // when it was made, for ties in eviction
    };
    std::optional<Bookkeeping> bookkeeping(const Filter& filter) const;
    int fetchesStarted() const { return m_fetchesStarted; }

signals:
    void readingsChanged();
    void calendarsChanged();
    void needsConsentChanged();

private:
    void evictIfNeeded(const Filter& keep);
    void beginFetch(const Filter& filter);
    void performFetch(const Filter& filter);
    void requestAccess(const Filter& filter);
    bool acceptsResponse(const Filter& filter, quint64 generation);
    void apply(const QList<CalendarEventItem>& items, const Filter& filter);
    void forceRefreshAll();
    void setNeedsConsent(bool value);
    void setReading(const Filter& filter, const Reading& reading);
    Bookkeeping& entry(const Filter& filter);
    QDateTime now() const;

    QPointer<CalendarEventSource> m_source;
    CalendarAccess m_access;
    std::function<QDateTime()> m_clock;
    QHash<Filter, Reading> m_readings;
    QHash<Filter, Bookkeeping> m_book;
    QList<CalendarList> m_calendars;
    QList<CalendarEventSource::Calendar> m_sourceCalendars;
    bool m_needsConsent = false;
    bool m_awaitingAccess = false;
    bool m_askedForAccess = false;
    bool m_tappedThisLaunch = false;
    quint64 m_nextGeneration = 0;
    quint64 m_nextOrder = 0;
    std::optional<std::pair<QDateTime, int>> m_accessCache;
    int m_fetchesStarted = 0;
};

size_t qHash(const CalendarService::Filter& filter, size_t seed = 0);

} // namespace qv
