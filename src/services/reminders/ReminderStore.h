#pragma once

#include "services/reminders/ReminderEdit.h"

#include <QColor>
#include <QList>
#include <functional>

namespace qv {

// Whether this program may read and write the user's reminders.
enum class ReminderAccess { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };

// One list of reminders as the store keeps it.
struct StoredList {
    QString id;
    QString title;
    std::optional<QColor> color; // none: the list names no colour
    bool allowsModifications = true;
    friend bool operator==(const StoredList&, const StoredList&) = default;
};

// One reminder as the store keeps it.
struct StoredReminder {
    QString id;
    QString title;
    std::optional<QString> listID; // none: in no list
    int priority = 0;              // 0 none, 1 highest ... 9 lowest
    ReminderFields fields;
    bool addressable = true;       // false: the store could not write it back (it names no identity)
    friend bool operator==(const StoredReminder&, const StoredReminder&) = default;
};

// What a save changes: only the fields that are set.
struct ReminderChange {
    std::optional<std::optional<DueComponents>> due; // set to none: the due date is removed
    std::optional<bool> completed;
    std::optional<QDateTime> completionDate;          // with completing only
};

// Where reminders are kept. The service calls the readers and the save on
// one worker thread at a time, never on the main thread, and everything else
// on the main thread.
class ReminderStore {
public:
    virtual ~ReminderStore() = default;

    // Main thread; read afresh at every decision.
    virtual ReminderAccess authorization() const = 0;
    // Main thread: asks for full access; `granted` runs later on the main thread.
    virtual void requestFullAccess(std::function<void(bool granted)> granted) = 0;
    // Main thread: `changed` runs on the main thread after the stored
    // reminders changed, whoever changed them. Set once.
    virtual void setChangeHandler(std::function<void()> changed) = 0;

    // Worker thread. The lists in the store's order.
    virtual QList<StoredList> lists() = 0;
    // The open reminders of one list, or of all lists, in the store's order.
    virtual QList<StoredReminder> incomplete(const std::optional<QString>& listID) = 0;
    // The reminders completed between the two moments.
    virtual QList<StoredReminder> completed(const QDateTime& from, const QDateTime& to,
                                            const std::optional<QString>& listID) = 0;
    // One reminder read afresh; none when it no longer exists.
    virtual std::optional<StoredReminder> reminder(const QString& id) = 0;
    // Writes the change; false when the store refused it (nothing is changed then).
    virtual bool save(const QString& id, const ReminderChange& change) = 0;
};

} // namespace qv
