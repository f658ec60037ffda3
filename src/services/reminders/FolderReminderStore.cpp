#include "services/reminders/FolderReminderStore.h"

#include "platform/ICalendarFolder.h"
#include "platform/ICalendarTodoWriter.h"
#include "services/reminders/ReminderTodos.h"
#include "services/reminders/RemindersService.h"
#include "settings/AppPaths.h"
#include "settings/Preferences.h"
#include "settings/StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTimer>
#include <sys/stat.h>

namespace qv {

using platform::ICalendarComponent;
using platform::ICalendarFolder;
using platform::ICalendarKind;
using platform::ICalendarTime;

struct FolderReminderStore::List {
    StoredList list;
    QString fileName;
    std::vector<ICalendarComponent> todos;
};

namespace ReminderTodos {

namespace {

// The zone a due time names, as the edit rules read it: none for a floating
// time, or a zone name this computer resolves only to its own zone.
std::optional<QString> zoneOf(const ICalendarTime& t)
{
    if (t.utc)
        return QStringLiteral("UTC");
    if (t.tzid.trimmed().isEmpty())
        return std::nullopt;
    const QTimeZone zone = t.zone();
    // A result equal to the system zone counts only if the file's name is itself a known zone id.
    // On a computer in Berlin, "Europe/Berlin" gives that id, while an unknown name that fell back
    // to the system zone gives none.
    if (zone != QTimeZone::systemTimeZone() || QTimeZone::isTimeZoneIdAvailable(t.tzid.trimmed().toUtf8()))
        return QString::fromUtf8(zone.id());
    return std::nullopt;
}

std::optional<DueComponents> dueOf(const std::optional<ICalendarTime>& t)
{
    if (!t || !t->isValid())
        return std::nullopt;
    DueComponents d{t->date.year(), t->date.month(), t->date.day(), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (t->time) {
        d.hour = t->time->hour();
        d.minute = t->time->minute();
        d.second = t->time->second();
        d.timeZone = zoneOf(*t);
    }
    return d;
}

} // namespace

// Readers split at the first slash, so a UID may contain slashes but a list id must not.
QString reminderID(const QString& listID, const QString& uid) { return listID + QLatin1Char('/') + uid; }

bool isCompleted(const ICalendarComponent& c)
{
    if (c.status == QLatin1String("COMPLETED"))
        return true;
    return c.completed && c.status != QLatin1String("NEEDS-ACTION") && c.status != QLatin1String("IN-PROCESS");
}

// The due components as the file writes them, in the zone name the file
// used for them before where it is the same zone.
ICalendarTime writtenDue(const DueComponents& d, const std::optional<ICalendarTime>& before)
{
    ICalendarTime t;
    t.date = d.date();
    if (!d.hasTime())
        return t;
    t.time = QTime(*d.hour, d.minute.value_or(0), d.second.value_or(0));
    // Only a timed due date that was not in UTC has a zone name worth keeping.
    const bool beforeTimed = before && !before->isDate() && !before->utc;
    if (d.timeZone == QStringLiteral("UTC")) {
        t.utc = true;
    } else if (d.timeZone) {
        // The names may differ while the zone is the same, so the file's own spelling wins if
        // zoneOf() maps it to the wanted id.
        t.tzid = beforeTimed && zoneOf(*before) == d.timeZone ? before->tzid : *d.timeZone;
    } else if (beforeTimed && !zoneOf(*before)) {
        // zoneOf() gave no id for the old name, so the components carry no zone either; the name
        // is put back here, or an edit would lose it.
        t.tzid = before->tzid;
    }
    return t;
}

StoredReminder stored(const QString& listID, const ICalendarComponent& c, int index)
{
    StoredReminder r;
    r.addressable = !c.uid.isEmpty();
    r.id = r.addressable ? reminderID(listID, c.uid) : listID + QStringLiteral("/#") + QString::number(index);
    r.title = c.summary;
    r.listID = listID;
    r.priority = c.priority;
    r.fields.due = dueOf(c.due);
    r.fields.completed = isCompleted(c);
    r.fields.completionDate = c.completed;
    r.fields.modified = c.lastModified;
    return r;
}

} // namespace ReminderTodos

namespace {

using ReminderTodos::isCompleted;
using ReminderTodos::writtenDue;

bool isRegularFile(const QString& path)
{
    // lstat does not follow links, so a symbolic link is not a regular file here.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

FolderReminderStore::FolderReminderStore(QString folder, Preferences* preferences)
    : m_folder(std::move(folder))
    , m_preferences(preferences)
{
}

// The watcher has no parent object, so the store deletes it.
FolderReminderStore::~FolderReminderStore() { delete m_watcher.data(); }

QString FolderReminderStore::defaultFolder() { return QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("reminders")); }

QString FolderReminderStore::reminderID(const QString& listID, const QString& uid) { return ReminderTodos::reminderID(listID, uid); }

ReminderAccess FolderReminderStore::authorization() const
{
    return m_preferences && m_preferences->boolValue(RemindersService::consentKey) ? ReminderAccess::fullAccess
                                                                                    : ReminderAccess::notDetermined;
}

void FolderReminderStore::requestFullAccess(std::function<void(bool granted)> granted)
{
    // Nobody else decides here: the user's own consent is the answer.
    const bool yes = authorization() == ReminderAccess::fullAccess;
    // The answer is taken now but delivered from the event loop, after the caller has returned.
    QTimer::singleShot(0, [granted = std::move(granted), yes] { granted(yes); });
}

void FolderReminderStore::setChangeHandler(std::function<void()> changed)
{
    delete m_watcher.data();
    auto* watcher = new platform::ICalendarFolderWatcher(m_folder);
    // The watcher is also the context object, so deleting it ends the connection and drops the
    // handler.
    QObject::connect(watcher, &platform::ICalendarFolderWatcher::changed, watcher, [changed = std::move(changed)] {
        if (changed)
            changed();
    });
    m_watcher = watcher;
}

QList<FolderReminderStore::List> FolderReminderStore::read(const std::optional<QString>& only)
{
    // The mutex is not recursive: a method that holds it, as save() does, must not call read().
    QMutexLocker lock(&m_lock);
    QList<List> out;
    const ICalendarFolder folder(m_folder);
    for (const QString& name : folder.fileNames()) {
        QString id = name;
        // Cuts the four-character suffix: "home.ics" becomes "home".
        id.chop(4);
        if (only && *only != id)
            continue;
        // A file that cannot be read is left out and the other lists still appear.
        ICalendarFolder::Read r = folder.read(name, ICalendarKind::Todo);
        if (r.status != ICalendarFolder::ReadStatus::Ok)
            continue;
        List l;
        l.fileName = name;
        // Must equal the file name without its suffix, since read() and save() find the file by
        // that name.
        l.list.id = r.document.id;
        l.list.title = r.document.title;
        l.list.color = r.document.color;
        l.list.allowsModifications = QFileInfo(folder.path() + QLatin1Char('/') + name).isWritable();
        l.todos = std::move(r.document.components);
        out.append(std::move(l));
    }
    return out;
}

QList<StoredList> FolderReminderStore::lists()
{
    QList<StoredList> out;
    for (const List& l : read(std::nullopt))
        out.append(l.list);
    return out;
}

QList<StoredReminder> FolderReminderStore::collect(const std::optional<QString>& listID,
                                                   const std::function<bool(const ICalendarComponent&)>& keep)
{
    QList<StoredReminder> out;
    for (const List& l : read(listID)) {
        // A UID written twice is one reminder: the first.
        QSet<QString> seen;
        for (int i = 0; i < int(l.todos.size()); ++i) {
            const ICalendarComponent& c = l.todos[size_t(i)];
            // A component with a recurrence id stands for one occurrence of a series and is not
            // listed as a reminder of its own.
            if (c.recurrenceId || !keep(c))
                continue;
            StoredReminder r = ReminderTodos::stored(l.list.id, c, i);
            if (!seen.contains(r.id)) {
                seen.insert(r.id);
                out.append(std::move(r));
            }
        }
    }
    return out;
}

QList<StoredReminder> FolderReminderStore::incomplete(const std::optional<QString>& listID)
{
    return collect(listID, [](const ICalendarComponent& c) { return !isCompleted(c) && c.status != QLatin1String("CANCELLED"); });
}

QList<StoredReminder> FolderReminderStore::completed(const QDateTime& from, const QDateTime& to,
                                                     const std::optional<QString>& listID)
{
    return collect(listID, [&](const ICalendarComponent& c) {
        return isCompleted(c) && c.completed && *c.completed >= from && *c.completed <= to;
    });
}

std::optional<StoredReminder> FolderReminderStore::reminder(const QString& id)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // Refuses an id without a slash (-1) or with an empty list part (0). "home/a/b" splits into
    // list "home" and UID "a/b".
    if (slash <= 0)
        return std::nullopt;
    const QString listID = id.left(slash), uid = id.mid(slash + 1);
    if (uid.isEmpty() || uid.startsWith(QLatin1Char('#')))
        return std::nullopt;
    for (const List& l : read(listID))
        for (int i = 0; i < int(l.todos.size()); ++i)
            if (const ICalendarComponent& c = l.todos[size_t(i)]; c.uid == uid && !c.recurrenceId)
                return ReminderTodos::stored(l.list.id, c, i);
    return std::nullopt;
}

bool FolderReminderStore::save(const QString& id, const ReminderChange& change)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    const QString listID = id.left(slash), uid = id.mid(slash + 1);
    QMutexLocker lock(&m_lock);
    const ICalendarFolder folder(m_folder);
    QString path;
    // The list id is compared with the folder's listing and not joined into a path, so only a
    // listed file can match.
    for (const QString& name : folder.fileNames())
        if (name.chopped(4) == listID)
            path = folder.path() + QLatin1Char('/') + name;
    if (path.isEmpty() || !isRegularFile(path))
        return false;
    const StoredFile::ReadBytes raw = StoredFile::read(path, ICalendarFolder::maxFileBytes);
    if (raw.status != StoredFile::ReadStatus::Ok)
        return false;

