#include "platform/GLibThread.h"

#include <gtest/gtest.h>
#include <QList>
#include <QMutex>
#include <QThread>
#include <cstdlib>

using namespace qv::platform;

namespace {

struct Seen {
    QMutex lock;
    QList<int> order;
    QList<QThread*> threads;
    void note(int i)
    {
        QMutexLocker locked(&lock);
        order << i;
        threads << QThread::currentThread();
    }
};

} // namespace

// Work handed in runs on one thread of its own, in the order handed; a call
// waits for its work, and work handed in from that thread runs at once
// (a call there would otherwise wait for itself).
TEST(GLibThread, RunsWorkInOrderOnOneOtherThreadAndCallsWait)
{
    Seen seen;
    for (int i = 0; i < 20; ++i)
        GLibThread::post([&seen, i] { seen.note(i); });
    bool nestedRanAtOnce = false;
    GLibThread::call([&] {
        EXPECT_TRUE(GLibThread::isCurrent());
        bool ran = false;
        GLibThread::call([&] { ran = true; });
        nestedRanAtOnce = ran;
        seen.note(20);
    });
    EXPECT_TRUE(nestedRanAtOnce);
    EXPECT_FALSE(GLibThread::isCurrent());
    EXPECT_TRUE(GLibThread::running());
    QMutexLocker locked(&seen.lock);
    ASSERT_EQ(seen.order.size(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(seen.order.at(i), i);
    for (QThread* t : std::as_const(seen.threads)) {
        EXPECT_EQ(t, seen.threads.first());
        EXPECT_NE(t, QThread::currentThread());
    }
}

// A stop runs what was handed in before it and joins the thread; work handed
// in later runs in its caller and starts no thread again. Run in a fresh
// process: the thread is the process's own.
TEST(GLibThreadDeathTest, StopRunsWhatCameBeforeJoinsAndLeavesLaterWorkToTheCaller)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int ran = 0;
            for (int i = 0; i < 5; ++i)
                GLibThread::post([&ran] { ++ran; });
            GLibThread::stop();
            const bool stopped = !GLibThread::running();
            QThread* where = nullptr;
            GLibThread::post([&where] { where = QThread::currentThread(); });
            GLibThread::call([&ran] { ++ran; });
            std::exit(ran == 6 && stopped && where == QThread::currentThread() && !GLibThread::running() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
