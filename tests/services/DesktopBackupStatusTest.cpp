/*
 * Checks how backup tools found on a Linux desktop become the status a tile shows. The first test
 * feeds DesktopBackupStatus::status() ready-made findings with a fixed time and remembered dates.
 * The second runs TimeMachineMonitor in a child process against a schema, keyfile and memory file
 * it writes itself, and compares the one line the child prints. The findings, the remembered dates
 * and the present time together decide phase, destination and last date.
 */
#include "services/machinebackup/DesktopBackupStatus.h"
#include "services/machinebackup/TimeMachineMonitor.h"

#include "platform/BackupTools.h"
#include "services/backup/LayoutBackup.h"
#include "support/PeerProcess.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>

using namespace qv;

namespace {

using Kind = MachineBackupStatus::Phase::Kind;
using BackupFound = DesktopBackupStatus::Found;

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);

// A finding with the drive's UUID and name filled in whatever the backend is, so the tests also
// show that a local or remote backend does not use them. A lastBackup of nullopt is a date that
// could not be read; an empty string is one never written.
BackupFound dejaDupFound(const char* backend, std::optional<QString> lastBackup, bool mounted = false, bool running = false)
{
    BackupFound f;
    platform::BackupTools::DejaDup d;
    d.backend = QString::fromLatin1(backend);
    d.lastBackup = lastBackup;
    d.driveUuid = QStringLiteral("4F2A-11C0");
    d.driveName = QStringLiteral("Shelf Drive");
    f.dejaDup = d;
    f.driveMounted = mounted;
    f.dejaDupRunning = running;
    return f;
}

} // namespace

