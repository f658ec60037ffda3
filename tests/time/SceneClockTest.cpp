/*
 * Checks which frame rate an AnimationPace allows for a given base rate, and how a SceneClock adds
 * up scene time from successive readings. The clock test is one sequence, so each expected value
 * builds on the readings before it.
 */
#include "settings/AnimationPace.h"
#include "time/SceneClock.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(AnimationPace, FrameRateRules)
{
    struct Case { AnimationPace pace; double base; double want; };
    const Case cases[] = {
        {AnimationPace::capped(30), 60, 30}, {AnimationPace::capped(30), 20, 20},
        {AnimationPace::capped(-5), 60, 0},  {AnimationPace::paused(), 60, 0},
        {AnimationPace::efficient(), 60, 8}, {AnimationPace::efficient(), 5, 5},
        {AnimationPace::smooth(), 60, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pace.fps(c.base), c.want);
    EXPECT_EQ(AnimationPace::capped(8), AnimationPace::capped(8));
    EXPECT_FALSE(AnimationPace::capped(8) == AnimationPace::capped(9));
    // Both give 8 frames at a base of 60, yet they differ: equality is not about the resulting
    // rate.
    EXPECT_FALSE(AnimationPace::capped(8) == AnimationPace::efficient());
}

TEST(SceneClock, AdvancesAtMostOneSecondAndHoldsWhilePaused)
{
    SceneClock clock;
    EXPECT_EQ(clock.time(100, false), 0);
    EXPECT_DOUBLE_EQ(clock.time(100.5, false), 0.5);
    EXPECT_DOUBLE_EQ(clock.time(200, false), 1.5);  // long gap adds one second
    EXPECT_DOUBLE_EQ(clock.time(150, false), 1.5);  // backwards adds nothing
    EXPECT_DOUBLE_EQ(clock.time(300, true), 1.5);
    // The first reading after a pause only sets the new reference, so 301.25 then adds 0.25.
    EXPECT_DOUBLE_EQ(clock.time(301, false), 1.5);  // resumes without a jump
    EXPECT_DOUBLE_EQ(clock.time(301.25, false), 1.75);
    SceneClock::setSnapshotTime(42.0);
    EXPECT_EQ(clock.time(400, false), 42);
    SceneClock::setSnapshotTime(std::nullopt);
    // The last counted reading is 301.25, so the gap is capped at one second: 1.75 + 1. Had the
    // pinned reading at 400 counted, this would be 1.85.
    EXPECT_DOUBLE_EQ(clock.time(400.1, false), 2.75); // a pinned reading changes nothing
}
