#include "time/ClockTimer.h"
#include "time/FrameTimer.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace qv;

TEST(FrameTimer, FramesOfDifferentRatesShareTheWakeUps)
{
    FrameTimer fast, slow;
    std::vector<quint64> fastOn, slowOn;
    QObject::connect(&fast, &FrameTimer::timeout, [&] { fastOn.push_back(FrameTimer::beats()); });
    QObject::connect(&slow, &FrameTimer::timeout, [&] { slowOn.push_back(FrameTimer::beats()); });
    fast.start(17);
    slow.start(34);
    EXPECT_EQ(FrameTimer::beatInterval(), 17);
    ASSERT_TRUE(test::waitUntil([&] { return slowOn.size() >= 8; }));
    // Every slow frame comes on a beat that also served a fast one.
    for (const quint64 beat : slowOn)
        EXPECT_NE(std::find(fastOn.begin(), fastOn.end(), beat), fastOn.end()) << beat;
    EXPECT_LT(slowOn.size(), fastOn.size());

    fast.stop();
    EXPECT_EQ(FrameTimer::beatInterval(), 34);
    slow.stop();
    EXPECT_EQ(FrameTimer::beatInterval(), 0);
}

namespace {
std::vector<std::string> g_order;
void beatDone() { g_order.push_back("done@" + std::to_string(FrameTimer::beats())); }
} // namespace

TEST(FrameTimer, WorkLeftOnABeatRunsOnceAfterAllItsFramesAndNeverOutsideOne)
{
    g_order.clear();
    EXPECT_FALSE(FrameTimer::afterThisBeat(&beatDone)) << "no beat is firing";
    FrameTimer a, b;
    const auto frame = [](const char* name) {
        return [name] {
            g_order.push_back(std::string(name) + "@" + std::to_string(FrameTimer::beats()));
            // Asked by both frames of a beat, and twice by one: it runs once, after both.
            EXPECT_TRUE(FrameTimer::afterThisBeat(&beatDone));
            FrameTimer::afterThisBeat(&beatDone);
        };
    };
    QObject::connect(&a, &FrameTimer::timeout, frame("a"));
    QObject::connect(&b, &FrameTimer::timeout, frame("b"));
    a.start(20);
    b.start(20);
    ASSERT_TRUE(test::waitUntil([&] { return g_order.size() >= 6; }));
    a.stop();
    b.stop();
    const std::string beat = g_order[0].substr(2);
    EXPECT_EQ(g_order[0], "a@" + beat);
    EXPECT_EQ(g_order[1], "b@" + beat);
    EXPECT_EQ(g_order[2], "done@" + beat);
    EXPECT_EQ(g_order[3].substr(0, 2), "a@");
    EXPECT_NE(g_order[3], "a@" + beat);
    EXPECT_FALSE(FrameTimer::afterThisBeat(&beatDone));
}

namespace {
std::vector<bool> g_riderBeats;
void noteRiders() { g_riderBeats.push_back(FrameTimer::beatFiredRiders()); }
} // namespace

TEST(FrameTimer, WorkLeftOnABeatKnowsWhetherTheBeatFiredARider)
{
    g_riderBeats.clear();
    EXPECT_FALSE(FrameTimer::beatFiredRiders()) << "no beat is firing";
    FrameTimer frames, rider;
    int riderFired = 0;
    QObject::connect(&frames, &FrameTimer::timeout, [] { FrameTimer::afterThisBeat(&noteRiders); });
    QObject::connect(&rider, &FrameTimer::timeout, [&] { ++riderFired; });
    frames.start(20);
    ASSERT_TRUE(rider.ride(60));
    ASSERT_TRUE(test::waitUntil([&] { return riderFired >= 2; }));
    frames.stop();
    // One beat in about three carried the rider; the others did not.
    const auto carried = std::count(g_riderBeats.begin(), g_riderBeats.end(), true);
    EXPECT_GE(carried, 2);
    EXPECT_LE(carried, riderFired);
    EXPECT_LT(carried, qsizetype(g_riderBeats.size()));
    EXPECT_FALSE(FrameTimer::beatFiredRiders());
}

