/*
 * Keeps reminders in memory for a service whose worker calls in from another thread. The store
 * calls that read or save pass through enter(), which logs the call and then blocks it while its
 * name is held. The test's side takes the same mutex to change the contents, read the log or
 * release the holds, and it can do so during a hold because the wait gives the mutex up.
 * writeAndWait() at the end drives a whole write through the service.
 */
#pragma once

#include "services/reminders/RemindersService.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace qv::test {

// A reminders store with scripted access, lists and reminders, a log of the
// calls the worker made, calls that can be held until the test lets them go,
// and saves that can be refused.
class FakeReminderStore : public ReminderStore {
public:
    // authorization() reads this without the mutex, so it is atomic.
    std::atomic<ReminderAccess> access{ReminderAccess::fullAccess};
    int accessRequests = 0;
    std::function<void(bool)> pendingAccessAnswer;
    std::function<void()> changed;

    ReminderAccess authorization() const override { return access.load(); }
    void requestFullAccess(std::function<void(bool)> granted) override
    {
        ++accessRequests;
        pendingAccessAnswer = std::move(granted);
    }
    void setChangeHandler(std::function<void()> handler) override { changed = std::move(handler); }
    // The system's answer to the access request.
    void answerAccess(bool granted)
    {
        // Set before the callback runs, so a callback that asks for the authorization sees the
        // grant. A refusal leaves `access` as the test set it.
        if (granted)
            access = ReminderAccess::fullAccess;
        // Emptied before the call, so a callback that requests access again keeps its new pending
        // answer.
        auto answer = std::move(pendingAccessAnswer);
        pendingAccessAnswer = {};
        if (answer)
            answer(granted);
    }

    // The store's contents, guarded for the worker.
    void setLists(QList<StoredList> lists)
    {
        // Replacing the contents doesn't call `changed`; a test that wants the change announced
        // calls that handler itself.
        std::lock_guard lock(m_mutex);
        m_lists = std::move(lists);
    }
    void setReminders(QList<StoredReminder> reminders)
    {
        std::lock_guard lock(m_mutex);
        m_reminders = std::move(reminders);
    }
    std::optional<StoredReminder> stored(const QString& id)
    {
        // Goes around enter(), so the test's own look is neither logged nor held.
        std::lock_guard lock(m_mutex);
        for (const StoredReminder& r : m_reminders)
            if (r.id == id)
                return r;
        return std::nullopt;
    }
    // An edit made elsewhere: the reminder's modification time moves on.
    void touch(const QString& id, const QDateTime& modified)
    {
        std::lock_guard lock(m_mutex);
        for (StoredReminder& r : m_reminders)
            if (r.id == id)
                r.fields.modified = modified;
    }
    QStringList log()
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    void clearLog()
    {
        std::lock_guard lock(m_mutex);
        m_log.clear();
    }
    int count(const QString& call)
    {
        std::lock_guard lock(m_mutex);
        return int(m_log.count(call));
    }
    bool refuseSaves = false;
    // Saves leave the completion as it was, as a store that reads back otherwise.
    bool ignoreCompletion = false;
    // Each accepted save stamps this same time, so two saves in a row give equal modification
    // times unless the test moves it.
    QDateTime saveTime = QDateTime(QDate(2026, 3, 28), QTime(12, 0), QTimeZone::utc());

    // Calls named here wait in the worker until released.
    void hold(const QString& call)
    {
        std::lock_guard lock(m_mutex);
        m_held.append(call);
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held.clear();
        }
        // Wakes all waiters, as calls with different names can be parked at once. The mutex is
        // already free here, so they needn't block on it again.
        m_wake.notify_all();
    }
    // Whether a held call is waiting now.
    bool waiting()
    {
        std::lock_guard lock(m_mutex);
        // A call that isn't held raises and lowers the count without letting go of the mutex, so
        // only parked calls show here. Just after release() it can stay above 0 until the woken
        // call gets the mutex back.
        return m_waiting > 0;
    }

    QList<StoredList> lists() override
    {
        // A unique_lock, because the wait inside enter() has to unlock it. The contents are copied
        // after the wait, so what the test sets during a hold is what the call returns.
        std::unique_lock lock(m_mutex);
        enter(lock, QStringLiteral("lists"));
        return m_lists;
    }
    QList<StoredReminder> incomplete(const std::optional<QString>& listID) override
    {
        std::unique_lock lock(m_mutex);
        enter(lock, QStringLiteral("incomplete"));
        QList<StoredReminder> out;
        for (const StoredReminder& r : m_reminders)
            if (!r.fields.completed && (!listID || r.listID == listID))
                out.append(r);
        return out;
    }
    QList<StoredReminder> completed(const QDateTime& from, const QDateTime& to, const std::optional<QString>& listID) override
    {
        std::unique_lock lock(m_mutex);
        enter(lock, QStringLiteral("completed"));
        QList<StoredReminder> out;
        for (const StoredReminder& r : m_reminders)
            if (r.fields.completed && r.fields.completionDate && *r.fields.completionDate >= from
                && *r.fields.completionDate <= to && (!listID || r.listID == listID))
                out.append(r);
        return out;
    }
    std::optional<StoredReminder> reminder(const QString& id) override
    {
        std::unique_lock lock(m_mutex);
        enter(lock, QStringLiteral("reminder"));
        for (const StoredReminder& r : m_reminders)
            if (r.id == id)
                return r;
        return std::nullopt;
    }
    bool save(const QString& id, const ReminderChange& change) override
    {
        std::unique_lock lock(m_mutex);
        enter(lock, QStringLiteral("save"));
        // Checked after enter(), so a refused save is still logged and can be held first.
        if (refuseSaves)
            return false;
        for (StoredReminder& r : m_reminders) {
            if (r.id != id)
                continue;
            if (change.due)
                r.fields.due = *change.due;
            if (change.completed && !ignoreCompletion) {
                r.fields.completed = *change.completed;
                // Reopening a reminder clears its date, whatever date the change carries.
                r.fields.completionDate = *change.completed ? change.completionDate : std::nullopt;
            }
            // Moves on even when ignoreCompletion left the completion alone.
            r.fields.modified = saveTime;
            return true;
        }
        return false;
    }

private:
    void enter(std::unique_lock<std::mutex>& lock, const QString& call)
    {
        // Logged before the wait, so the test can find a held call in the log while it is still
        // parked.
        m_log.append(call);
        ++m_waiting;
        // The name is checked again on each wake, so a stray wake-up doesn't let a held call
        // through.
        m_wake.wait(lock, [&] { return !m_held.contains(call); });
        --m_waiting;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<StoredList> m_lists;
    QList<StoredReminder> m_reminders;
    QStringList m_log;
    QStringList m_held;
    int m_waiting = 0;
};

// Writes through the service and waits for its answer (expired when none came).
inline ReminderResult<ReminderFields> writeAndWait(RemindersService& service, const QString& id, const ReminderFields& expected,
                                                   const ReminderFields& target)
{
    std::optional<ReminderResult<ReminderFields>> result;
    QObject context;
    service.write(id, expected, target, &context, [&](const ReminderResult<ReminderFields>& r) { result = r; });
    waitUntil([&] { return result.has_value(); }, 5000);
    return result.value_or(ReminderResult<ReminderFields>(ReminderFailure::expired));
}

} // namespace qv::test
