/*
 * Runs a reminder store that joins two sources, desktop task lists and a folder of calendar files,
 * without needing a real daemon. The rig builds the store over a temporary folder and passes it a
 * connector that returns an in-memory source or null. Reads go through the store to both places,
 * and a save is followed to its end: either the VTODO handed to the source or the bytes of the
 * file. Tests fill the source and the folder before the first read, since the store asks for its
 * connection only when it is used.
 */
#include "services/reminders/DesktopReminderStore.h"

#include "platform/EdsTaskLists.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>

using namespace qv;

namespace {

// Task lists kept in memory, as EDS would hand them out; a write can be refused as a vanished daemon would.
struct ScriptedTaskLists : platform::TaskListSource {
    QList<TaskList> all{{QStringLiteral("system-task-list"), QStringLiteral("Personal"), QStringLiteral("#3465a4"), true}};
    QHash<QString, QList<QByteArray>> objects;
    // Accepted writes in order. A refused write never gets here, so an empty list means that
    // nothing went through.
    QList<QByteArray> written;
    bool refuse = false;

    QList<TaskList> lists() override { return all; }
    std::optional<QList<QByteArray>> todos(const QString& uid) override
    {
        if (!objects.contains(uid))
            return std::nullopt;
        return objects.value(uid);
    }
    // Replaces the stored task whose text contains the UID line of the new one. For
    // "UID:water\r\n" the slice runs up to the line feed and is trimmed to "UID:water". The match
    // is by substring, so fixture UIDs in one list must not be prefixes of each other.
    bool modify(const QString& uid, const QByteArray& vtodo) override
    {
        // Checked before anything is touched, so a refusal leaves both the record and the stored
        // tasks as they were.
        if (refuse)
            return false;
        written << vtodo;
        QList<QByteArray>& list = objects[uid];
        const QByteArray uidLine = vtodo.mid(vtodo.indexOf("UID:"), vtodo.indexOf('\n', vtodo.indexOf("UID:")) - vtodo.indexOf("UID:"));
        for (QByteArray& o : list)
            if (o.contains(uidLine.trimmed()))
                o = vtodo;
        return true;
    }
};

// The caller's lines are placed directly before END:VTODO, so each needs its own CRLF. An empty
// argument gives a task with nothing but a UID and a stamp.
QByteArray todo(const QByteArray& uid, const QByteArray& lines)
{
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20260101T080000Z\r\n" + lines + "END:VTODO\r\n";
}

// Member order matters: the preferences path comes from dir, so dir is built first, and the store
// is destroyed before the source, the preferences and the folder it works on. The connector
// captures this, so a rig has to stay where it was built.
struct StoreRig {
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    std::shared_ptr<ScriptedTaskLists> source = std::make_shared<ScriptedTaskLists>();
    std::atomic<int> connects = 0;
    // Read at each connection attempt rather than at construction, so a test can turn it off after
    // building the rig but before the first read.
    bool answers = true;
    std::unique_ptr<DesktopReminderStore> store;
    QString folder;
    StoreRig()
    {
        folder = dir.filePath(QStringLiteral("reminders"));
        QDir().mkpath(folder);
        store = std::make_unique<DesktopReminderStore>(std::make_shared<FolderReminderStore>(folder, &prefs), [this] {
            ++connects;
            return answers ? std::shared_ptr<platform::TaskListSource>(source) : nullptr;
        });
    }
    // Writes the one calendar file, replacing an earlier one. The store takes the list id "home"
    // from the file name and the title "Home" from X-WR-CALNAME. A failed ASSERT here leaves only
    // this helper; the test itself goes on.
    void fileList(const QByteArray& body)
    {
        QFile f(folder + QStringLiteral("/home.ics"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Home\r\n" + body + "END:VCALENDAR\r\n");
    }
    QByteArray fileBytes()
    {
        QFile f(folder + QStringLiteral("/home.ics"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(DesktopReminderStore, ReadsTheTaskListsBesideTheFolderAndWritesBackThroughTheSource)
{
    StoreRig rig;
    // One open task carrying a property the store has no field for, and one that is already
    // completed, so that the open and completed queries must part them.
    rig.source->objects[QStringLiteral("system-task-list")] = {
        todo("water", "SUMMARY:Water the plants\r\nDUE;VALUE=DATE:20260301\r\nX-KEPT:as it was\r\n"),
        todo("books", "SUMMARY:Return the books\r\nSTATUS:COMPLETED\r\nCOMPLETED:20260228T090000Z\r\n"),
    };
    rig.fileList(todo("milk", "SUMMARY:Buy milk\r\n"));
    const QByteArray fileBefore = rig.fileBytes();

    const QList<StoredList> lists = rig.store->lists();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0].id, QStringLiteral("system-task-list"));
    EXPECT_EQ(lists[0].title, QStringLiteral("Personal"));
    EXPECT_EQ(lists[0].color, QColor(QStringLiteral("#3465a4")));
    EXPECT_EQ(lists[1].title, QStringLiteral("Home"));

    // With no list named, both sources are searched: "water" and "milk" are open, "books" is left
    // out. An id is the list id, a slash and the UID.
    const QList<StoredReminder> open = rig.store->incomplete(std::nullopt);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].id, QStringLiteral("system-task-list/water"));
    EXPECT_EQ(open[0].fields.due->day, 1);
    EXPECT_EQ(open[1].title, QStringLiteral("Buy milk"));
    const QDateTime from = QDateTime::fromString(QStringLiteral("2026-02-27T00:00:00Z"), Qt::ISODate);
    // The window runs from 27 February to 2 March, midnight UTC, and "books" was completed on 28
    // February at 09:00.
    EXPECT_EQ(rig.store->completed(from, from.addDays(3), QStringLiteral("system-task-list")).size(), 1);

    ReminderChange done;
    done.completed = true;
    done.completionDate = from.addDays(2);
    ASSERT_TRUE(rig.store->save(QStringLiteral("system-task-list/water"), done));
    ASSERT_EQ(rig.source->written.size(), 1);
    const QByteArray written = rig.source->written.first();
    // The source must receive the bare task; the VCALENDAR wrapper belongs to files only.
    EXPECT_TRUE(written.startsWith("BEGIN:VTODO")) << written.constData();
    EXPECT_TRUE(written.contains("STATUS:COMPLETED")) << written.constData();
    EXPECT_TRUE(written.contains("X-KEPT:as it was")) << "every other line as it was";
    EXPECT_FALSE(written.contains("VCALENDAR"));
    EXPECT_TRUE(rig.store->reminder(QStringLiteral("system-task-list/water"))->fields.completed);
    EXPECT_EQ(rig.fileBytes(), fileBefore) << "a task-list edit never touches a file";

    // A list kept as a file is still edited in its file.
    ASSERT_TRUE(rig.store->save(QStringLiteral("home/milk"), done));
    EXPECT_TRUE(rig.fileBytes().contains("STATUS:COMPLETED"));
    // Still the one write from before, so the file edit did not pass through the source as well.
    EXPECT_EQ(rig.source->written.size(), 1);
}

TEST(DesktopReminderStore, OddTasksAreReadSafelyAndARefusedWriteChangesNothing)
{
    StoreRig rig;
    const QByteArray huge(100 * 1024, 'x');
    // The bytes ff and fe cannot occur in UTF-8. The task must still be listed; what its title
    // becomes is left open.
    QByteArray invalid = "SUMMARY:Caf\xff\xfe\r\n";
    rig.source->objects[QStringLiteral("system-task-list")] = {
        todo("nosummary", ""),
        todo("long", "SUMMARY:" + huge + "\r\n"),
        todo("weekly", "SUMMARY:Weekly\r\nDUE;VALUE=DATE:20260302\r\nRRULE:FREQ=WEEKLY\r\n"),
        todo("bytes", invalid),
        todo("far", "SUMMARY:Far away\r\nDUE;VALUE=DATE:99991231\r\n"),
        todo("giant", "SUMMARY:Giant\r\nDESCRIPTION:" + QByteArray(300 * 1024, 'y') + "\r\n"),
    };
    const QList<StoredReminder> open = rig.store->incomplete(QStringLiteral("system-task-list"));
    // Keyed by what follows the first slash, so "system-task-list/far" is found as "far".
    QHash<QString, StoredReminder> byId;
    for (const StoredReminder& r : open)
        byId.insert(r.id.section(QLatin1Char('/'), 1), r);
    EXPECT_TRUE(byId.contains(QStringLiteral("nosummary")));
    EXPECT_TRUE(byId.value(QStringLiteral("nosummary")).title.isEmpty());
    // At about 100 KiB this task is under the size cap and is read, with its title cut. "giant",
    // at about 300 KiB, is over the cap and is dropped whole.
    EXPECT_LE(byId.value(QStringLiteral("long")).title.size(), 512);
    EXPECT_TRUE(byId.contains(QStringLiteral("weekly")));
    EXPECT_TRUE(byId.contains(QStringLiteral("bytes")));
    EXPECT_EQ(byId.value(QStringLiteral("far")).fields.due->year, 9999);
    EXPECT_FALSE(byId.contains(QStringLiteral("giant"))) << "a task beyond the size cap is not read";

    // EDS gone in the middle of a write: refused, and the task as it was.
    const QList<QByteArray> before = rig.source->objects.value(QStringLiteral("system-task-list"));
    rig.source->refuse = true;
    ReminderChange done;
    done.completed = true;
    done.completionDate = QDateTime::currentDateTimeUtc();
    // The task exists and can be read, so the false can only come from the source's refusal being
    // passed on to the caller.
    EXPECT_FALSE(rig.store->save(QStringLiteral("system-task-list/far"), done));
    EXPECT_EQ(rig.source->objects.value(QStringLiteral("system-task-list")), before);
    // A reminder that is not there, or names no UID, is never written.
    rig.source->refuse = false;
    // The source accepts writes again here, so a save that wrongly reached it would show up in
    // written.
    EXPECT_FALSE(rig.store->save(QStringLiteral("system-task-list/missing"), done));
    EXPECT_FALSE(rig.store->save(QStringLiteral("system-task-list/#3"), done));
    EXPECT_TRUE(rig.source->written.isEmpty());
}

TEST(DesktopReminderStore, WithoutTheTaskListsTheFolderIsReadAndTheBusAskedAgainLater)
{
    StoreRig rig;
    rig.answers = false;
    rig.fileList(todo("milk", "SUMMARY:Buy milk\r\n"));
    EXPECT_EQ(rig.store->lists().size(), 1);
    EXPECT_EQ(rig.store->incomplete(std::nullopt).size(), 1);
    EXPECT_FALSE(rig.store->usesTaskLists());
    // Two reads and a question about the source came before this, yet the failed connection was
    // tried just once.
    EXPECT_EQ(rig.connects, 1) << "not asked again within a minute";
    // Access follows the folder's consent.
    EXPECT_EQ(rig.store->authorization(), ReminderAccess::notDetermined);
}
