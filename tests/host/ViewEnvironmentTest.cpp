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
    env = {};
    env.animationPace = AnimationPace::efficient();
    EXPECT_FALSE(env.allowsMotion());
    env = {};
    env.reduceMotion = true;
    EXPECT_FALSE(env.allowsMotion());
}

} // namespace
} // namespace qv

#include "host/DesktopPace.h"

TEST(DesktopPace, PaceByCoverActivityAndEnergyMode)
{
    using qv::AnimationPace;
    using qv::DesktopPace;
    using qv::EnergyMode;
    struct Case {
        const char* name;
        DesktopPace input;
        AnimationPace pace;
        bool sampling, transitions;
    };
    const Case cases[] = {
        {"keeps animating when covered", {true, true, true, false, EnergyMode::saver}, AnimationPace::smooth(), true, false},
        {"app active", {false, true, false, true, EnergyMode::high}, AnimationPace::paused(), true, true},
        {"occluded", {false, false, true, true, EnergyMode::high}, AnimationPace::paused(), false, false},
        {"high", {false, false, false, false, EnergyMode::high}, AnimationPace::smooth(), true, true},
        {"balanced, hovered", {false, false, false, true, EnergyMode::balanced}, AnimationPace::smooth(), true, true},
        {"balanced", {false, false, false, false, EnergyMode::balanced}, AnimationPace::paused(), true, true},
        {"saver", {false, false, false, true, EnergyMode::saver}, AnimationPace::paused(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.input.pace(), c.pace);
        EXPECT_EQ(c.input.hardwareSamplingAllowed(), c.sampling);
        EXPECT_EQ(c.input.allowsTransitions(), c.transitions);
    }
}
