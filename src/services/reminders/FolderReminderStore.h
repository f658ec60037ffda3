#pragma once

#include "services/reminders/ReminderStore.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

namespace qv {

namespace platform {
struct ICalendarComponent;
}
class Preferences;

// The reminders of this computer: a folder of iCalendar files, one list per
// file (its NAME or X-WR-CALNAME, its COLOR), one VTODO per reminder. Only
// regular files are read, under a size cap; an edit rewrites its one file
// atomically, every other line as it was. Access is "not determined" until
// the user allowed it in a tile (the consent key in the preferences), then
// full; this computer never refuses it.
class FolderReminderStore : public ReminderStore {
public:
    FolderReminderStore(QString folder, Preferences* preferences);
    ~FolderReminderStore() override;

    // The "reminders" folder of the data folder.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    ReminderAccess authorization() const override;
    void requestFullAccess(std::function<void(bool granted)> granted) override;
    void setChangeHandler(std::function<void()> changed) override;

    QList<StoredList> lists() override;
    QList<StoredReminder> incomplete(const std::optional<QString>& listID) override;
    QList<StoredReminder> completed(const QDateTime& from, const QDateTime& to, const std::optional<QString>& listID) override;
    std::optional<StoredReminder> reminder(const QString& id) override;
    bool save(const QString& id, const ReminderChange& change) override;

    // A reminder's id: its list's, a slash, its UID.
    static QString reminderID(const QString& listID, const QString& uid);

private:
    struct List;
    QList<List> read(const std::optional<QString>& only);
    QList<StoredReminder> collect(const std::optional<QString>& listID,
                                  const std::function<bool(const platform::ICalendarComponent&)>& keep);

    QString m_folder;
    Preferences* m_preferences;
    QPointer<QObject> m_watcher;
    QMutex m_lock; // the worker's one at a time, and the tests'
};

} // namespace qv
