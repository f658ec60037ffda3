/*
 * Checks how desktop entries are read, how running applications are told from process data, and
 * how windows are counted as applications. Most tests build a small world in a temporary folder,
 * with entry files or a made-up process folder, so the results do not hang on what the machine has
 * installed or running. One test starts a real program and follows it through /proc instead. The
 * tracker's tests share one pattern: a tile is registered with watch, notices or launches come in,
 * and the counters for readings, changes and awaited ends show what work was done.
 */
#include "platform/DesktopEntries.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/ActiveApplication.h"
#include "platform/RunningApplications.h"
#include "platform/WindowApplications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestEnv.h"

#include <sys/stat.h>

using namespace qv::platform;

namespace {

// Missing parent folders are made first, so putting "/101/environ" also creates the process folder
// 101. ASSERT_TRUE leaves only this helper when the open fails; the calling test goes on. The file
// is closed, and so flushed, when f goes out of scope.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(DesktopEntryAtPath, OnlyAWellFormedApplicationEntryIsOne)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // The accepted base: each file below made from app plus something is refused for the added
    // part alone.
    const QByteArray app = "[Desktop Entry]\nType=Application\nName=Plain\nName[de]=Schlicht\nExec=/bin/true\n";
    put(d + "/app.desktop", app);
    put(d + "/UPPER.DESKTOP", app);
    put(d + "/nodisplay.desktop", app + "NoDisplay=true\n");
    put(d + "/hidden.desktop", app + "Hidden=true\n");
    put(d + "/gone.desktop", app + "TryExec=/no/such/program\n");
    put(d + "/link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.com\n");
    put(d + "/shell.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true; rm -rf ~\n");
    put(d + "/noexec.desktop", "[Desktop Entry]\nType=Application\nName=No Exec\n");
    put(d + "/nogroup.desktop", "Type=Application\nExec=/bin/true\n");
    // The length is given because the bytes start with a NUL; without it the QByteArray would end
    // there and add nothing.
    put(d + "/binary.desktop", app + QByteArray("\0\x01\x02", 3));
    // 70 * 1024 is 71680 bytes of comment: every line is well formed, so only the size can speak
    // against it.
    put(d + "/huge.desktop", app + "Comment=" + QByteArray(70 * 1024, 'x') + "\n");
    put(d + "/script.sh", "#!/bin/sh\ntouch /tmp/never\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/fifo.desktop").constData(), 0600), 0);

    const auto plain = DesktopEntries::entryAtPath(d + "/app.desktop", QStringLiteral("en_GB"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, QStringLiteral("Plain"));
    // No name is given for de_AT, so the one for the plain language, de, is taken.
    EXPECT_EQ(DesktopEntries::entryAtPath(d + "/app.desktop", QStringLiteral("de_AT"))->name, QStringLiteral("Schlicht"));
    EXPECT_TRUE(DesktopEntries::entryAtPath(d + "/UPPER.DESKTOP"));
    // The FIFO is never opened: the call returns at once instead of blocking.
    for (const char* bad : {"nodisplay.desktop", "hidden.desktop", "gone.desktop", "link.desktop", "shell.desktop",
                            "noexec.desktop", "nogroup.desktop", "binary.desktop", "huge.desktop", "script.sh",
                            "fifo.desktop", "missing.desktop"})
        EXPECT_FALSE(DesktopEntries::entryAtPath(d + "/" + bad)) << bad;
    // A relative path is refused whatever the current folder holds.
    EXPECT_FALSE(DesktopEntries::entryAtPath(QStringLiteral("app.desktop")));
}

