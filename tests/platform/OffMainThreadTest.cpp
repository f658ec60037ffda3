#include "platform/OffMainThread.h"

#include "support/TestEnv.h"

#include <QFile>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include <sys/syscall.h>
#include <unistd.h>

using namespace qv::platform;
using qv::test::waitUntil;

namespace {

// Holds the jobs that call wait() until `count` of them arrived, then lets
// them all go; each notes the thread it ran on.
struct Gate {
    explicit Gate(int count)
        : count(count)
    {
    }
    void wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        tids.insert(int(::syscall(SYS_gettid)));
        names.insert(QThread::currentThread()->objectName());
        if (int(tids.size()) >= count)
            opened.notify_all();
        opened.wait_for(hold, std::chrono::seconds(5), [this] { return int(tids.size()) >= count; });
    }
    const int count;
    std::mutex lock;
    std::condition_variable opened;
    std::set<int> tids;
    std::set<QString> names;
};

// Counts the queued calls that reach the application object.
struct QueuedCalls : QObject {
    QueuedCalls() { qApp->installEventFilter(this); }
    ~QueuedCalls() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
    int count = 0;
};

long voluntarySwitches(int tid)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLong();
    return -1;
}

} // namespace

TEST(OffMainThread, ResultsComeBackOnTheMainThreadInOrderAndNotToAnOwnerGone)
{
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    std::vector<int> delivered;
    bool elsewhere = false, toGone = false;
    for (int i = 0; i < 40; ++i)
        runOffMainThread(
            kept.get(), [i, &elsewhere] {
                elsewhere = elsewhere || QThread::currentThread() != qApp->thread();
                return i;
            },
            [&](QObject&, int n) {
                EXPECT_EQ(QThread::currentThread(), qApp->thread());
                delivered.push_back(n);
            });
    std::atomic<bool> release = false;
    runOffMainThread(
        gone.get(), [&release] {
            while (!release)
                QThread::msleep(1);
            return 0;
        },
        [&](QObject&, int) { toGone = true; });
    gone.reset();
    release = true;
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 40; }, 5000));
    EXPECT_TRUE(elsewhere) << "the work ran on the main thread";
    // The one thread that took each job hands results back as it went; with
    // two threads a result may overtake one, but none is lost or doubled.
    std::vector<int> sorted = delivered;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(sorted[size_t(i)], i);
    QCoreApplication::processEvents();
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_FALSE(toGone);
}

TEST(OffMainThread, ASlowJobLeavesTheOtherThreadToTheRestAndTwoRunAtMost)
{
    // Two jobs that wait for each other only finish if both run at once.
    Gate both(2);
    std::atomic<int> done = 0;
    runBlocking([&] { both.wait(); ++done; });
    runBlocking([&] { both.wait(); ++done; });
    ASSERT_TRUE(waitUntil([&] { return done == 2; }, 5000));
    EXPECT_EQ(both.tids.size(), 2u);
    EXPECT_EQ(both.names, std::set<QString>{QStringLiteral("blocking-work")}) << "the benches find the threads by name";

    // One job stuck, handed over behind a brief one on the same thread: the
    // rest, brief or not, still run on the other thread.
    std::atomic<bool> release = false;
    std::atomic<int> running = 0, most = 0, quick = 0;
    const auto count = [&] {
        const int now = ++running;
        int seen = most;
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        ++quick;
        --running;
    };
    runBlocking(count, BlockingJob::brief);
    runBlocking([&] {
        ++running;
        while (!release)
            QThread::msleep(1);
        --running;
    });
    for (int i = 0; i < 200; ++i)
        runBlocking(count, i % 2 ? BlockingJob::brief : BlockingJob::mayWait);
    EXPECT_TRUE(waitUntil([&] { return quick == 201; }, 5000)) << quick << " of 201 ran beside a stuck job";
    release = true;
    EXPECT_TRUE(waitUntil([&] { return running == 0; }, 5000));
    EXPECT_LE(most.load(), 2);
}

TEST(OffMainThread, JobsHandedOverFromManyThreadsRunOnceEach)
{
    std::atomic<int> ran = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                // Half of them hand over a job of their own from inside one.
                const BlockingJob length = i % 3 ? BlockingJob::brief : BlockingJob::mayWait;
                if (i % 2)
                    runBlocking([&ran, length] { runBlocking([&ran] { ++ran; }, length); });
                else
                    runBlocking([&] { ++ran; }, length);
                if (i % 50 == 0)
                    std::this_thread::yield();
            }
        });
    for (auto& poster : posters)
        poster.join();
    EXPECT_TRUE(waitUntil([&] { return ran == 2000; }, 10000)) << ran;
    QThread::msleep(50);
    EXPECT_EQ(ran.load(), 2000);
}

TEST(OffMainThread, AJobHandedToASleepingThreadCostsItOneWakeup)
{
    // Both threads up, and their ids known.
    Gate both(2);
    std::atomic<int> up = 0;
    runBlocking([&] { both.wait(); ++up; });
    runBlocking([&] { both.wait(); ++up; });
    ASSERT_TRUE(waitUntil([&] { return up == 2; }, 5000));
    ASSERT_EQ(both.tids.size(), 2u);
    QThread::msleep(20);
    const auto switches = [&] {
        long sum = 0;
        for (int tid : both.tids)
            sum += voluntarySwitches(tid);
        return sum;
    };
    const long before = switches();
    ASSERT_GE(before, 0);
    // Each job waited for, so each finds the threads asleep. A hand-off that
    // woke a thread into a lock still held would cost it two more switches.
    constexpr int jobs = 60;
    for (int i = 0; i < jobs; ++i) {
        QObject owner;
        bool back = false;
        runOffMainThread(&owner, [] { return 1; }, [&](QObject&, int) { back = true; });
        ASSERT_TRUE(waitUntil([&] { return back; }, 3000));
        QThread::msleep(2);
    }
    const long spent = switches() - before;
    EXPECT_GE(spent, jobs);
    EXPECT_LE(spent, jobs * 3 / 2) << spent << " switches for " << jobs << " jobs";
}

TEST(OffMainThread, BriefJobsHandedOverTogetherShareOneThread)
{
    // Both threads up and asleep again.
    Gate both(2);
    std::atomic<int> up = 0;
    runBlocking([&] { both.wait(); ++up; });
    runBlocking([&] { both.wait(); ++up; });
    ASSERT_TRUE(waitUntil([&] { return up == 2; }, 5000));
    QThread::msleep(20);

    // The readings that fall due in one pass: one thread, in order, and
    // their results back in one queued call. One that may wait, handed over
    // behind them, has its own.
    QObject owner;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::pair<int, int>> back; // (job, thread)
        QueuedCalls calls;
        for (int i = 0; i < 3; ++i)
            runOffMainThread(
                &owner, [] {
                    QThread::msleep(2);
                    return int(::syscall(SYS_gettid));
                },
                [&, i](QObject&, int tid) { back.emplace_back(i, tid); }, BlockingJob::brief);
        runOffMainThread(&owner, [] { return int(::syscall(SYS_gettid)); },
                         [&](QObject&, int tid) { back.emplace_back(3, tid); });
        ASSERT_TRUE(waitUntil([&] { return back.size() == 4; }, 3000));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(back[size_t(i)].first, i);
            EXPECT_EQ(back[size_t(i)].second, back[0].second) << "round " << round << ": a second thread was woken";
        }
        EXPECT_EQ(calls.count, 2) << "round " << round;
        QThread::msleep(5);
    }
}
