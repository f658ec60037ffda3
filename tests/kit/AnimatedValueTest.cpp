/*
 * Checks spring curves, values that animate towards a target, and the frame pacing of a `Motion`.
 * The tests that need time replace the clock with a local `t`, so setting `t` and reading
 * `value()` samples a curve at an exact instant without waiting. `AnimatedValue::to` gives the
 * value kept under an id in a `Motion`, and `setTarget` starts a move from wherever the value
 * stands at the current `t`. Set `t` before retargeting, because that instant is where the new
 * move begins.
 */
#include "kit/AnimatedValue.h"
#include "kit/Spring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv::kit;

namespace {

struct SpringCase {
    double response, damping;
    bool overshoots;
};

class SpringCurve : public ::testing::TestWithParam<SpringCase> {};

} // namespace

TEST_P(SpringCurve, StartsAtZeroSettlesAtOneAndOvershootsOnlyUnderdamped)
{
    const Spring s{GetParam().response, GetParam().damping};
    EXPECT_EQ(s.progressAt(0), 0);
    EXPECT_EQ(s.progressAt(-1), 0);
    ASSERT_TRUE(std::isfinite(s.settleTime()));
    EXPECT_GT(s.settleTime(), 0);
    EXPECT_EQ(s.progressAt(s.settleTime()), 1);
    double peak = 0;
    // Stepping by a share of the settle time samples a quick spring as finely as a slow one.
    for (double t = 0; t < s.settleTime(); t += s.settleTime() / 400)
        peak = std::max(peak, s.progressAt(t));
    // Comparing two booleans tests both directions: an underdamped spring must pass 1, and the
    // critically damped one (1.0) must not. The extra thousandth keeps rounding from counting as
    // overshoot.
    EXPECT_EQ(peak > 1.001, GetParam().overshoots) << peak;
    // Within a thousandth of the end a little before it is declared settled.
    EXPECT_NEAR(s.progressAt(s.settleTime() * 0.98), 1, 0.003);
}

// The last two rows expect an overshoot although their own numbers mean nothing, so the default
// spring they fall back to has to be underdamped.
INSTANTIATE_TEST_SUITE_P(KitSpring, SpringCurve,
                         ::testing::Values(SpringCase{0.3, 0.7, true}, SpringCase{0.55, 0.825, true},
                                           SpringCase{0.4, 1.0, false},
                                           // Nonsense falls back to the default spring, never a NaN or an endless move.
                                           SpringCase{std::nan(""), -2, true}, SpringCase{0, 0, true}));

TEST(KitAnimatedValue, TakesTheFirstTargetAtOnceThenEasesAndRetargetsFromWhereItStands)
{
    // Declared before `motion`, because its callbacks hold references to both variables and must
    // not outlive them.
    double t = 0;
    int repaints = 0;
    Motion motion([&] { ++repaints; });
    motion.setClockForTesting([&] { return t; });
    const ValueMotion ease = ValueMotion::ease(1.0, QEasingCurve::Linear);
    const auto v = AnimatedValue::to(&motion, QStringLiteral("v"), 10, ease);
    EXPECT_EQ(v->value(), 10);
    EXPECT_FALSE(motion.isDriving());

    v->setTarget(20, ease);
    EXPECT_TRUE(motion.isDriving());
    EXPECT_GT(repaints, 0);
    t = 0.5;
    // Half of a linear one-second move from 10 to 20: 10 + 0.5 * 10.
    EXPECT_DOUBLE_EQ(v->value(), 15);
    // A new target mid-move starts from 15: nothing jumps, nothing queues.
    v->setTarget(0, ease);
    EXPECT_DOUBLE_EQ(v->value(), 15);
    t = 1.0;
    // The second move began at 0.5 from 15, so at 1.0 it is half done, 15 * (1 - 0.5), and it ends
    // at 1.5 rather than 1.0.
    EXPECT_DOUBLE_EQ(v->value(), 7.5);
    t = 1.5;
    EXPECT_EQ(v->value(), 0);
    EXPECT_FALSE(v->movingAt(t));

    // Not a number, or infinite: ignored, the value stays.
    v->setTarget(std::numeric_limits<double>::quiet_NaN(), ease);
    v->setTarget(std::numeric_limits<double>::infinity(), ease);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(AnimatedValue::to(&motion, QStringLiteral("v"), 0, ease), v);
}