TEST(DesktopBackupStatus, DejaDupAndTimeshiftAsTheTileMeetsThem)
{
    const QString twoHoursAgo = kNow.addSecs(-7200).toString(Qt::ISODateWithMs);
    struct Case {
        const char* what;
        BackupFound found;
        std::optional<Kind> kind; // none: no tool is set up
        const char* destination;
        std::optional<QDateTime> last;
    };
    // The backend alone does not count as set up: with auto, no date and no drive the status must
    // be empty, which lets the tile treat the tool as absent.
    BackupFound never = dejaDupFound("auto", QString());
    never.dejaDup->driveUuid.reset();
    // No mount point means the snapshot drive is away. The variants below copy this one and change
    // it step by step.
    BackupFound timeshiftAway;
    timeshiftAway.timeshift = platform::BackupTools::Timeshift{QStringLiteral("AB-12"), std::nullopt, std::nullopt, false};
    BackupFound timeshiftHere = timeshiftAway;
    timeshiftHere.timeshift->mount = QStringLiteral("/");
    timeshiftHere.timeshift->snapshotsReadable = true;
    timeshiftHere.timeshift->latestSnapshot = kNow.addDays(-1);
    // Mounted but not readable: the result has to be unavailable, not a claim that there is no
    // backup.
    BackupFound timeshiftClosed = timeshiftHere;
    timeshiftClosed.timeshift->snapshotsReadable = false;
    timeshiftClosed.timeshift->latestSnapshot.reset();
    // A date that is in the future, cannot be parsed or lacks a zone must end as noBackup, so a
    // doubtful time never looks like a fresh backup. Fractions beyond milliseconds are cut:
    // .123456 counts as 123 ms.
    const Case cases[] = {
        {"a local folder two hours ago", dejaDupFound("local", twoHoursAgo), Kind::completed, "Local folder", kNow.addSecs(-7200)},
        {"six fraction digits", dejaDupFound("local", QStringLiteral("2026-03-01T10:00:00.123456Z")), Kind::completed, "Local folder", kNow.addSecs(-7200).addMSecs(123)},
        {"a drive away", dejaDupFound("drive", twoHoursAgo), Kind::disconnected, "Shelf Drive", kNow.addSecs(-7200)},
        {"a drive here", dejaDupFound("drive", twoHoursAgo, true), Kind::completed, "Shelf Drive", kNow.addSecs(-7200)},
        {"running", dejaDupFound("remote", twoHoursAgo, false, true), Kind::running, "Network server", kNow.addSecs(-7200)},
        {"a backup in the future", dejaDupFound("local", kNow.addDays(2).toString(Qt::ISODate)), Kind::noBackup, "Local folder", std::nullopt},
        {"an unparsable time", dejaDupFound("local", QStringLiteral("yesterday")), Kind::noBackup, "Local folder", std::nullopt},
        {"a time without a zone", dejaDupFound("local", QStringLiteral("2026-03-01T10:00:00")), Kind::noBackup, "Local folder", std::nullopt},
        {"never set up", never, std::nullopt, "", std::nullopt},
        {"nothing installed", BackupFound{}, std::nullopt, "", std::nullopt},
        {"timeshift's drive away", timeshiftAway, Kind::disconnected, "Timeshift", std::nullopt},
        {"timeshift's snapshots", timeshiftHere, Kind::completed, "Timeshift", kNow.addDays(-1)},
        {"timeshift's snapshots closed to the user", timeshiftClosed, Kind::unavailable, "Timeshift", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = DesktopBackupStatus::status(c.found, {}, kNow);
        // An assertion, because the code below reads both optionals; when neither has a value the
        // case is finished.
        ASSERT_EQ(got.has_value(), c.kind.has_value()) << c.what;
        if (!got)
            continue;
        EXPECT_EQ(got->first.phase.kind, *c.kind) << c.what;
        EXPECT_EQ(got->first.destination, QString::fromUtf8(c.destination)) << c.what;
        // Compares the optionals themselves, so a missing date and an unexpected one both fail.
        EXPECT_EQ(got->first.last ? std::optional(got->first.last->date) : std::nullopt, c.last) << c.what;
    }

    // A drive away still shows the date it last confirmed; a newer one replaces it.
    const TimeMachineStatusService::Remembered before{{QStringLiteral("dejadup-drive-4f2a-11c0"), kNow.addDays(-3)}};
    // The tool gives no date, so the remembered one, three days old, is shown. It is found under
    // the drive's UUID in lower case: 4F2A-11C0 becomes dejadup-drive-4f2a-11c0.
    const auto away = DesktopBackupStatus::status(dejaDupFound("drive", std::nullopt), before, kNow);
    ASSERT_TRUE(away);
    EXPECT_EQ(away->first.phase.kind, Kind::disconnected);
    EXPECT_EQ(away->first.last->date, kNow.addDays(-3));
    // The second part of the result is the memory to carry on with. Two hours ago is later than
    // three days ago, so the entry moves forward even while the drive is away.
    const auto newer = DesktopBackupStatus::status(dejaDupFound("drive", twoHoursAgo), before, kNow);
    EXPECT_EQ(newer->second.value(QStringLiteral("dejadup-drive-4f2a-11c0")), kNow.addSecs(-7200));
    // A date of nine days ago is older than the remembered one and must not push it back; the
    // memory comes out equal to what went in.
    EXPECT_EQ(DesktopBackupStatus::status(dejaDupFound("drive", kNow.addDays(-9).toString(Qt::ISODate)), before, kNow)->second, before);

    // The name carries no zone and is read as local time.
    EXPECT_EQ(platform::BackupTools::snapshotTime(QStringLiteral("2026-03-01_14-30-01")), QDateTime(QDate(2026, 3, 1), QTime(14, 30, 1)));
    // The program named as the backup tool is this computer's own: never carried in or out by a file.
    EXPECT_FALSE(LayoutBackup::isPortableDefault(TimeMachineMonitor::toolKey));
    // The right pattern is not enough: month 13 is no date and gives no value.
    EXPECT_FALSE(platform::BackupTools::snapshotTime(QStringLiteral("2026-13-01_14-30-01")));
    EXPECT_FALSE(platform::BackupTools::snapshotTime(QStringLiteral("latest")));
}

namespace {

// Déjà Dup's keys, as much of its schema as the program reads; `lastBackupType` lets a test give the wrong type.
QByteArray dejaDupSchema(const char* lastBackupType = "s")
{
    // The default has to match the key's type or the schema will not compile: two quotes for text,
    // 0 for the number type x. With x the monitor meets a last-backup key that exists but does not
    // hold text.
    return QByteArray(R"(<schemalist>
  <schema id="org.gnome.DejaDup" path="/org/gnome/deja-dup/">
    <key name="last-backup" type=")") + lastBackupType + R"("><default>)" + (QByteArray(lastBackupType) == "s" ? "''" : "0") + R"(</default></key>
    <key name="last-run" type="s"><default>''</default></key>
    <key name="backend" type="s"><default>'auto'</default></key>
    <child name="drive" schema="org.gnome.DejaDup.Drive"/>
  </schema>
  <schema id="org.gnome.DejaDup.Drive" path="/org/gnome/deja-dup/drive/">
    <key name="uuid" type="s"><default>''</default></key>
    <key name="name" type="s"><default>''</default></key>
  </schema>
</schemalist>
)";
}

} // namespace

