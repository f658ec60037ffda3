/*
 * Drives the shared watch thread with socket pairs and a temporary folder, and checks which
 * callbacks run and, for the two socket tests, on which thread. Each test takes the thread with
 * acquire(), registers a QObject as the listener, causes a real event and polls with waitUntil
 * until a callback has changed a local variable. Callbacks hold references to those locals, and
 * the tests take the listeners off again once their events are checked. Silence is checked by
 * waiting a short while and finding the variable unchanged.
 */
#include "platform/WatchThread.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <sys/inotify.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace qv::platform;
using qv::test::waitUntil;

TEST(WatchThread, AWakeupSocketIsReadAwayAndToldOnTheListenersThread)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
    const std::shared_ptr<WatchThread> thread = WatchThread::acquire();
    QObject listener;
    // A plain int is enough: this callback runs on the thread that polls it, which the check of
    // where confirms.
    int woken = 0;
    QThread* where = nullptr;
    ASSERT_TRUE(thread->listenToWakeups(fds[1], &listener, [&] {
        ++woken;
        where = QThread::currentThread();
    }));
    ASSERT_EQ(::write(fds[0], "ab", 2), 2);
    ASSERT_TRUE(waitUntil([&] { return woken > 0; }, 3000));
    EXPECT_EQ(where, QThread::currentThread());
    char left = 0;
    // The socket is non-blocking and its other end is still open, so an emptied one answers -1 at
    // once, while a byte left over would give 1.
    EXPECT_LT(::read(fds[1], &left, 1), 1) << "the bytes were read on the watch thread";

    // A listener that stopped is not told again.
    thread->stopListening(&listener);
    const int before = woken;
    ASSERT_EQ(::write(fds[0], "c", 1), 1);
    EXPECT_FALSE(waitUntil([&] { return woken > before; }, 200));
    ::close(fds[0]);
    ::close(fds[1]);
}

// Two listeners of one folder share its watch; each is told only of the
// events it asked for, and one with a name prefix only of those names.
TEST(WatchThread, EachListenerOfAFolderHearsOnlyItsEventsAndNames)
{
    QTemporaryDir dir;
    const std::shared_ptr<WatchThread> thread = WatchThread::acquire();
    QObject prefixed, all;
    quint32 prefixedMask = 0, allMask = 0;
    const QByteArray path = QFile::encodeName(dir.path());
    const int a = thread->addWatch(path, IN_CREATE, &prefixed, [&](int, quint32 m) { prefixedMask |= m; }, "video");
    const int b = thread->addWatch(path, IN_CREATE | IN_DELETE, &all, [&](int, quint32 m) { allMask |= m; });
    ASSERT_GE(a, 0);
    // inotify returns the same descriptor when one folder is added twice, though the two masks
    // differ, so both registrations have to live on one watch.
    EXPECT_EQ(a, b);
    const auto make = [&](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    make("tty1");
    ASSERT_TRUE(waitUntil([&] { return allMask & IN_CREATE; }, 3000));
    // A condition that never holds makes this a plain pause of 100 ms, in which a wrongly sent
    // event could still arrive.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(prefixedMask, 0u) << "a name without the prefix";
    make("video3");
    ASSERT_TRUE(waitUntil([&] { return prefixedMask & IN_CREATE; }, 3000));
    // The callbacks only add bits, so the IN_CREATE from "video3" would otherwise still stand in
    // prefixedMask and spoil the zero check below.
    allMask = prefixedMask = 0;
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("video3"))));
    ASSERT_TRUE(waitUntil([&] { return allMask & IN_DELETE; }, 3000));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(prefixedMask, 0u) << "an event it did not ask for";
    // Both registrations have the same number, so only the listener tells which of them to drop.
    thread->removeWatch(a, &prefixed);
    thread->removeWatch(b, &all);
}

// A descriptor's reader runs on the watch thread and says when to tell;
// after stopListening it is not run again, so the owner may close it.
TEST(WatchThread, AReaderSaysWhenToTellAndStopsWithItsListener)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
    const std::shared_ptr<WatchThread> thread = WatchThread::acquire();
    QObject listener;
    // Written on the watch thread while the test polls it, hence atomic.
    std::atomic<int> reads = 0;
    std::atomic<bool> offThread = true;
    const QThread* gui = QThread::currentThread();
    int told = 0;
    ASSERT_TRUE(thread->listenTo(fds[1], &listener, [&](int fd) {
        ++reads;
        // Once false it stays false, so a single run on the test's own thread is enough to fail
        // the check.
        offThread = offThread && QThread::currentThread() != gui;
        char c = 0;
        bool tell = false;
        // Reads until recv has nothing more to give: "q" leaves tell false, "t" makes it true.
        while (::recv(fd, &c, 1, 0) == 1)
            tell = tell || c == 't';
        return WatchThread::Heard{tell, false};
    }, [&] { ++told; }));
    ASSERT_EQ(::send(fds[0], "q", 1, 0), 1);
    ASSERT_TRUE(waitUntil([&] { return reads > 0; }, 3000));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(told, 0);
    ASSERT_EQ(::send(fds[0], "t", 1, 0), 1);
    EXPECT_TRUE(waitUntil([&] { return told == 1; }, 3000));
    EXPECT_TRUE(offThread);

    thread->stopListening(&listener);
    // Taken after stopListening returned, so a reader run still to come would raise reads above
    // it.
    const int before = reads;
    ASSERT_EQ(::send(fds[0], "t", 1, 0), 1);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(reads, before);
    EXPECT_EQ(told, 1);
    ::close(fds[0]);
    ::close(fds[1]);
}