TEST(FrameTimer, ATimerStoppedOrDestroyedByAnotherFrameIsNotFired)
{
    auto doomed = std::make_unique<FrameTimer>();
    FrameTimer stopped, killer;
    int doomedFired = 0, stoppedFired = 0, killerFired = 0;
    QObject::connect(doomed.get(), &FrameTimer::timeout, [&] { ++doomedFired; });
    QObject::connect(&stopped, &FrameTimer::timeout, [&] { ++stoppedFired; });
    QObject::connect(&killer, &FrameTimer::timeout, [&] {
        ++killerFired;
        doomed.reset();
        stopped.stop();
    });
    killer.start(10);
    doomed->start(10);
    stopped.start(10);
    ASSERT_TRUE(test::waitUntil([&] { return killerFired >= 3; }));
    killer.stop();
    // Due on the same beat, the others were served only if they came before the killer.
    EXPECT_LE(doomedFired, 1);
    EXPECT_LE(stoppedFired, 1);
    EXPECT_EQ(FrameTimer::beatInterval(), 0);
}

TEST(FrameTimer, ClockTimersBelowASecondRideTheBeat)
{
    ClockTimer frames, ticks;
    frames.start(1.0 / 30);
    ticks.start(1);
    EXPECT_EQ(frames.timerType(), Qt::PreciseTimer);
    EXPECT_EQ(frames.intervalMs(), 34);
    EXPECT_EQ(FrameTimer::beatInterval(), 34);
    EXPECT_EQ(ticks.timerType(), Qt::CoarseTimer);
    EXPECT_EQ(ClockTimer::runningCount(), 2);
    frames.start(2); // a second or more leaves the beat
    EXPECT_EQ(FrameTimer::beatInterval(), 0);
    EXPECT_TRUE(frames.isRunning());
    frames.stop();
    ticks.stop();
    EXPECT_EQ(ClockTimer::runningCount(), 0);
}

TEST(FrameTimer, ATickOfASecondWakesWithTheFramesWhileTheyRunAndAloneAfter)
{
    ClockTimer frames, ticks;
    QElapsedTimer clock;
    clock.start();
    qint64 lastFrame = -1;
    std::vector<qint64> sinceFrame; // at each tick, microseconds since the last frame
    QObject::connect(&frames, &ClockTimer::fired, [&] { lastFrame = clock.nsecsElapsed() / 1000; });
    QObject::connect(&ticks, &ClockTimer::fired, [&] { sinceFrame.push_back(clock.nsecsElapsed() / 1000 - lastFrame); });
    frames.start(0.05);
    ticks.start(1);
    ASSERT_TRUE(test::waitUntil([&] { return sinceFrame.size() >= 3; }, 5000));
    // From its second firing on, every tick came on the wake-up of a frame
    // (on its own timer it would fall anywhere in the 50 ms between two).
    for (size_t i = 1; i < sinceFrame.size(); ++i)
        EXPECT_LT(sinceFrame[i], 2000) << i;
    // Riding sets neither the beat's pace nor the tick's kind.
    EXPECT_EQ(FrameTimer::beatInterval(), 50);
    EXPECT_EQ(ticks.timerType(), Qt::CoarseTimer);
    EXPECT_EQ(ticks.intervalMs(), 1000);

    // The frames end: the beat ends with them, and the tick goes on alone,
    // within its period.
    frames.stop();
    EXPECT_EQ(FrameTimer::beatInterval(), 0);
    EXPECT_TRUE(ticks.isRunning());
    const size_t before = sinceFrame.size();
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(test::waitUntil([&] { return sinceFrame.size() > before; }, 3000));
    EXPECT_LT(since.elapsed(), 1150);
    ASSERT_TRUE(test::waitUntil([&] { return sinceFrame.size() > before + 1; }, 3000));
    ticks.stop();
    EXPECT_EQ(ClockTimer::runningCount(), 0);
}

namespace {
// Milliseconds of the monotonic clock Qt's timers run on.
qint64 monotonicMs()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}
} // namespace

