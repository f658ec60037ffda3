#pragma once

#include "services/reminders/ReminderStore.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace qv {

class Preferences;

// One reminder list.
struct ReminderList {
    QString id;
    QString title;
    QColor color; // the list's own, else grey
    friend bool operator==(const ReminderList&, const ReminderList&) = default;
};

// One reminder as the tiles show it.
struct ReminderItem {
    QString id;
    QString title; // empty when the reminder has none
    std::optional<QDateTime> dueDate;
    bool isCompleted = false;
    QColor calendarColor;
    QString listName;
    int priority = 0;
    bool dueHasTime = false;
    std::optional<ReminderFields> editFields; // the expected state of a later write
    bool canEdit = false;
    friend bool operator==(const ReminderItem&, const ReminderItem&) = default;
};

// The one source of the user's reminders and reminder lists for the
// Reminders tiles and their settings. It keeps one reading per filter (at
// most four), fetches off the main thread only when a reading is stale, never
// asks for access before the user allowed it in a tile, drops answers that
// were overtaken, evicted or came after access went, and writes an edit back
// only while the stored reminder still matches what the tile showed.
class RemindersService : public QObject {
    Q_OBJECT
public:
    // The key of one reading: one list (an empty id names no list) or all,
    // with or without the reminders completed in the last seven days.
    struct Filter {
        std::optional<QString> listID;
        bool includeCompleted = false;
        friend bool operator==(const Filter&, const Filter&) = default;
    };

    struct State {
        enum class Kind { ready, error, idle, loading, denied };
        Kind kind = Kind::idle;
        QList<ReminderItem> items; // ready
        QString message;           // error
        static State ready(QList<ReminderItem> items) { return {Kind::ready, std::move(items), {}}; }
        static State error(QString message) { return {Kind::error, {}, std::move(message)}; }
        static State of(Kind kind) { return {kind, {}, {}}; }
        friend bool operator==(const State&, const State&) = default;
    };

    struct Reading {
        State state;
        std::optional<QList<ReminderItem>> lastGood;
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    static constexpr int maxFilters = 4;
    static constexpr qint64 staleSeconds = 60;
    static constexpr qint64 errorStaleSeconds = 30;
    static constexpr qint64 completedWindowSeconds = 7 * 86400;
    static constexpr int writeLimitMs = 3000;
    inline static const QString consentKey = QStringLiteral("quorvane.consent.reminders");

    // The user's consent is written to `preferences`; `clock` gives the
    // current time (the system's when empty).
    RemindersService(std::shared_ptr<ReminderStore> store, Preferences* preferences,
                     std::function<QDateTime()> clock = {}, QObject* parent = nullptr);
    ~RemindersService() override;

    // The one service of the program, over the "reminders" folder of the data folder.
    static RemindersService& shared();

    State state(const Filter& filter) const;
    std::optional<QList<ReminderItem>> lastGood(const Filter& filter) const;
    const QHash<Filter, Reading>& readings() const { return m_readings; }
    const QList<ReminderList>& lists() const { return m_lists; }
    bool needsConsent() const { return m_needsConsent; }
    ReminderAccess authorization() const { return m_store->authorization(); }
    bool isTracked(const Filter& filter) const { return m_book.contains(filter); }

    // Registers or touches the filter and fetches when its reading is stale.
    // Cheap when nothing is due: tiles call it on every tick.
    void refreshIfStale(const Filter& filter, const QDateTime& now);
    // The user allowed access in a tile.
    void allowAccess();
    // Refetches every tracked filter now.
    void forceRefreshAll();
    // Withdraws every reading and the lists.
    void discardPrivateData();
    // Reads the lists again, off the main thread.
    void reloadLists();
    // Nothing to open here: this computer's reminders need no system permission.
    static void openPrivacySettings() {}

    // Writes one edit: only while the stored reminder still equals `expected`.
    // `done` runs on the main thread with the fields read back after saving,
    // or the failure; a store that has not answered within the write limit
    // fails the write as `save`. Nothing runs when `context` is gone.
    void write(const QString& id, const ReminderFields& expected, const ReminderFields& target, QObject* context,
               std::function<void(const ReminderResult<ReminderFields>&)> done);
    // Shows written fields at once in every ready reading that holds the reminder.
    void applyEdit(const QString& id, const ReminderFields& fields);

    // Tests: the write limit, and whether a fetch is under way for the filter.
    void setWriteLimitMs(int ms) { m_writeLimitMs = ms; }
    bool isFetching(const Filter& filter) const;
    // When a tile last asked for the filter; none when it is not tracked.
    std::optional<QDateTime> lastUsed(const Filter& filter) const;

    // The item a tile shows for a stored reminder of these lists.
    static ReminderItem map(const StoredReminder& stored, const QHash<QString, StoredList>& lists, const QTimeZone& local);
    static QColor noListColor();

signals:
    void readingsChanged();
    void listsChanged();
    void needsConsentChanged();

private:
    struct Bookkeeping {
        std::optional<QDateTime> lastFetch;
        bool fetching = false;
        bool refreshPending = false;
        quint64 generation = 0;
        QDateTime lastUsed;
    };
    struct FetchAnswer;

    QDateTime currentTime() const;
    void beginFetch(const Filter& filter);
    void requestAccess(const Filter& filter);
    void performFetch(const Filter& filter);
    void fetchFinished(const Filter& filter, quint64 generation, FetchAnswer answer);
    bool acceptsResponse(const Filter& filter, quint64 generation);
    void apply(const QList<ReminderItem>& items, const Filter& filter);
    void recordUnavailableList(const Filter& filter);
    void evictIfNeeded(const Filter& keeping);
    void setNeedsConsent(bool on);
    void setReading(const Filter& filter, const Reading& reading);
    void markLoading(const Filter& filter);
    void publishLists(const QList<StoredList>& stored);
    template <typename Work, typename Done>
    void offMain(Work work, Done done);

    std::shared_ptr<ReminderStore> m_store;
    Preferences* m_preferences = nullptr;
    std::function<QDateTime()> m_clock;
    QThreadPool m_worker;
    QHash<Filter, Reading> m_readings;
    QHash<Filter, Bookkeeping> m_book;
    QList<ReminderList> m_lists;
    bool m_needsConsent = false;
    bool m_awaitingAccess = false;
    bool m_askedForAccess = false;
    bool m_tappedThisLaunch = false;
    quint64 m_nextGeneration = 0;
    quint64 m_listsGeneration = 0;
    int m_writeLimitMs = writeLimitMs;
};

size_t qHash(const RemindersService::Filter& filter, size_t seed = 0);

} // namespace qv
