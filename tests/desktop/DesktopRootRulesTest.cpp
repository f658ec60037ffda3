/*
 * Checks the rules that turn a panel's state and the energy mode into an animation pace, a
 * sampling permission and a transition permission. One table feeds the same inputs to all three
 * functions, and a second test looks up positions in a stack.
 */
#include "desktop/DesktopRootRules.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(DesktopRootRules, PaceSamplingAndTransitionsFollowCoverAppAndEnergy)
{
    using E = EnergyMode;
    const AnimationPace smooth = AnimationPace::smooth();
    const AnimationPace paused = AnimationPace::paused();
    struct Case {
        const char* name;
        DesktopRootRules::Inputs in; // covered, appActive, occluded, hovering, energy
        AnimationPace pace;
        bool sampling;
        bool transitions;
    };
    // Covered is decided first: it gives the smooth pace and keeps sampling on even with the panel
    // occluded. Otherwise an active app, occlusion or saver pauses; balanced then needs hovering,
    // high does not. Saver refuses transitions even when covered.
    const Case cases[] = {
        {"animating when covered beats occlusion", {true, false, true, false, E::high}, smooth, true, true},
        {"animating when covered beats the key settings window", {true, true, false, false, E::high}, smooth, true, true},
        {"settings window key pauses high", {false, true, false, true, E::high}, paused, true, true},
        {"settings window key pauses balanced", {false, true, false, true, E::balanced}, paused, true, true},
        {"occluded pauses and stops sampling", {false, false, true, true, E::high}, paused, false, false},
        {"high is smooth", {false, false, false, false, E::high}, smooth, true, true},
        {"balanced, hovered", {false, false, false, true, E::balanced}, smooth, true, true},
        {"balanced, not hovered", {false, false, false, false, E::balanced}, paused, true, true},
        {"saver even when hovered", {false, false, false, true, E::saver}, paused, true, false},
        {"animating when covered in saver: no transitions", {true, true, true, false, E::saver}, smooth, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopRootRules::pace(c.in), c.pace) << c.name;
        EXPECT_EQ(DesktopRootRules::hardwareSamplingAllowed(c.in), c.sampling) << c.name;
        EXPECT_EQ(DesktopRootRules::allowsTransitions(c.in), c.transitions) << c.name;
    }
}

TEST(DesktopRootRules, StackIndexIsZeroForAnOutsider)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    EXPECT_EQ(DesktopRootRules::stackIndex(b, {a, b}), 1);
    // An unknown id gives the same 0 as the first member, so the result alone does not prove
    // membership.
    EXPECT_EQ(DesktopRootRules::stackIndex(QUuid::createUuid(), {a, b}), 0);
}
