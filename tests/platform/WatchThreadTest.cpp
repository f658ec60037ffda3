#include "platform/WatchThread.h"

#include "support/TestEnv.h"

#include <QObject>
#include <QThread>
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
    EXPECT_LT(::read(fds[1], &left, 1), 1) << "the bytes were read on the watch thread";

    // A listener that stopped is not told again.
    thread->stopListening(&listener);
    const int before = woken;
    ASSERT_EQ(::write(fds[0], "c", 1), 1);
    EXPECT_FALSE(waitUntil([&] { return woken > before; }, 200));
    ::close(fds[0]);
    ::close(fds[1]);
}
