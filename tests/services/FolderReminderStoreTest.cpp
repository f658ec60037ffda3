/*
 * Runs a RemindersService over a FolderReminderStore on a temporary folder of .ics files and
 * checks reading, consent, writing back and noticing outside changes. homeList() makes the sample
 * calendar, FolderRig puts it on disk as home.ics and builds the service over it, and the tests
 * then ask with a Filter, wait, and compare what the service shows with what the file holds.
 * Consent has to be stored or given before reminders are read, and a write has to carry the fields
 * as they were last shown.
 */
#include "services/reminders/FolderReminderStore.h"
#include "services/reminders/RemindersService.h"

#include "settings/Preferences.h"
#include "support/FakeReminderStore.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qv::folderreminderstest {

namespace {

using Filter = RemindersService::Filter;
using Kind = RemindersService::State::Kind;

// Gives iCalendar's UTC form, such as 20260301T080000Z. The Z is a quoted literal, so without
// toUTC() first it would be put behind local time.
QByteArray stamp(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); }

// Three open reminders and one completed yesterday.
QByteArray homeList(const QDateTime& now)
{
    // The due dates are fixed so that they can be compared exactly, while the completion moves
    // with `now` and stays one day old whenever the test runs.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nNAME:Home\r\nCOLOR:#ff8800\r\n"
           "BEGIN:VTODO\r\nUID:milk\r\nSUMMARY:Buy milk\r\nDUE;TZID=Europe/Berlin:20260328T093000\r\nPRIORITY:1\r\n"
           "LAST-MODIFIED:20260301T080000Z\r\nEND:VTODO\r\n"
           "BEGIN:VTODO\r\nUID:bins\r\nSUMMARY:<b>Take out</b> the bins\r\nDUE;VALUE=DATE:20260330\r\nEND:VTODO\r\n"
           "BEGIN:VTODO\r\nUID:call\r\nSUMMARY:Call the plumber\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\n"
           "BEGIN:VTODO\r\nUID:paint\r\nSUMMARY:Paint the fence\r\nSTATUS:COMPLETED\r\nCOMPLETED:"
        + stamp(now.addDays(-1)) + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

// Void because ASSERT_TRUE needs it; a failed open ends this helper, not the calling test. The
// file is closed on return, so the bytes are written out before the caller goes on.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened looks the same here as an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The member order matters: `folder` and `prefs` are initialised from `dir`, and `service`, which
// is given a pointer to `prefs`, is destroyed before it.
struct FolderRig {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("reminders"));
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<RemindersService> service;
    QDateTime now = QDateTime::currentDateTimeUtc();

    explicit FolderRig(bool consent = true)
    {
        QDir().mkpath(folder);
        put(home(), homeList(now));
        // Stored before the service is built, so the service finds the consent already given. With
        // `consent` false the key stays unset.
        if (consent)
            prefs.setValue(RemindersService::consentKey, true);
        service = std::make_unique<RemindersService>(std::make_shared<FolderReminderStore>(folder, &prefs), &prefs);
    }
    QString home() const { return folder + QStringLiteral("/home.ics"); }
    QStringList titles(const Filter& f) const
    {
        QStringList out;
        for (const ReminderItem& i : service->state(f).items)
            out << i.title;
        return out;
    }
    bool read(const Filter& f)
    {
        // True means that the read has settled, not that it succeeded: a denied or failed state
        // ends the wait too. False is a timeout.
        service->refreshIfStale(f, QDateTime::currentDateTimeUtc());
        return test::waitUntil([&] { return !service->isFetching(f) && service->state(f).kind != Kind::loading; });
    }
    ReminderItem item(const Filter& f, const QString& title) const
    {
        for (const ReminderItem& i : service->state(f).items)
            if (i.title == title)
                return i;
        // An unknown title gives a default-made item, so the titles are best checked before its
        // fields are used.
        return {};
    }
    ReminderResult<ReminderFields> write(const QString& id, const ReminderFields& expected, const ReminderFields& target)
    {
        return test::writeAndWait(*service, id, expected, target);
    }
};

// The first value is the list id, which is the file name without .ics; the second says whether
// completed reminders are included.
const Filter homeOnly{QStringLiteral("home"), false};

} // namespace