TEST(RunningApplications, MatchesByLaunchedFileThenByProgram)
{
    QTemporaryDir proc;
    const QString p = proc.path();
    const QString one = QStringLiteral("/apps/one.desktop"), two = QStringLiteral("/apps/two.desktop"),
                  three = QStringLiteral("/apps/three.desktop");
    // The lengths are counted by hand since the data holds NULs, as a process's environ does. Here
    // HOME=/x and its NUL take 8 bytes, the launcher's variable 43 and its NUL 1, which makes 52;
    // the 53rd is the literal's own terminator.
    put(p + "/101/environ", QByteArray("HOME=/x\0GIO_LAUNCHED_DESKTOP_FILE=/apps/one.desktop\0", 53));
    put(p + "/102/environ", QByteArray("GIO_LAUNCHED_DESKTOP_FILE=/apps/other.desktop\0", 46));
    QFile::link(QStringLiteral("/usr/bin/sleep"), p + "/102/exe");
    put(p + "/103/environ", QByteArray());
    // Linux adds " (deleted)" to the exe link of a process whose program file was removed or
    // replaced, as in an upgrade. The program must still match /usr/bin/tail.
    QFile::link(QStringLiteral("/usr/bin/tail (deleted)"), p + "/103/exe");
    QDir().mkpath(p + "/104");
    QFile::link(QStringLiteral("/usr/bin/sleep"), p + "/104/exe");
    put(p + "/self/environ", QByteArray("GIO_LAUNCHED_DESKTOP_FILE=/apps/three.desktop\0", 46));
    put(p + "/cpuinfo", "x");

    int processes = 0;
    // Each entry goes with the programs that may stand for it. One lists none and can be found
    // only by the launcher's mark in 101; two is found by the program of 104, three by that of
    // 103.
    const QList<RunningApplications::Wanted> wanted = {
        {one, {}}, {two, {QStringLiteral("/usr/bin/sleep")}}, {three, {QStringLiteral("/usr/bin/tail")}}};
    const QSet<QString> found = RunningApplications::scan(p, wanted, &processes);
    // The four are 101 to 104. Neither the folder "self" nor the plain file "cpuinfo" has a number
    // for a name.
    EXPECT_EQ(processes, 4);
    // 102 was launched from another entry, so its program counts for that one
    // alone; 104 has no launcher's mark and its program decides; "self" is no process.
    EXPECT_EQ(found, (QSet<QString>{one, two, three}));
    EXPECT_TRUE(RunningApplications::scan(p + "/none", wanted).isEmpty());

    const DesktopEntries::Entry entry{QStringLiteral("x"), one, {}, {}, QStringLiteral("sleep 30"), {}, QStringLiteral("/bin/true")};
    const QStringList programs = RunningApplications::programsOf(entry);
    // Both sides are resolved paths: where /bin is a link to /usr/bin, /bin/true is listed as the
    // file it leads to. The bare "sleep" has to be looked up first, and its argument 30 dropped.
    EXPECT_TRUE(programs.contains(QFileInfo(QStringLiteral("/usr/bin/sleep")).canonicalFilePath())) << programs.join(u' ').toStdString();
    EXPECT_TRUE(programs.contains(QFileInfo(QStringLiteral("/bin/true")).canonicalFilePath()));
}

TEST(RunningApplications, ReadsOnlyWhileWatchedAndOnWindowListNotices)
{
    QTemporaryDir proc;
    put(proc.path() + "/200/environ", QByteArray("GIO_LAUNCHED_DESKTOP_FILE=/apps/a.desktop\0", 42));
    DesktopWindowSystem windows;
    RunningApplications running(proc.path(), &windows);
    int changed = 0;
    QObject::connect(&running, &RunningApplications::changed, [&] { ++changed; });
    QObject tile;
    EXPECT_FALSE(running.watching());
    running.watch(&tile, {{QStringLiteral("/apps/a.desktop"), {}}});
    ASSERT_TRUE(qv::test::waitUntil([&] { return changed == 1; }, 2000));
    EXPECT_TRUE(running.isRunning(QStringLiteral("/apps/a.desktop")));
    EXPECT_EQ(running.readings(), 1);
    // The same list again reads nothing, and nor does time passing.
    running.watch(&tile, {{QStringLiteral("/apps/a.desktop"), {}}});
    // The condition is never met, so the full time passes; the 300 ms beyond settleMs would let a
    // late reading show.
    qv::test::waitUntil([] { return false; }, RunningApplications::settleMs + 300);
    EXPECT_EQ(running.readings(), 1);

    // The application quits: its window goes at once, its process a moment
    // later; the reading a second after the notice sees it gone.
    emit windows.clientListChanged();
    // This is the reading made at the notice itself. The process folder is still there, so the
    // application still counts as running.
    ASSERT_TRUE(qv::test::waitUntil([&] { return running.readings() == 2; }, 2000));
    EXPECT_TRUE(running.isRunning(QStringLiteral("/apps/a.desktop")));
    // The file has to go first, as rmdir removes only an empty folder.
    QFile::remove(proc.path() + "/200/environ");
    QDir(proc.path()).rmdir("200");
    ASSERT_TRUE(qv::test::waitUntil([&] { return changed == 2; }, RunningApplications::settleMs + 2000));
    EXPECT_FALSE(running.isRunning(QStringLiteral("/apps/a.desktop")));
    // One reading for the watch, one at the notice and one after settling.
    EXPECT_EQ(running.readings(), 3);

    running.unwatch(&tile);
    EXPECT_FALSE(running.watching());
    emit windows.clientListChanged();
    qv::test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(running.readings(), 3);
}

