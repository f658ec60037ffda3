#pragma once

#include "services/reminders/FolderReminderStore.h"

#include <QDateTime>
#include <QMutex>
#include <memory>

namespace qv {

namespace platform {
class EdsCalendars;
class TaskListSource;
}

// The reminders the user keeps in the desktop's task lists (Evolution Data
// Server), read while its source registry answers on the session bus, and
// beside them any lists kept as files in the reminders folder (all there is
// without EDS). An edit of a task-list reminder goes back through EDS as a
// changed object, never by rewriting a file. Access follows the same consent
// as the folder's.
class DesktopReminderStore : public ReminderStore {
public:
    using Connect = std::function<std::shared_ptr<platform::TaskListSource>()>;
    // `connect` empty: EDS on the session bus, whose task lists are then watched for changes too.
    DesktopReminderStore(std::shared_ptr<FolderReminderStore> folder, Connect connect = {});
    ~DesktopReminderStore() override;

    ReminderAccess authorization() const override;
    void requestFullAccess(std::function<void(bool granted)> granted) override;
    void setChangeHandler(std::function<void()> changed) override;

    QList<StoredList> lists() override;
    QList<StoredReminder> incomplete(const std::optional<QString>& listID) override;
    QList<StoredReminder> completed(const QDateTime& from, const QDateTime& to, const std::optional<QString>& listID) override;
    std::optional<StoredReminder> reminder(const QString& id) override;
    bool save(const QString& id, const ReminderChange& change) override;

    // Worker thread: whether EDS answers now (asked again a minute after it did not).
    bool usesTaskLists();

private:
    std::shared_ptr<platform::TaskListSource> taskLists();
    bool inTaskLists(const QString& listID);
    QList<StoredReminder> collect(const std::optional<QString>& listID, bool wantCompleted, const QDateTime& from, const QDateTime& to);

    void watchTaskLists(std::function<void()> changed);

    std::shared_ptr<FolderReminderStore> m_folder;
    Connect m_connect;
    bool m_watchesEds = false;
    std::shared_ptr<platform::EdsCalendars> m_watch; // main thread
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // a late answer finds the store gone
    QMutex m_lock;
    std::shared_ptr<platform::TaskListSource> m_eds;
    QDateTime m_lastTry;
};

} // namespace qv
