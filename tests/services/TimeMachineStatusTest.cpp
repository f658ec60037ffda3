/*
 * Tests how the text of a backup tool's answers becomes a backup status and a map of last backup
 * dates by destination id. read() takes the dates remembered so far, a Runner and a zone, asks for
 * destinationinfo first, and goes on to status and latestbackup when the destinations allow it.
 * TimeMachineMonitor puts a shared reading, a short-lived cached answer and a file of dates on top
 * of that. Scripted runners stand in for the tool until the last test, which runs a shell script
 * as a real process. Monitor answers come through a callback, so those tests wait for it before
 * they check.
 */
#include "services/machinebackup/TimeMachineMonitor.h"
#include "services/machinebackup/TimeMachineStatusService.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include "support/ScopedZone.h"
#include "support/TestEnv.h"

using namespace qv;
using namespace qv::TimeMachineStatusService;
using Kind = MachineBackupStatus::Phase::Kind;
using ToolResult = WidgetStatusCommand::Result;

namespace {

// One fixed zone both for the expected dates and for the parser, so the results don't depend on
// where the tests run.
const QTimeZone kZone = QTimeZone::utc();

QByteArray plist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// With a null mount the MountPoint key is left out altogether, which is how a listed but unmounted
// disk looks. An empty id still gives an ID element with no text, a different case from a missing
// key.
QByteArray destination(const char* id, const char* name, const char* mount = nullptr)
{
    QByteArray d = "<dict><key>ID</key><string>" + QByteArray(id) + "</string><key>Name</key><string>" + name + "</string>";
    if (mount)
        d += "<key>MountPoint</key><string>" + QByteArray(mount) + "</string>";
    return d + "</dict>";
}

QByteArray destinationsOf(const QList<QByteArray>& entries)
{
    QByteArray a = "<dict><key>Destinations</key><array>";
    for (const auto& e : entries)
        a += e;
    return plist(a + "</array></dict>");
}

// Both fill ToolResult by position: exit status, output, error text, and a flag that stays false
// here. The one case that needs the flag set builds its result by hand.
ToolResult ok(const QByteArray& output) { return {0, output, {}, false}; }
ToolResult fail(const QString& error, int status = 1) { return {status, {}, error, false}; }

const QByteArray idle = "Backup session status:\n{\n    ClientID = \"x\";\n    Running = 0;\n}\n";

// Answers by the joined arguments and records what was asked.
struct FakeTool {
    // Keys are the arguments joined with single spaces, such as "latestbackup -t -d /mnt/desk", so
    // they must match in order and spelling.
    QMap<QString, ToolResult> answers;
    QStringList asked;
    // The lambda keeps a pointer to this object, so the FakeTool must outlive the runner and stay
    // where it is.
    Runner runner()
    {
        return [this](const QStringList& args) {
            const QString key = args.join(u' ');
            asked << key;
            // A command with no scripted answer fails with status 1 and an odd text, so a call the
            // test did not foresee shows up as a wrong phase rather than passing as an empty
            // success.
            return answers.value(key, fail(QStringLiteral("unexpected")));
        };
    }
};

QDateTime at(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s), kZone); }

} // namespace

TEST(TimeMachineStatus, DestinationInfoDecidesBeforeAnythingElseRuns)
{
    // Not empty on purpose: it lets the loop tell a reading that keeps the remembered dates from
    // one that clears them.
    const Remembered previous{{QStringLiteral("abc"), at(2026, 1, 1, 0, 0, 0)}};
    // The near misses matter most. The denied text is matched whatever its letter case. "No
    // destinations configured." with a tool prefix and a line end means no destination, but with
    // more words after it the result is just unavailable. An entry without a name, or with an
    // empty id, spoils the reading, while a well-formed empty list is a real answer. The flag in
    // the second case makes it unavailable although the status is 0.
    const struct {
        ToolResult info;
        Kind phase;
        bool emptied;
    } cases[] = {
        {fail(QStringLiteral("Operation NOT PERMITTED")), Kind::denied, false},
        {ToolResult{0, {}, {}, true}, Kind::unavailable, false},
        {fail(QStringLiteral("tmutil: No destinations configured.\n")), Kind::noDestination, true},
        {fail(QStringLiteral("No destinations configured. Try again")), Kind::unavailable, false},
        {ok(destinationsOf({"<dict><key>ID</key><string>x</string></dict>"})), Kind::unavailable, false},
        {ok(destinationsOf({destination("", "Disk")})), Kind::unavailable, false},
        {ok("not a plist"), Kind::unavailable, false},
        {ok(QByteArray("\xff\xfe<plist>", 9)), Kind::unavailable, false},
        {ok(destinationsOf({})), Kind::noDestination, true},
    };
    for (const auto& c : cases) {
        FakeTool tool;
        tool.answers[QStringLiteral("destinationinfo -X")] = c.info;
        const auto [status, map] = read(previous, tool.runner(), kZone);
        EXPECT_EQ(status.phase.kind, c.phase) << c.info.error.toStdString() << c.info.output.toStdString();
        // Dates are dropped when the tool plainly says there is no destination. Any other failure
        // must hand back the same map, or one bad call would lose the dates of disks that are not
        // mounted.
        EXPECT_EQ(map, c.emptied ? Remembered{} : previous);
        // For the seven cases that keep the dates, the single recorded call proves that neither
        // status nor latestbackup was asked after destinationinfo had settled the phase.
        if (c.phase != Kind::noDestination || !c.emptied) {
            EXPECT_EQ(tool.asked.size(), 1);
        }
    }
}