TEST(FolderReminderStore, ReadsOneListPerFileAndLeavesBadFilesOut)
{
    FolderRig rig;
    // Files that are not lists, cut short, too large, or not regular files.
    put(rig.folder + QStringLiteral("/junk.ics"), "this is not iCalendar\n");
    // 300 bytes end inside the END:VTODO line of the second reminder, so neither that entry nor
    // the calendar is closed.
    put(rig.folder + QStringLiteral("/cut.ics"), homeList(rig.now).left(300));
    {
        // resize() gives the file its 50 MiB without writing them. The scope closes it before the
        // store looks at the folder.
        QFile huge(rig.folder + QStringLiteral("/huge.ics"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(50LL * 1024 * 1024));
    }
    ASSERT_TRUE(QFile::link(rig.home(), rig.folder + QStringLiteral("/link.ics")));
    // Opening a FIFO for reading blocks until a writer comes, so a store that opened this one
    // would hang instead of skipping it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(rig.folder + QStringLiteral("/fifo.ics")).constData(), 0600), 0);
    put(rig.folder + QStringLiteral("/odd.ics"),
        "BEGIN:VCALENDAR\nVERSION:2.0\nX-WR-CALNAME:Odd\n"
        "BEGIN:VTODO\nSUMMARY:No identity\nEND:VTODO\n"
        "BEGIN:VTODO\nUID:untitled\nEND:VTODO\n"
        "BEGIN:VTODO\nUID:atlantis\nSUMMARY:Floating\nDUE;TZID=Nowhere/Atlantis:20260328T090000\nEND:VTODO\n"
        "BEGIN:VTODO\nUID:old\nSUMMARY:Long ago\nDUE;VALUE=DATE:16000101\nEND:VTODO\n"
        "BEGIN:VTODO\nUID:late\nSUMMARY:Far ahead\nDUE:99991231T235900Z\nEND:VTODO\n"
        "END:VCALENDAR\n");

    ASSERT_TRUE(rig.read(homeOnly));
    EXPECT_EQ(rig.titles(homeOnly), (QStringList{"Buy milk", "<b>Take out</b> the bins", "Call the plumber"}));
    const ReminderItem milk = rig.item(homeOnly, QStringLiteral("Buy milk"));
    EXPECT_EQ(milk.id, QStringLiteral("home/milk"));
    EXPECT_EQ(milk.listName, QStringLiteral("Home"));
    EXPECT_EQ(milk.calendarColor, QColor(0xff, 0x88, 0x00));
    EXPECT_EQ(milk.priority, 1);
    EXPECT_TRUE(milk.dueHasTime && milk.canEdit);
    // Berlin is still at UTC+1 on 28 March 2026, as summer time starts on the 29th, so 09:30 there
    // is 08:30 UTC.
    EXPECT_EQ(milk.dueDate, QDateTime(QDate(2026, 3, 28), QTime(8, 30), QTimeZone::utc()));
    EXPECT_EQ(milk.editFields->due->timeZone, QStringLiteral("Europe/Berlin"));
    EXPECT_FALSE(rig.item(homeOnly, QStringLiteral("<b>Take out</b> the bins")).dueHasTime);

    QStringList listIDs;
    for (const ReminderList& l : rig.service->lists())
        listIDs << l.id;
    // A file with broken text still has a list id. The oversized file, the link and the FIFO have
    // none.
    EXPECT_EQ(listIDs, (QStringList{"cut", "home", "junk", "odd"}));

    const Filter odd{QStringLiteral("odd"), false};
    ASSERT_TRUE(rig.read(odd));
    // The entries come in file order, not by date: the one due in 1600 follows the one due in
    // 2026. A missing SUMMARY gives an empty title and keeps its place.
    EXPECT_EQ(rig.titles(odd), (QStringList{"No identity", "", "Floating", "Long ago", "Far ahead"}));
    // Without a UID it cannot be written back; an unknown zone is floating.
    EXPECT_FALSE(rig.item(odd, QStringLiteral("No identity")).canEdit);
    EXPECT_FALSE(rig.item(odd, QStringLiteral("Floating")).editFields->due->timeZone);
    EXPECT_TRUE(rig.item(odd, QStringLiteral("Long ago")).dueDate);
    EXPECT_TRUE(rig.item(odd, QStringLiteral("Far ahead")).dueDate);

    const Filter withDone{QStringLiteral("home"), true};
    ASSERT_TRUE(rig.read(withDone));
    EXPECT_EQ(rig.titles(withDone).last(), QStringLiteral("Paint the fence"));
}

TEST(FolderReminderStore, NothingIsReadBeforeConsent)
{
    FolderRig rig(false);
    rig.service->refreshIfStale(homeOnly, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(rig.service->needsConsent());
    // Checked without a wait: refreshIfStale() leaves the state at denied while consent is
    // missing.
    EXPECT_EQ(rig.service->state(homeOnly).kind, Kind::denied);
    rig.service->allowAccess();
    EXPECT_TRUE(rig.prefs.boolValue(RemindersService::consentKey));
    // No refresh is asked for after allowAccess(), so giving consent has to start the read itself.
    ASSERT_TRUE(test::waitUntil([&] { return rig.service->state(homeOnly).kind == Kind::ready; }));
    EXPECT_EQ(rig.titles(homeOnly).size(), 3);
}

TEST(FolderReminderStore, EditsWriteTheFileOnlyOverWhatWasShown)
{
    FolderRig rig;
    ASSERT_TRUE(rig.read(homeOnly));
    const ReminderItem milk = rig.item(homeOnly, QStringLiteral("Buy milk"));
    const ReminderFields shown = *milk.editFields;

    // Ticked: the file says so, and the fields read back are the new expectation.
    ReminderFields ticked = shown;
    ticked.completed = true;
    ticked.completionDate = QDateTime::currentDateTimeUtc();
    // `shown` is what the store compares with the file, `ticked` is what it should hold
    // afterwards.
    const auto done = rig.write(milk.id, shown, ticked);
    ASSERT_TRUE(done.ok());
    EXPECT_TRUE(contents(rig.home()).contains("STATUS:COMPLETED\r\nCOMPLETED:"));
    EXPECT_TRUE(done.value().completed && done.value().modified && done.value().completionDate);

    // Undone: reopened.
    const auto undone = rig.write(milk.id, done.value(), shown);
    ASSERT_TRUE(undone.ok());
    EXPECT_FALSE(undone.value().completed);
    EXPECT_TRUE(contents(rig.home()).contains("UID:milk\r\nSUMMARY:Buy milk\r\n"));

    // Moved to tomorrow: the same time in the same zone, the TZID as written.
    const auto tomorrow = ReminderEdit::tomorrow(undone.value().due, QDateTime::currentDateTimeUtc(), QTimeZone::systemTimeZone());
    ASSERT_TRUE(tomorrow.ok());
    ReminderFields moved = undone.value();
    moved.due = tomorrow.value();
    const auto written = rig.write(milk.id, undone.value(), moved);
    ASSERT_TRUE(written.ok());
    // The day depends on when the test runs, so it is taken from the result. The time must stay
    // T093000 and the zone must stay by name, not turned into UTC.
    const QByteArray day = QDate(tomorrow.value().year, tomorrow.value().month, tomorrow.value().day).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    EXPECT_TRUE(contents(rig.home()).contains("DUE;TZID=Europe/Berlin:" + day + "T093000\r\n")) << contents(rig.home()).constData();

    // Changed outside meanwhile: refused, and the file stays as the other program left it.
    QByteArray outside = contents(rig.home());
    outside.replace("SUMMARY:Buy milk", "SUMMARY:Buy oat milk");
    // stamp() rebuilds the exact text that the last write left, so that the replacement finds it.
    // Title and modification time now both differ from written.value().
    outside.replace("LAST-MODIFIED:" + stamp(*written.value().modified), "LAST-MODIFIED:20300101T000000Z");
    put(rig.home(), outside);
    const auto refused = rig.write(milk.id, written.value(), undone.value());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure(), ReminderFailure::changed);
    // Comparing the whole file shows that a refused write leaves no trace, not even a new
    // timestamp.
    EXPECT_EQ(contents(rig.home()), outside);
}

TEST(FolderReminderStore, AChangeOfTheFolderReadsItAgain)
{
    FolderRig rig;
    ASSERT_TRUE(rig.read(homeOnly));
    QByteArray text = contents(rig.home());
    text.replace("Call the plumber", "Call the roofer");
    put(rig.home(), text);
    // titles() only looks at the state and no refresh is asked for, so the new title can arrive
    // only because the service noticed the change on disk. The file is rewritten in place, so its
    // name and the number of files stay the same.
    EXPECT_TRUE(test::waitUntil([&] { return rig.titles(homeOnly).contains(QStringLiteral("Call the roofer")); }, 5000));
}

} // namespace qv::folderreminderstest
