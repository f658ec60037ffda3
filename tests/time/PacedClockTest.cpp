/*
 * Steps PacedClock and PacedTimelineView through time mostly by hand: a FakeClock supplies the
 * time and a call to fire() takes the place of a timer expiry, so a test decides which tick falls
 * when. The view tests check that showing, hiding and pausing a widget start and stop the clock
 * inside the timeline. The last test lets a real timer run instead.
 */
#include "TimeTestSupport.h"
#include "time/ClockTimer.h"
#include "time/PacedClock.h"
#include "time/PacedTimelineView.h"

#include <QWidget>
#include "support/TestEnv.h"
#include <gtest/gtest.h>

using namespace qv;

TEST(PacedClock, RunClampsAndRetimesOnlyBeyondTolerance)
{
    qv::test::FakeClock clock;
    PacedClock paced;
    int published = 0;
    QObject::connect(&paced, &PacedClock::nowChanged, [&] { ++published; });

    struct Case { double every; double want; };
    const Case clamped[] = {{0.001, 1.0 / 120}, {0, 1.0 / 120}, {-1, 1.0 / 120}, {qQNaN(), 1.0 / 120}, {0.05, 0.05}};
    for (const auto& c : clamped) {
        // A fresh start for each case; without it the cases after the first would meet a timer
        // already running at 1/120 s and could pass without being clamped.
        paced.stop();
        paced.run(c.every, false);
        EXPECT_DOUBLE_EQ(paced.interval(), c.want) << c.every;
        // 1000 / 120 is 8.33 ms, so a timer set in whole milliseconds has to round up to 9; 8
        // would fail here.
        EXPECT_GE(paced.timer().intervalMs(), 1000 * c.want) << "never faster than asked: " << c.every;
    }

    paced.run(0.5, false);
    clock.advance(1);
    published = 0;
    paced.run(0.5, false);
    // Compared with the 0.5 in force: a difference of 0.00005 s is ignored and even the old
    // interval value stays, while the 0.0002 s of the next call retimes and publishes.
    paced.run(0.50005, false);
    EXPECT_EQ(published, 0) << "within tolerance the running timer keeps its phase";
    EXPECT_DOUBLE_EQ(paced.interval(), 0.5);
    paced.run(0.5002, false);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(paced.now(), clock.now());
    EXPECT_DOUBLE_EQ(paced.interval(), 0.5002);

    // Pausing stops at once and keeps the last frame; resuming republishes.
    const QDateTime last = paced.now();
    paced.run(0.5002, true);
    EXPECT_FALSE(paced.isRunning());
    EXPECT_EQ(paced.interval(), 0);
    EXPECT_EQ(paced.now(), last);
    clock.advance(1);
    paced.run(0.5002, false);
    EXPECT_TRUE(paced.isRunning());
    EXPECT_EQ(paced.now(), clock.now());
    paced.stop();
    EXPECT_EQ(ClockTimer::runningCount(), 0);
}

TEST(PacedClock, MovingTestPublishesOneFrameAfterMotionEnds)
{
    qv::test::FakeClock clock;
    PacedClock paced;
    // One answer for each of the seven ticks below; an extra question would read past the end of
    // the array.
    const bool answers[] = {true, true, false, false, true, false, false};
    int asked = 0;
    paced.setMoving([&](const QDateTime&) { return answers[asked++]; });
    paced.run(0.1, false);
    EXPECT_EQ(asked, 0) << "a start publishes without asking";

    std::vector<int> frames;
    QObject::connect(&paced, &PacedClock::nowChanged, [&] { frames.push_back(asked); });
    for (int i = 0; i < 7; ++i) {
        clock.advance(0.1);
        paced.fire();
    }
    // Each number is the tick that published. Ticks 1, 2 and 5 are moving; 3 and 6 are the first
    // false answers after a true one and give the closing frame; 4 and 7 stay silent.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_TRUE(paced.isRunning()) << "the timer keeps running while at rest";
}

TEST(PacedTimelineView, RunsOnlyWhileOnScreenAndNotPaused)
{
    qv::test::FakeClock clock;
    QWidget view;
    QList<QDateTime> frames;
    auto* timeline = new PacedTimelineView(0.25, false, {}, &view, [&](const PacedContext& c) { frames.append(c.date); });
    EXPECT_EQ(frames.size(), 1) << "the content is drawn at once";
    EXPECT_FALSE(timeline->clock().isRunning()) << "nothing runs before the view is on screen";
    EXPECT_EQ(ClockTimer::runningCount(), 0);

    view.show();
    EXPECT_TRUE(timeline->clock().isRunning());
    EXPECT_DOUBLE_EQ(timeline->clock().interval(), 0.25);
    EXPECT_EQ(ClockTimer::runningCount(), 1);

    timeline->setInterval(0.5);
    EXPECT_DOUBLE_EQ(timeline->clock().interval(), 0.5);
    timeline->setPaused(true);
    EXPECT_FALSE(timeline->clock().isRunning());
    timeline->setPaused(false);
    EXPECT_TRUE(timeline->clock().isRunning());

    // A new moving test waits for the next appearance.
    bool moving = false;
    timeline->setMoving([&](const QDateTime&) { return moving; });
    clock.advance(1);
    timeline->clock().fire();
    clock.advance(1);
    // The second tick is the telling one: a new test already in force could still have published
    // one closing frame on the first false answer, but not this one.
    timeline->clock().fire();
    EXPECT_EQ(timeline->context().date, clock.now());

    view.hide();
    EXPECT_FALSE(timeline->clock().isRunning());
    EXPECT_EQ(ClockTimer::runningCount(), 0);
    timeline->setInterval(0.75);
    EXPECT_FALSE(timeline->clock().isRunning()) << "a hidden view stays stopped";

    view.show();
    EXPECT_DOUBLE_EQ(timeline->clock().interval(), 0.75);
    const QDateTime shown = clock.now();
    clock.advance(1);
    timeline->clock().fire(); // answers false after a true start: one last frame
    clock.advance(1);
    timeline->clock().fire();
    // The tick one second after showing gave the closing frame; the tick at two seconds was at
    // rest and left the date alone.
    EXPECT_EQ(timeline->context().date, shown.addSecs(1));
    view.hide();
}

TEST(PacedTimelineView, AlreadyVisibleViewStartsAtOnce)
{
    qv::test::FakeClock clock;
    QWidget view;
    view.show();
    PacedTimelineView timeline(0.1, false, {}, &view, {});
    EXPECT_TRUE(timeline.clock().isRunning());
    view.hide();
    EXPECT_FALSE(timeline.clock().isRunning());
}

TEST(PacedClock, RealTimerFramesStopWhenPaused)
{
    PacedClock paced;
    int frames = 0;
    QObject::connect(&paced, &PacedClock::nowChanged, [&] { ++frames; });
    paced.run(0.02, false);
    EXPECT_EQ(frames, 1) << "the start frame";
    ASSERT_TRUE(qv::test::waitUntil([&] { return frames >= 4; }, 2000));
    paced.run(0.02, true);
    const int stopped = frames;
    // The condition is never met, so this waits the full 80 ms, time for about four frames of 20
    // ms if the timer were still running.
    qv::test::waitUntil([] { return false; }, 80);
    EXPECT_EQ(frames, stopped);
}