// The monitor over real GSettings: a schema folder and a keyfile backend of
// the test's own, read by a child process (GIO fixes its schema folder at the
// first use in a process).
TEST(DesktopBackupStatus, TheMonitorReadsDejaDupThroughGSettings)
{
    // The same test runs in two roles. The parent starts it again by name with this variable set;
    // the child takes this branch, prints its result and returns before the part that would start
    // further children.
    if (qEnvironmentVariableIsSet("QV_DEJADUP_CHILD")) {
        TimeMachineMonitor monitor(qEnvironmentVariable("QV_DEJADUP_FILE"), QString());
        QObject context;
        std::optional<MachineBackupStatus> got;
        // The answer may come later through the event loop, so got is filled by the callback and
        // waited for. Both got and context outlive the wait.
        monitor.sample([&](const MachineBackupStatus& s) { got = s; }, &context);
        ASSERT_TRUE(test::waitUntil([&] { return got.has_value(); }, 10000));
        const QString last = got->last ? got->last->date.toUTC().toString(Qt::ISODate) : QStringLiteral("none");
        // The parent looks for this exact prefix and reads up to the line end, so the two places
        // must change together.
        std::printf("backup status: %d %s %s\n", int(got->phase.kind), qPrintable(got->destination.value_or(QStringLiteral("-"))), qPrintable(last));
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The child is given no time to use, so the dates are set relative to the real clock. ISODate
    // keeps whole seconds, which is also how the child prints them.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString twoHoursAgo = now.addSecs(-7200).toString(Qt::ISODate);
    const auto statusWith = [&](const QByteArray& schema, const QByteArray& keys, const QString& confirmed = QString()) {
        // Wipes everything from the run before, the memory file too, so each call sees only the
        // schema, keys and confirmed date passed to it.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("schemas")));
        QDir().mkpath(dir.filePath(QStringLiteral("config/glib-2.0/settings")));
        QFile s(dir.filePath(QStringLiteral("schemas/org.gnome.DejaDup.gschema.xml")));
        EXPECT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(schema);
        s.close();
        // GSettings reads the compiled form, not the XML, so this step has to succeed before the
        // child starts; it needs glib-compile-schemas on the machine.
        EXPECT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {dir.filePath(QStringLiteral("schemas"))}), 0);
        // The place where the keyfile backend looks below XDG_CONFIG_HOME, which is set to the
        // config folder further down.
        QFile k(dir.filePath(QStringLiteral("config/glib-2.0/settings/keyfile")));
        EXPECT_TRUE(k.open(QIODevice::WriteOnly));
        k.write(keys);
        // Closed here so that the content is on disk before the child reads it.
        k.close();
        const QString file = dir.filePath(QStringLiteral("time-machine-confirmed.json"));
        if (!confirmed.isEmpty()) {
            QFile c(file);
            EXPECT_TRUE(c.open(QIODevice::WriteOnly));
            c.write(confirmed.toUtf8());
        }
        QProcessEnvironment env;
        env.insert(QStringLiteral("QV_DEJADUP_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("QV_DEJADUP_FILE"), file);
        // These three settings keep the child away from the user's real desktop settings: its
        // schemas, its storage backend and its config folder all come from the test.
        env.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), dir.filePath(QStringLiteral("schemas")));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        const test::ChildRun run = test::runTestInChild(QStringLiteral("DesktopBackupStatus.TheMonitorReadsDejaDupThroughGSettings"), env);
        EXPECT_TRUE(run.passed()) << run.output.constData();
        // The prefix is 15 characters long, hence the offset. Without the line the result is an
        // empty string, which matches no expected status and so fails the comparison.
        const qsizetype at = run.output.indexOf("backup status: ");
        return at < 0 ? QString() : QString::fromUtf8(run.output.mid(at + 15, run.output.indexOf('\n', at) - at - 15));
    };
    // Writes the expected line in the child's format. The number comes from the enum itself, so
    // reordering the kinds does not break the test.
    const auto line = [](Kind kind, const char* destination, const QString& last) {
        return QString::number(int(kind)) + QLatin1Char(' ') + QString::fromUtf8(destination) + QLatin1Char(' ') + last;
    };

    EXPECT_EQ(statusWith(dejaDupSchema(), "[org/gnome/deja-dup]\nbackend='local'\nlast-backup='" + twoHoursAgo.toUtf8() + "'\n"),
              line(Kind::completed, "Local folder", twoHoursAgo));
    // A drive that is not here: the date confirmed before (seconds since 2001 in the file).
    const QDateTime confirmed = now.addDays(-4);
    // secsTo drops the milliseconds, as does the ISO text expected below, so both agree to the
    // second.
    const qint64 since2001 = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(confirmed);
    // There is no last-backup key here, so the date shown can only come from the memory file.
    EXPECT_EQ(statusWith(dejaDupSchema(),
                         "[org/gnome/deja-dup]\nbackend='drive'\n[org/gnome/deja-dup/drive]\nuuid='00000000-dead-beef-0000-quorvanetest'\nname='Shelf Drive'\n",
                         QStringLiteral("{\"dejadup-drive-00000000-dead-beef-0000-quorvanetest\":%1}").arg(since2001)),
              line(Kind::disconnected, "Shelf Drive", confirmed.toString(Qt::ISODate)));
    // No keys and no Timeshift: the set-up hint.
    EXPECT_EQ(statusWith(dejaDupSchema(), ""), line(Kind::noDestination, "-", QStringLiteral("none")));
    // A key of the wrong type counts as unknown, never as a fresh backup.
    EXPECT_EQ(statusWith(dejaDupSchema("x"), "[org/gnome/deja-dup]\nbackend='local'\nlast-backup=1700000000\n"),
              line(Kind::noBackup, "Local folder", QStringLiteral("none")));

    // A deja-dup process of this user runs.
    const QString fake = dir.filePath(QStringLiteral("deja-dup"));
    QDir().mkpath(dir.path());
    // A copy under this name makes a harmless process look like the backup tool. QFile::copy takes
    // over the permissions, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), fake));
    QProcess runner;
    // The sleep has to outlast the child's whole run, or the status would fall back to completed.
    runner.start(fake, {QStringLiteral("30")});
    ASSERT_TRUE(runner.waitForStarted());
    // This call wipes the folder and with it the copied program. Linux keeps a running process
    // alive after its file is unlinked, so the child can still find it. Keys and date are those of
    // the first check; just the process turns completed into running.
    EXPECT_EQ(statusWith(dejaDupSchema(), "[org/gnome/deja-dup]\nbackend='local'\nlast-backup='" + twoHoursAgo.toUtf8() + "'\n"),
              line(Kind::running, "Local folder", twoHoursAgo));
    ::kill(pid_t(runner.processId()), SIGTERM);
    // Collects the ended process before the QProcess object goes away.
    runner.waitForFinished(3000);
}