TEST(TimeMachineStatus, ReadsTheParts)
{
    // "ID" wins over "DestinationID"; ids are lower case; a mount counts only when absolute.
    const auto list = destinations(plist("<array><dict><key>DestinationID</key><string>OLD</string><key>ID</key>"
                                         "<string>ABC</string><key>Name</key><string>Shelf</string><key>Mount Point</key>"
                                         "<string>relative</string></dict></array>"));
    // Stops the test here if parsing failed, since the lines below dereference the optional.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->first().id, QStringLiteral("abc"));
    EXPECT_FALSE(list->first().mount);

    // Covers both the brace style and the plist style of output. A share outside 0 to 1, such as
    // -1 or 1.5, leaves the backup running with no fraction instead of clamping it. A Running
    // value of 2, or text without the expected form, gives a default Activity, which is not the
    // same as idle. 0.25 and 0.5 are exact in binary, so comparing them with == holds.
    const struct {
        QByteArray output;
        Activity expected;
    } activities[] = {
        {idle, {Activity::Kind::idle, {}, {}}},
        {"{ Running = 1; Percent = \"-1\"; }", {Activity::Kind::running, {}, {}}},
        {"{ Running = 1; Percent = \"1.5\"; }", {Activity::Kind::running, {}, {}}},
        {"{ Running = 1; Percent = \"0.25\"; DestinationID = \"ABC\"; }", {Activity::Kind::running, QStringLiteral("abc"), 0.25}},
        {plist("<dict><key>Running</key><integer>1</integer><key>Percent</key><real>0.5</real></dict>"),
         {Activity::Kind::running, {}, 0.5}},
        {"{ Running = 2; }", {}},
        {"no braces", {}},
    };
    for (const auto& a : activities)
        EXPECT_EQ(activity(a.output), a.expected) << a.output.toStdString();

    // A trailing line end is accepted. The rejected texts are a day that does not exist, missing
    // zero padding, one digit too many, a space for the last dash, and nothing at all.
    EXPECT_EQ(completedDate("2026-02-27-120000\n", kZone), at(2026, 2, 27, 12, 0, 0));
    for (const char* bad : {"2026-02-30-120000", "2026-2-7-120000", "2026-02-27-1200001", "2026-02-27 120000", ""})
        EXPECT_FALSE(completedDate(bad, kZone)) << bad;
}