// A program a tile started is followed to its end without any window of
// its own: its end, after the reading that follows the start, is told by
// the kernel, not found on a later round.
TEST(RunningApplications, AProgramStartedHereIsSeenToEndWithoutAWindow)
{
    QTemporaryDir dir;
    // The entry file is never written; its path serves as the key. Lying in a fresh temporary
    // folder, it cannot match another process in the real /proc.
    const QString file = dir.filePath("org.example.Napper.desktop");
    const DesktopEntries::Entry entry{QStringLiteral("org.example.Napper"), file, {}, {}, QStringLiteral("/bin/sleep 1.6"), {}, {}};
    DesktopWindowSystem windows;
    RunningApplications running(QStringLiteral("/proc"), &windows);
    QObject tile;
    // With no programs listed, another sleep on the machine cannot be taken for this one.
    running.watch(&tile, {{file, {}}});
    // Waiting for the first reading makes the "not running" below an answer, not merely the state
    // before anything was read.
    ASSERT_TRUE(qv::test::waitUntil([&] { return running.readings() == 1; }, 2000));
    EXPECT_FALSE(running.isRunning(file));
    qint64 pid = 0;
    ASSERT_TRUE(DesktopEntries::launch(entry, &pid));
    ASSERT_GT(pid, 0);
    running.launched(pid);
    ASSERT_TRUE(qv::test::waitUntil([&] { return running.isRunning(file); }, 3000));
    EXPECT_EQ(running.awaitedEnds(), 1);
    ASSERT_TRUE(qv::test::waitUntil([&] { return !running.isRunning(file); }, 5000));
    EXPECT_EQ(running.awaitedEnds(), 0);
    running.unwatch(&tile);
}

// The applications with a normal window: one application counts once, however
// many windows or processes it has; an unknown one by its process, else by its window.
TEST(WindowApplications, CountsApplicationsOfNormalWindows)
{
    const auto window = [](quint32 id, qint64 pid, bool normal = true) {
        ListedWindow w;
        w.id = id;
        w.pid = pid;
        w.normal = normal;
        return w;
    };
    const QHash<quint32, QString> apps{{1, QStringLiteral("org.gnome.Nautilus")}, {2, QStringLiteral("org.gnome.Nautilus")},
                                       {3, QStringLiteral("firefox")}};
    // An unknown window must give nullopt: value() alone would return an empty string, which would
    // pass for an application's name.
    const auto of = [&](quint32 id) -> std::optional<QString> {
        if (apps.contains(id))
            return apps.value(id);
        return std::nullopt;
    };
    // Known windows count by application and unknown ones by process, in separate tallies. In the
    // last case window 3 counts as firefox and window 9 as process 12, so the result is 2 though
    // both share that process. A pid of 0 means no process and groups nothing: windows 7 and 8
    // count one each.
    const struct {
        const char* name;
        QList<ListedWindow> windows;
        int count;
    } cases[] = {
        {"none", {}, 0},
        {"two windows of one application, two processes", {window(1, 10), window(2, 11)}, 1},
        {"two applications", {window(1, 10), window(3, 12)}, 2},
        {"a dock, a desktop or a menu is no application window", {window(3, 12), window(4, 13, false)}, 1},
        {"unknown windows of one process", {window(5, 20), window(6, 20)}, 1},
        {"unknown windows without a process", {window(7, 0), window(8, 0)}, 2},
        // A known window of a process counts by its application, not again by its process.
        {"known and unknown of one process", {window(3, 12), window(9, 12)}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowApplications::countOf(c.windows, of), c.count) << c.name;
}

TEST(WindowApplications, NamesAndNoReadingWithoutX11)
{
    QTemporaryDir dir;
    // The file name without ".desktop" is the ID asked for below.
    put(dir.path() + "/org.example.Tea.desktop",
        "[Desktop Entry]\nType=Application\nName=Tea\nName[de]=Tee\nExec=/bin/true\n");
    DesktopWindowSystem none;
    ActiveApplication active(none, {dir.path()});
    const WindowApplications apps(none, active, {dir.path()});
    EXPECT_EQ(apps.nameOf(QStringLiteral("org.example.Tea")), QStringLiteral("Tea"));
    // An ID with no entry file is shown as it is, so the name is not left empty.
    EXPECT_EQ(apps.nameOf(QStringLiteral("org.example.Gone")), QStringLiteral("org.example.Gone"));
    EXPECT_EQ(apps.nameOf(ActiveApplication::ownID), QStringLiteral("Quorvane"));
    // Offscreen there is no X11: no frontmost application and none counted.
    EXPECT_FALSE(active.isAvailable());
    EXPECT_EQ(apps.read(), WindowApplications::Reading{});
}