TEST(KitAnimatedValue, HeldMotionShowsTheEndAndHoldingMidMoveEndsItAndItsFrames)
{
    double t = 0;
    int repaints = 0;
    Motion motion([&] { ++repaints; });
    motion.setClockForTesting([&] { return t; });
    const auto v = AnimatedValue::to(&motion, QStringLiteral("v"), 0, ValueMotion::springing(0.3, 0.7));
    v->setTarget(1, ValueMotion::springing(0.3, 0.7));
    ASSERT_TRUE(motion.isDriving());
    t = 0.05;
    // Read early in the move, because this spring later passes 1 on its way to settling.
    EXPECT_LT(v->value(), 1);

    // The pace switched mid-move: the end state, one repaint of it, no timer left.
    const int before = repaints;
    motion.setHeld(true);
    EXPECT_FALSE(motion.isDriving());
    EXPECT_EQ(repaints, before + 1);
    EXPECT_EQ(v->value(), 1);

    v->setTarget(0, ValueMotion::ease(0.35));
    EXPECT_EQ(v->value(), 0);
    EXPECT_FALSE(motion.isDriving());
}

TEST(KitAnimatedValue, ChangesFasterThanTheMoveKeepOnePartAndOneTimer)
{
    double t = 0;
    Motion motion;
    motion.setClockForTesting([&] { return t; });
    const ValueMotion ease = ValueMotion::ease(0.35);
    const auto v = AnimatedValue::to(&motion, QStringLiteral("n"), 0, ease);
    for (int i = 1; i <= 10000; ++i) {
        // A target arrives every 0.05 s while a move takes 0.35 s, so each one interrupts its
        // predecessor. Restarts must stay between the old value and the new target, even when the
        // target wraps from 99 to 0.
        t = i * 0.05;
        AnimatedValue::to(&motion, QStringLiteral("n"), i % 100, ease);
        ASSERT_GE(v->value(), 0);
        ASSERT_LE(v->value(), 99);
    }
    EXPECT_EQ(motion.ids().size(), 1);
    // One second is longer than the 0.35 s ease, so the last move has surely ended.
    t += 1;
    EXPECT_EQ(v->value(), 10000 % 100);
    EXPECT_FALSE(motion.isMoving());
}

TEST(KitMotion, FramesComeAtThePacesRate)
{
    Motion motion;
    motion.setFrameRate(8);
    EXPECT_EQ(motion.frameInterval(), 125);
    motion.setFrameRate(60);
    // 1000 / 60 is 16.67, kept as whole milliseconds.
    EXPECT_EQ(motion.frameInterval(), 17);
    // No rate leaves the last one; a wild one is bounded.
    motion.setFrameRate(0);
    motion.setFrameRate(std::nan(""));
    EXPECT_EQ(motion.frameInterval(), 17);
    motion.setFrameRate(1e9);
    EXPECT_EQ(motion.frameInterval(), 8);
}

TEST(KitAnimatedValue, ADelayedMoveWaitsItsTurnThenRunsItsWholeCurve)
{
    const ValueMotion ease = ValueMotion::ease(1.0, QEasingCurve::Linear).after(0.5);
    EXPECT_DOUBLE_EQ(ease.length(), 1.5);
    EXPECT_EQ(ease.progressAt(0.25), 0);
    // The delay is taken off first: (1.0 - 0.5) / 1.0.
    EXPECT_DOUBLE_EQ(ease.progressAt(1.0), 0.5);
    EXPECT_EQ(ease.progressAt(1.5), 1);
    const ValueMotion spring = ValueMotion::springing(0.3, 0.7);
    EXPECT_DOUBLE_EQ(spring.after(0.2).progressAt(0.3), spring.progressAt(0.1));
    // A delay that is no number waits nothing.
    EXPECT_EQ(spring.after(std::nan("")).length(), spring.length());

    double t = 0;
    Motion motion([] {});
    motion.setClockForTesting([&] { return t; });
    const auto v = AnimatedValue::to(&motion, QStringLiteral("v"), 0, ease);
    v->setTarget(10, ease);
    t = 0.4;
    EXPECT_EQ(v->value(), 0);
    // Waiting out the delay counts as moving, even though the value has not changed yet.
    EXPECT_TRUE(v->movingAt(t));
    t = 1.0;
    EXPECT_DOUBLE_EQ(v->value(), 5);
}