TEST(TimeMachineStatus, LatestBackupsAndPhases)
{
    // "AWAY" is listed without a mount and "here" with one, so latestbackup can be asked for the
    // second alone. The remembered map knows "away" in lower case, which matches only if the
    // listed id is lowered too, and "gone", which is no longer listed.
    const QByteArray info = destinationsOf({destination("AWAY", "Shelf Drive"), destination("here", "Desk Disk", "/mnt/desk")});
    const Remembered remembered{{QStringLiteral("away"), at(2026, 2, 1, 9, 0, 0)}, {QStringLiteral("gone"), at(2025, 1, 1, 0, 0, 0)}};
    {
        FakeTool tool;
        tool.answers[QStringLiteral("destinationinfo -X")] = ok(info);
        tool.answers[QStringLiteral("status")] = ok(idle);
        // This failure means that the mounted disk has no backup yet, not that the reading went
        // wrong. The phase is therefore completed on the strength of the remembered date for the
        // other disk, which is why status.destination and status.last name different disks below.
        tool.answers[QStringLiteral("latestbackup -t -d /mnt/desk")] = fail(QStringLiteral("No backups found for host"));
        const auto [status, map] = read(remembered, tool.runner(), kZone);
        EXPECT_EQ(status.phase.kind, Kind::completed);
        EXPECT_EQ(status.destination, QStringLiteral("Desk Disk"));
        ASSERT_TRUE(status.last);
        EXPECT_EQ(status.last->destination, QStringLiteral("Shelf Drive"));
        EXPECT_EQ(map.keys(), QStringList{QStringLiteral("away")}); // unlisted ids go
    }
    {
        FakeTool tool;
        tool.answers[QStringLiteral("destinationinfo -X")] = ok(info);
        tool.answers[QStringLiteral("status")] = ok(idle);
        // The call succeeds but names 30 February. An unreadable date makes the phase unavailable,
        // yet the remembered date of the unmounted disk must still be reported.
        tool.answers[QStringLiteral("latestbackup -t -d /mnt/desk")] = ok("2026-02-30-120000");
        const auto [status, map] = read(remembered, tool.runner(), kZone);
        EXPECT_EQ(status.phase.kind, Kind::unavailable);
        EXPECT_EQ(status.last->date, at(2026, 2, 1, 9, 0, 0));
    }
    {
        FakeTool tool;
        tool.answers[QStringLiteral("destinationinfo -X")] = ok(destinationsOf({destination("only", "Shelf Drive")}));
        // The running backup names an id that is not in the list, and the expected name is that of
        // the sole listed disk.
        tool.answers[QStringLiteral("status")] = ok("{ Running = 1; DestinationID = \"other\"; Percent = 0.4; }");
        const auto [status, map] = read({}, tool.runner(), kZone);
        EXPECT_EQ(status.phase, MachineBackupStatus::Phase::running(0.4));
        EXPECT_EQ(status.destination, QStringLiteral("Shelf Drive"));
        EXPECT_EQ(tool.asked.size(), 2); // nothing mounted: no latestbackup
    }
    {
        FakeTool tool;
        tool.answers[QStringLiteral("destinationinfo -X")] = ok(destinationsOf({destination("one", "Shelf Drive", "/mnt/shelf")}));
        tool.answers[QStringLiteral("status")] = ok(idle);
        tool.answers[QStringLiteral("latestbackup -t -d /mnt/shelf")] = ok("2026-03-01-100000\n");
        // Starts with nothing remembered, so the date in the returned map can come only from
        // latestbackup.
        const auto [status, map] = read({}, tool.runner(), kZone);
        EXPECT_EQ(status.phase.kind, Kind::completed);
        EXPECT_EQ(map.value(QStringLiteral("one")), at(2026, 3, 1, 10, 0, 0));
    }
}

TEST(TimeMachineMonitor, OneReadingForConcurrentCallersAndACachedAnswer)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("time-machine-confirmed.json"));
    // The monitor's clock reads this variable by reference, so the test moves time by assigning to
    // it and needs no real waiting for the cache to age.
    QDateTime now = at(2026, 3, 1, 12, 0, 0);
    // Atomic, so the count holds whichever thread calls the runner.
    std::atomic<int> runs = 0;
    Runner run = [&](const QStringList& args) {
        ++runs;
        if (args.first() == QLatin1String("destinationinfo"))
            return ok(destinationsOf({destination("one", "Shelf Drive", "/mnt/shelf")}));
        if (args.first() == QLatin1String("status"))
            return ok(idle);
        return ok("2026-03-01-100000");
    };
    TimeMachineMonitor monitor(file, QString(), run, [&] { return now; });
    QObject context;
    QList<MachineBackupStatus> answers;
    monitor.sample([&](const MachineBackupStatus& s) { answers << s; }, &context);
    // Asked again before the first answer is awaited; both callers must be served by one reading.
    // That reading makes three runs: destinationinfo, status and latestbackup for the one mounted
    // disk.
    monitor.sample([&](const MachineBackupStatus& s) { answers << s; }, &context);
    ASSERT_TRUE(qv::test::waitUntil([&] { return answers.size() == 2; }, 5000));
    EXPECT_EQ(monitor.readings(), 1);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(answers[0], answers[1]);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_FALSE(written.contains('\n')) << written.toStdString(); // compact
    EXPECT_TRUE(written.startsWith("{\"one\":"));
    f.close();
    // Taken after the first reading has written the file, to be compared once the second reading
    // is over.
    const QDateTime modified = QFileInfo(file).lastModified();

    // Pins the age limit of the cached answer from both sides: at 24 seconds the count of readings
    // stays 1, and one second later, at 25, a new reading is made.
    now = now.addSecs(24);
    monitor.sample([&](const MachineBackupStatus& s) { answers << s; }, &context);
    ASSERT_TRUE(qv::test::waitUntil([&] { return answers.size() == 3; }, 5000));
    EXPECT_EQ(monitor.readings(), 1);
    now = now.addSecs(1);
    monitor.sample([&](const MachineBackupStatus& s) { answers << s; }, &context);
    ASSERT_TRUE(qv::test::waitUntil([&] { return answers.size() == 4; }, 5000));
    EXPECT_EQ(monitor.readings(), 2);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified); // the same dates: not written again
}

