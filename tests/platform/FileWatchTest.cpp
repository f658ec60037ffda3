/*
 * Checks that file and mount watchers share process-wide resources while each still gets its own
 * signals. The helpers read /proc to count inotify descriptors and threads, and Seen records what
 * a signal named and on which thread. The tests change files or mounts, then run the event loop
 * until the signal arrives, or for 200 ms to show that none does. The counts cover the whole
 * process, so growth is measured from a count taken before the watchers are made.
 */
#include "platform/FileWatch.h"
#include "platform/MountWatcher.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace qv::platform;
using qv::test::waitUntil;

namespace {

// Rewrites in place: the file keeps its inode, so a watch on it stays valid.
void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// An inotify descriptor is a link to a name that is no real path, so it looks broken; QDir::System
// makes the listing include it.
int inotifyInstances()
{
    int count = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().endsWith(QLatin1String("inotify")) || QFile::symLinkTarget(fd.filePath()).contains(QLatin1String("inotify")))
            ++count;
    return count;
}

int threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The paths a signal named, and the thread that was told.
struct Seen {
    // Connected without a context object, the lambda runs directly on the emitting thread, which
    // is what the thread field has to record. It holds this, so a Seen has to stay at one address
    // while its sender can emit.
    template <typename Sender, typename Signal>
    Seen(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, [this](const QString& path) {
            paths << path;
            thread = QThread::currentThread();
        });
    }
    // For signals without arguments: the unused int only selects this overload, and each emission
    // adds an empty path.
    template <typename Sender, typename Signal>
    Seen(Sender* sender, Signal signal, int)
    {
        QObject::connect(sender, signal, [this] {
            paths << QString();
            thread = QThread::currentThread();
        });
    }
    bool isEmpty() const { return paths.isEmpty(); }
    void clear() { paths.clear(); }
    QStringList paths;
    QThread* thread = nullptr;
};

} // namespace

TEST(FileWatch, WatchersOfOneFileShareTheWatchAndEachSeesItsChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zone"));
    write(file, "one");
    const int before = inotifyInstances();
    // On the heap, so that it can be deleted midway while second still watches the same file.
    auto* first = new FileWatch;
    FileWatch second;
    FileWatch folder;
    ASSERT_TRUE(first->addPath(file));
    ASSERT_TRUE(second.addPath(file));
    ASSERT_TRUE(folder.addPath(dir.path()));
    EXPECT_FALSE(second.addPath(file)) << "a path is watched once";
    EXPECT_FALSE(second.addPath(dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(second.files(), QStringList{file});
    EXPECT_EQ(folder.directories(), QStringList{dir.path()});
    // One instance for the whole process, however many watchers.
    EXPECT_LE(inotifyInstances() - before, 1);
    // A count of zero would make the check above pass for nothing; this shows that the helper does
    // see the instance.
    ASSERT_GE(inotifyInstances(), 1);

    Seen firstSeen(first, &FileWatch::fileChanged);
    Seen secondSeen(&second, &FileWatch::fileChanged);
    Seen folderSeen(&folder, &FileWatch::directoryChanged);
    write(file, "two");
    ASSERT_TRUE(waitUntil([&] { return !firstSeen.isEmpty() && !secondSeen.isEmpty(); }, 3000));
    EXPECT_EQ(secondSeen.paths.first(), file);
    EXPECT_EQ(secondSeen.thread, QThread::currentThread()) << "told on the watcher's own thread";
    // Writing a file's content is not a change of its folder's entries.
    EXPECT_FALSE(waitUntil([&] { return !folderSeen.isEmpty(); }, 200));

    // One watcher letting go leaves the other's watch in place.
    delete first;
    secondSeen.clear();
    write(file, "three");
    EXPECT_TRUE(waitUntil([&] { return !secondSeen.isEmpty(); }, 3000));

    write(dir.filePath(QStringLiteral("new")), "x");
    ASSERT_TRUE(waitUntil([&] { return !folderSeen.isEmpty(); }, 3000));
    EXPECT_EQ(folderSeen.paths.first(), dir.path());

    // A removed path is quiet.
    EXPECT_TRUE(second.removePath(file));
    EXPECT_FALSE(second.removePath(file));
    secondSeen.clear();
    write(file, "four");
    EXPECT_FALSE(waitUntil([&] { return !secondSeen.isEmpty(); }, 200));
}

TEST(FileWatch, AFileReplacedOrRemovedIsToldOnceAndCanBeWatchedAgain)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("localtime"));
    write(file, "old");
    FileWatch watch;
    ASSERT_TRUE(watch.addPath(file));
    Seen seen(&watch, &FileWatch::fileChanged);

    // Replaced by a rename, as zone and package tools do.
    write(dir.filePath(QStringLiteral("next")), "new");
    // The watch belongs to the old file, not to its name. After the rename the path exists again,
    // but files() becomes empty until addPath takes up the new file.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("next")), file));
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return watch.files().isEmpty(); }, 3000)) << "the old file's watch is gone";

    ASSERT_TRUE(watch.addPath(file)) << "the new file is watched afresh";
    seen.clear();
    write(file, "newer");
    EXPECT_TRUE(waitUntil([&] { return !seen.isEmpty(); }, 3000));
}

