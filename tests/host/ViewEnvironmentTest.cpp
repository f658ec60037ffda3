/*
 * Pins what a view reads from an environment nobody filled in, then the three settings that hold
 * motion back. The second test leans on the first: a fresh environment allows motion, so the one
 * field changed is the whole reason for a refusal.
 */
#include "host/ViewEnvironment.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ViewEnvironment, UnconfiguredViewReadsTheDefaults)
{
    const ViewEnvironment env;
    EXPECT_FALSE(env.snapshotMode);
    EXPECT_FALSE(env.showsDemoContent);
    EXPECT_FALSE(env.isLiveSurface);
    EXPECT_FALSE(env.fetchesLiveData);
    EXPECT_TRUE(env.hardwareSamplingAllowed);
    EXPECT_TRUE(env.allowsTransitions);
    EXPECT_EQ(env.animationPace, AnimationPace::smooth());
    EXPECT_FALSE(env.glassClearOverride);
    EXPECT_FALSE(env.glassStrengthOverride);
    EXPECT_FALSE(env.glassTintOverride);
    EXPECT_FALSE(env.glassLiquidOverride);
    EXPECT_FALSE(env.widgetKeyboardFocus.isKey);
    EXPECT_FALSE(env.widgetKeyboardFocus.isAvailable);
    env.widgetKeyboardFocus.begin(); // does nothing, and does not crash
    env.widgetKeyboardFocus.end();
    EXPECT_TRUE(env.allowsMotion());
}

TEST(ViewEnvironment, MotionIsHeldBySnapshotsPaceAndReduceMotion)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    EXPECT_FALSE(env.allowsMotion());
    // Starting afresh clears the previous hold, so each setting is shown to stop motion by itself.
    env = {};
    env.animationPace = AnimationPace::efficient();
    EXPECT_FALSE(env.allowsMotion());
    env = {};
    env.reduceMotion = true;
    EXPECT_FALSE(env.allowsMotion());
}

} // namespace
} // namespace qv