    std::optional<ICalendarTime> dueBefore;
    // The parsed form serves only to find the old due time and its zone name; the edit itself
    // works on the raw bytes.
    for (const ICalendarComponent& c : platform::ICalendarDocument::parse(raw.bytes, ICalendarKind::Todo, listID).components)
        if (c.uid == uid && !c.recurrenceId) {
            dueBefore = c.due;
            break;
        }
    platform::ICalendarTodoChange edit;
    // Two levels of optional: no outer value leaves the due date alone, an outer value holding
    // none removes it.
    if (change.due)
        edit.due = *change.due ? std::optional<ICalendarTime>(writtenDue(**change.due, dueBefore)) : std::nullopt;
    edit.completed = change.completed;
    edit.completedAt = change.completionDate;
    // Whole seconds: the file keeps no more, and the tile compares what it reads back.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    edit.stamp = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), QTimeZone::utc());
    if (edit.completedAt)
        edit.completedAt = QDateTime::fromSecsSinceEpoch(edit.completedAt->toSecsSinceEpoch(), QTimeZone::utc());
    const auto rewritten = platform::rewriteTodo(raw.bytes, uid, edit);
    if (!rewritten)
        return false;
    // The file is replaced in one step, keeping its permissions.
    QSaveFile file(path);
    // Returning before commit() discards the temporary file, so a failed or short write leaves the
    // stored file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(*rewritten) != rewritten->size())
        return false;
    return file.commit();
}

} // namespace qv