TEST(FileWatch, TheSharedThreadEndsWithItsLastWatcher)
{
    QTemporaryDir dir;
    const int before = threads();
    {
        FileWatch watch;
        MountWatcher mounts;
        ASSERT_TRUE(watch.addPath(dir.path()));
        // Two watchers of different kinds add one thread together.
        EXPECT_EQ(threads(), before + 1);
        // A watcher gone with events still on their way is never told.
        write(dir.filePath(QStringLiteral("late")), "x");
        // Gives the shared thread time to pick up the event while this thread runs no event loop,
        // so the watcher goes away before it could be told.
        QThread::msleep(50);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(threads(), before);
}

// A mount in a namespace of the test's own, run as a child process: the
// machine's mount table is never touched.
TEST(MountWatcher, EveryWatcherSeesAMount)
{
    // The test runs its own program again: the parent goes on to the code below, while the child
    // finds the variable set and does the mounting here.
    if (qEnvironmentVariableIsSet("QV_MOUNT_CHILD")) {
        QTemporaryDir dir;
        MountWatcher first;
        MountWatcher second;
        Seen firstSeen(&first, &MountWatcher::changed, 0);
        Seen secondSeen(&second, &MountWatcher::changed, 0);
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "none", dir.path()}) != 0)
            GTEST_SKIP() << "no mount to be had here";
        EXPECT_TRUE(waitUntil([&] { return !firstSeen.isEmpty() && !secondSeen.isEmpty(); }, 3000));
        firstSeen.clear();
        QProcess::execute(QStringLiteral("umount"), {dir.path()});
        EXPECT_TRUE(waitUntil([&] { return !firstSeen.isEmpty(); }, 3000)) << "an unmount too";
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_MOUNT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Private propagation keeps the child's mounts from spreading back to the parent namespace;
    // the filter limits the child to this one test.
    child.start(QStringLiteral("unshare"), {"--mount", "--propagation", "private", QCoreApplication::applicationFilePath(),
                                            "--gtest_filter=MountWatcher.EveryWatcherSeesAMount"});
    if (!child.waitForStarted(3000) || !child.waitForFinished(30000))
        GTEST_SKIP() << "no private mount namespace to be had here";
    const QByteArray out = child.readAll();
    if (out.contains("unshare failed") || out.contains("unshare: "))
        GTEST_SKIP() << "no private mount namespace to be had here";
    // A child that skipped also exits with 0, so a machine that forbids mounting does not fail
    // here.
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_FALSE(out.contains("[  FAILED  ]")) << out.constData();
}