// Qt lays coarse timers on whole (half, quarter) seconds of the monotonic
// clock. A beat that divides half a second lies on them too, so such a timer
// fires on one of its wake-ups, not between two; and a clock of whole
// seconds fires on whole seconds, with the others.
TEST(FrameTimer, TheBeatAndWholeSecondClocksFallWhereCoarseTimersDo)
{
    FrameTimer frames;
    QTimer seconds;
    seconds.setTimerType(Qt::VeryCoarseTimer); // fires on whole seconds
    std::vector<qint64> frameAt, secondAt;
    QObject::connect(&frames, &FrameTimer::timeout, [&] { frameAt.push_back(monotonicMs()); });
    QObject::connect(&seconds, &QTimer::timeout, [&] { secondAt.push_back(monotonicMs()); });
    frames.start(125);
    seconds.start(1000);
    ASSERT_TRUE(test::waitUntil([&] { return secondAt.size() >= 3; }, 6000));
    frames.stop();
    seconds.stop();
    for (size_t i = 1; i < secondAt.size(); ++i) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const qint64 f : frameAt)
            nearest = std::min(nearest, std::abs(f - secondAt[i]));
        EXPECT_LE(nearest, 2) << i;
    }

    ClockTimer ticks;
    std::vector<qint64> tickAt;
    QObject::connect(&ticks, &ClockTimer::fired, [&] { tickAt.push_back(monotonicMs()); });
    ticks.start(1);
    ASSERT_TRUE(test::waitUntil([&] { return tickAt.size() >= 2; }, 4000));
    ticks.stop();
    for (const qint64 at : tickAt)
        EXPECT_LT(at % 1000, 100) << at; // a whole second, and what the wake took
}

// A frame that holds the loop past several beats: the beats it missed are
// not made up in a burst, and from the second beat after it they lie on the
// boundaries again.
// Beats of an interval that does not divide half a second keep their pace.
TEST(FrameTimer, ABeatWokenLateSkipsWhatItMissedAndKeepsItsPlace)
{
    struct Case {
        int interval;
        bool aligned;
    };
    for (const Case c : {Case{125, true}, Case{70, false}}) {
        FrameTimer frames;
        std::vector<qint64> at;
        QObject::connect(&frames, &FrameTimer::timeout, [&] {
            at.push_back(monotonicMs());
            if (at.size() == 3)
                QThread::msleep(c.interval * 5 / 2); // late by two and a half beats
        });
        frames.start(c.interval);
        ASSERT_TRUE(test::waitUntil([&] { return at.size() >= 8; }, 5000)) << c.interval;
        frames.stop();
        // A loaded machine may wake any one beat late; a beat laid off its
        // boundary (counted from the late wake) leaves every later one off.
        qint64 closest = std::numeric_limits<qint64>::max();
        for (size_t i = 1; i < at.size(); ++i) {
            EXPECT_GE(at[i] - at[i - 1], c.interval / 2) << c.interval << " beat " << i;
            if (c.aligned && i >= 5) {
                const qint64 off = at[i] % c.interval;
                closest = std::min(closest, std::min(off, c.interval - off));
            }
        }
        if (c.aligned) {
            EXPECT_LE(closest, 3) << "no beat after the late one on its boundary";
        }
    }
}

// The last frames stopped by another event of the same turn of the main loop
// while the beat is already due: the beat must stay stopped, and a tick that
// rides it afterwards must keep ticking.
TEST(FrameTimer, FramesStoppedInTheTurnTheBeatIsDueLeaveNoBeatAndTheTickGoesOn)
{
    ClockTimer frames, ticks;
    int tickCount = 0;
    QObject::connect(&ticks, &ClockTimer::fired, [&] { ++tickCount; });
    frames.start(0.02);
    ticks.start(1);
    ASSERT_TRUE(test::waitUntil([&] { return tickCount >= 1; }, 3000));
    // Queued for the next turn, then the loop is held past the beat's time:
    // both are ready at once when it turns again.
    QMetaObject::invokeMethod(&frames, [&] { frames.stop(); }, Qt::QueuedConnection);
    QThread::msleep(60);
    QElapsedTimer settle;
    settle.start();
    test::waitUntil([&] { return settle.elapsed() > 100; }, 1000);
    EXPECT_EQ(FrameTimer::beatInterval(), 0) << "a beat woke after its last frames stopped";
    const int before = tickCount;
    ASSERT_TRUE(test::waitUntil([&] { return tickCount >= before + 3; }, 5000)) << "the tick stopped";
    ticks.stop();
}
