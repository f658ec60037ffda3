#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace qv::platform {

// The desktop's calendars in Evolution Data Server, over its own D-Bus
// interfaces: its source registry and each calendar's events as iCalendar
// text. The store is opened and watched from the main thread without waiting
// (its notices arrive there); reading events blocks on the bus and runs
// elsewhere.
class EdsCalendars {
public:
    struct Calendar {
        QString uid;
        QString title;
        QString account; // the parent source's name; may be empty
        QString color;   // "#rrggbb" as EDS keeps it, or empty
        bool birthdays = false; // made from the address books' birthdays and anniversaries
        bool operator==(const Calendar&) const = default;
    };

    // Main thread: connects to the source registry; `done` gets the store,
    // or none (with why, no personal values) when EDS does not answer.
    static void open(std::function<void(std::shared_ptr<EdsCalendars>, QString why)> done);
    ~EdsCalendars();

    // The enabled event calendars, in the registry's order. Any thread.
    QList<Calendar> calendars();

    // The iCalendar text (a VEVENT each) of every event of the calendar that
    // touches [from, to): a recurring event's master and its detached
    // instances too. None when the calendar cannot be opened or read. Blocks:
    // call it off the main thread; calls are taken one at a time.
    std::optional<QList<QByteArray>> events(const QString& uid, const QDateTime& from, const QDateTime& to);

    // Main thread: `changed` runs there whenever a calendar comes, goes or
    // changes, or the events of a watched calendar change.
    void setChanged(std::function<void()> changed);
    // Main thread: watches a calendar's events from now on (once per calendar).
    void watchEvents(const QString& uid);
    // Main thread: the same for a task list's to-dos; its uids come from taskListUids().
    void watchTasks(const QString& uid);
    // The enabled task lists' uids, in the registry's order. Any thread.
    QStringList taskListUids();

    struct Impl;

private:
    struct ImplDeleter {
        void operator()(Impl* impl) const;
    };
    explicit EdsCalendars(Impl* impl);
    std::unique_ptr<Impl, ImplDeleter> d;
};

} // namespace qv::platform