TEST(TimeMachineMonitor, FileAndToolEdgeCases)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("time-machine-confirmed.json"));
    // No tool: nothing runs, unavailable, no file.
    TimeMachineMonitor none(file, QStringLiteral("relative/tool"));
    QObject context;
    std::optional<MachineBackupStatus> got;
    none.sample([&](const MachineBackupStatus& s) { got = s; }, &context);
    ASSERT_TRUE(qv::test::waitUntil([&] { return got.has_value(); }, 5000));
    EXPECT_EQ(got->phase.kind, Kind::unavailable);
    EXPECT_FALSE(QFile::exists(file));
    // The path is absolute and exists, but it is a directory, so it can't serve as a tool.
    EXPECT_FALSE(TimeMachineMonitor::usableTool(dir.path()));

    // An unreadable file counts as empty and stays until a new date comes.
    {
        // The inner scope closes the file, so the text is on disk before load() opens it. It is
        // valid JSON, but the value is a string where a number is expected.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"a\": \"x\"}");
    }
    EXPECT_TRUE(TimeMachineMonitor::load(file).isEmpty());
    // Saving over the unreadable file replaces it whole: the key "a" is gone from the text checked
    // below.
    EXPECT_TRUE(TimeMachineMonitor::save(file, {{QStringLiteral("one"), at(2001, 1, 1, 0, 1, 0)}}));
    EXPECT_EQ(TimeMachineMonitor::load(file).value(QStringLiteral("one")), at(2001, 1, 1, 0, 1, 0));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The number is seconds counted from 2001-01-01 00:00 UTC, not from 1970. One minute past that
    // moment is therefore stored as 60.0, with its decimal part kept.
    EXPECT_EQ(f.readAll().trimmed(), QByteArray("{\"one\":60.0}"));
}

// The real tool names its backup in local time; it must read the user's zone
// (TZ), not the machine's, or the date is off by the zones' difference.
TEST(TimeMachineMonitor, TheToolNamesItsBackupInTheUsersZone)
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(QStringLiteral("tool"));
    {
        // The scope ends before the monitor is made, so the whole script is written and the file
        // closed before anything runs it.
        QFile f(tool);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The date command prints the fixed instant, 2026-03-01 10:00 UTC, in the zone its
        // environment gives it: 2026-03-01-154500 for Kathmandu and 2026-03-01-050000 for New
        // York. A parser using any other zone than the tool's would end up hours away.
        f.write("#!/bin/sh\n"
                "case \"$1\" in\n"
                "destinationinfo) printf '<plist version=\"1.0\"><dict><key>Destinations</key><array><dict>"
                "<key>ID</key><string>one</string><key>Name</key><string>Shelf</string>"
                "<key>MountPoint</key><string>/</string></dict></array></dict></plist>' ;;\n"
                "status) printf 'Running = 0;' ;;\n"
                "latestbackup) date -d @1772359200 +%Y-%m-%d-%H%M%S ;;\n"
                "esac\n");
        // Without the owner's execute bit the script could not be started as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const char* zone : {"Asia/Kathmandu", "America/New_York"}) {
        SCOPED_TRACE(zone);
        // Declared before the monitor, and so destroyed after it.
        qv::test::ScopedZone scoped(zone);
        // Each zone gets its own file, confirmed-Asia.json and confirmed-Amer.json, so a date
        // remembered in the first pass can't stand in for a wrong one in the second. No runner is
        // passed, so the script itself is started.
        TimeMachineMonitor monitor(dir.filePath(QStringLiteral("confirmed-%1.json").arg(QLatin1String(zone).sliced(0, 4))),
                                   tool);
        QObject context;
        std::optional<MachineBackupStatus> got;
        monitor.sample([&](const MachineBackupStatus& s) { got = s; }, &context);
        ASSERT_TRUE(qv::test::waitUntil([&] { return got.has_value(); }, 10000));
        ASSERT_TRUE(got->last.has_value()) << int(got->phase.kind);
        // Compared as seconds since 1970, which are the same in every zone, so both passes expect
        // one number.
        EXPECT_EQ(got->last->date.toSecsSinceEpoch(), 1772359200);
    }
}
