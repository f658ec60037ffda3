/*
 * Pins the guide's animated scenes to numbers: each test asks a scene function for the frame at
 * one moment and compares its positions, sizes, opacities and flags with expected values. Several
 * scenes have two ways in: one takes seconds and a reduce-motion flag, the other, ending in At,
 * takes the phase of the cycle from 0 up to 1. With the flag set the seconds make no difference,
 * so the tests pass arbitrary times and expect one still frame. The last two tests feed in times
 * and time strings that are not usable numbers.
 */
#include "ui/guide/GuideFrames.h"
#include "ui/guide/GuideFlow.h"

#include <gtest/gtest.h>
#include <limits>

using namespace qv;
using namespace qv::GuideFrames;

namespace {

// The tolerance bounds each axis by itself, not the distance. The default of 0.05 suits expected
// values written to one decimal; exact keyframes pass 1e-9.
void expectNear(QPointF actual, QPointF expected, double tolerance = 0.05)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

} // namespace

TEST(GuideFrames, ProcessorBarsSwingFromTheirPhaseAndStandStillUnderReduceMotion)
{
    // The heights differ at time zero because each bar starts at its own point of the swing; a
    // shared phase would make them equal.
    const double atZero[7] = {16.0, 24.4, 25.1, 17.4, 8.4, 6.4, 13.2};
    const auto bars = cpuBars(0, false);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(bars[i], atZero[i], 0.05) << i;
    for (double t : {0.0, 3.3, 1000.0})
        for (double h : cpuBars(t, true))
            EXPECT_EQ(h, 16.0);
}

TEST(GuideFrames, AddSceneStillFrameAndFlight)
{
    // Reduce motion: the picture after the drop.
    const AddFrame still = add(123.4, true);
    // The still frame is phase 0.82 of the same cycle, whatever the seconds: past the drop at
    // 0.66, with the tile settled at scale 1 and the button released.
    EXPECT_DOUBLE_EQ(still.p, 0.82);
    expectNear(still.tile, {176, 30});
    EXPECT_NEAR(still.tileScale, 1, 1e-9);
    EXPECT_NEAR(still.ringSize, 103.9, 0.05);
    EXPECT_NEAR(still.ringOpacity, 0.23, 0.005);
    EXPECT_EQ(still.slotOpacity, 0);
    EXPECT_NEAR(still.windowOpacity, 1, 1e-9);
    expectNear(still.pointer, {191.6, 50.7});
    EXPECT_FALSE(still.pressed);
    EXPECT_EQ(still.pointerOpacity, 1);

    // Halfway between the lift at 0.38 and the drop at 0.66. Both x 41 and scale 0.86 are plain
    // means, of -94 and 176 and of 0.72 and 1. The mean of y, from -26 to 30, would be 2, so -47
    // shows that the flight is an arc and not a straight line.
    const AddFrame mid = addAt(0.52);
    expectNear(mid.tile, {41, -47}, 1e-9);
    EXPECT_NEAR(mid.tileScale, 0.86, 1e-9);
    EXPECT_NEAR(mid.tileRotation, -4, 1e-9); // counter-clockwise
    EXPECT_NEAR(mid.windowOpacity, 0.52, 0.005);

    const AddFrame start = addAt(0);
    EXPECT_EQ(start.tileOpacity, 0);
    expectNear(start.pointer, {40, 118}, 1e-9);
    const AddFrame lift = addAt(0.38);
    expectNear(lift.tile, {-94, -26}, 1e-9);
    EXPECT_NEAR(lift.tileScale, 0.72, 1e-9);
    EXPECT_GT(lift.tileOpacity, 0);
    EXPECT_TRUE(lift.pressed);
    const AddFrame drop = addAt(0.66);
    EXPECT_NEAR(drop.tileScale, 1.06, 1e-9);
    EXPECT_EQ(drop.tileRotation, 0);
    EXPECT_FALSE(drop.pressed);
    EXPECT_LT(addAt(0.715).tileScale, 0.996); // the settle undershoots
    // The cycle's end is probed just short of 1, since phases stay below 1. Tile and pointer have
    // faded out by then, so the jump back to the start is not seen.
    const AddFrame end = addAt(0.99999);
    EXPECT_NEAR(end.tileOpacity, 0, 1e-6);
    EXPECT_NEAR(end.pointerOpacity, 0, 1e-6);

    // Pressed while the press pulse is over 0.3, and while carrying the tile.
    const struct {
        // The phases bracket each change: the pulse passes 0.3 between 0.31 and 0.32 and falls
        // below it between 0.36 and 0.37. Carrying starts at 0.38, so 0.379 is still released, and
        // it lasts until the drop at 0.66.
        double p;
        bool pressed;
    } presses[] = {{0.31, false}, {0.32, true}, {0.36, true}, {0.37, false}, {0.379, false}, {0.5, true}, {0.659, true}, {0.7, false}};
    for (const auto& c : presses)
        EXPECT_EQ(addAt(c.p).pressed, c.pressed) << c.p;
}

TEST(GuideFrames, WindowMockSwitchesOnlyPastTheMiddle)
{
    const WindowMockFrame between = windowMock(0, 1, 0.4);
    EXPECT_EQ(between.activeRow, 0);
    // The size is 0.4 of the way from 96×44 to 60×60: 96 - 0.4 * 36 = 81.6 and 44 + 0.4 * 16 =
    // 50.4. The size blends while the row and the chip's text can only switch.
    EXPECT_NEAR(between.tileSize.width(), 81.6, 1e-9);
    EXPECT_NEAR(between.tileSize.height(), 50.4, 1e-9);
    EXPECT_EQ(between.chip, QStringLiteral("2×1"));
    const WindowMockFrame half = windowMock(1, 0.5, 0.5);
    EXPECT_EQ(half.activeRow, 1);
    // Exactly 0.5 does not yet count as past the middle, so the chip keeps its old text.
    EXPECT_EQ(half.chip, QStringLiteral("2×1"));
    EXPECT_EQ(half.tileSize, QSizeF(96, 44));
    EXPECT_EQ(half.tileScale, 1); // pressing the clock preview changes nothing
    const WindowMockFrame pressed = windowMock(1, 1, 1);
    EXPECT_EQ(pressed.tileSize, QSizeF(60, 60));
    EXPECT_EQ(pressed.chip, QStringLiteral("2×2"));
    EXPECT_NEAR(pressed.tileScale, 0.94, 1e-9);
}

TEST(GuideFrames, ArrangeSceneSnapsAndSettles)
{
    const ArrangeFrame still = arrange(42, true);
    expectNear(still.tile, {-35, -70}, 1e-9);
    EXPECT_NEAR(still.scale, 1, 1e-9);
    EXPECT_EQ(still.tilt, 0);
    EXPECT_EQ(still.targetOpacity, 0);
    EXPECT_NEAR(0.95 * still.pulse, 0.038, 0.001);
    EXPECT_NEAR(still.ringSide, 65.8, 0.05);
    EXPECT_NEAR(still.ringOpacity, 0.52, 0.01);
    EXPECT_NEAR(still.shadowOpacity, 0.15, 1e-9);
    EXPECT_NEAR(still.shadowY, 10, 1e-9);
    EXPECT_FALSE(still.pressed);

    const struct {
        // Cell centres lie 70 apart, at 35 + 70k across and 70k down. Points halfway between two
        // cells go away from zero on that scale: x 0 is -0.5 cells from 35 and gives -35, x 70 is
        // +0.5 and gives 105, and y 35 and -35 give 70 and -70.
        QPointF at, cell;
    } snaps[] = {{{160.7, 34.9}, {175, 0}}, {{0, 35}, {-35, 70}}, {{0, -35}, {-35, -70}}, {{70, 0}, {105, 0}}};
    for (const auto& c : snaps)
        expectNear(snapCell(c.at), c.cell, 1e-9);

    // The tile is already in its cell and level here, but still enlarged, because the button is
    // held until 0.62.
    const ArrangeFrame dropped = arrangeAt(0.60);
    expectNear(dropped.tile, {-35, -70}, 1e-9);
    EXPECT_EQ(dropped.tilt, 0);
    EXPECT_NEAR(dropped.scale, 1.08, 1e-9);
    // Presence is 0 at both ends of the cycle, which hides the tile's return to its starting
    // place.
    EXPECT_EQ(arrangeAt(0).presence, 0);
    expectNear(arrangeAt(0).tile, {175, 70}, 1e-9);
    EXPECT_NEAR(arrangeAt(0.99999).presence, 0, 1e-6);
    // The press holds from 0.10 inclusive to 0.62 exclusive.
    EXPECT_FALSE(arrangeAt(0.0999).pressed);
    EXPECT_TRUE(arrangeAt(0.10).pressed);
    EXPECT_TRUE(arrangeAt(0.6199).pressed);
    EXPECT_FALSE(arrangeAt(0.62).pressed);
}

// The snap target eases 0.12 s (0.02 of the cycle) to each new cell, from the
// cell it left; the looks' pick springs in as the one before lets go.
TEST(GuideFrames, TheSnapTargetEasesAndTheLooksPickSprings)
{
    // Find a phase where the cell just changed.
    double change = -1;
    for (double p = 0.17; p < 0.59 && change < 0; p += 0.0005)
        if (snapCell(arrangeAt(p).tile) != snapCell(arrangeAt(p - 0.0005).tile))
            change = p;
    // Without a change found, the phase stays -1 and the checks below would compare meaningless
    // frames.
    ASSERT_GT(change, 0);
    const QPointF from = snapCell(arrangeAt(change - 0.001).tile);
    const QPointF to = snapCell(arrangeAt(change).tile);
    // A quarter of the way through the 0.02 ease, so the target must have left the old cell
    // without reaching the new one; 0.021 further down is just past its end.
    const QPointF midway = arrangeAt(change + 0.005).target;
    EXPECT_NE(midway, from);
    EXPECT_NE(midway, to);
    EXPECT_LT(QLineF(midway, to).length(), QLineF(from, to).length());
    expectNear(arrangeAt(change + 0.021).target, to, 1e-9);
    expectNear(arrange(42, true).target, snapCell(arrange(42, true).tile), 1e-9);

    // Before the first change there is no earlier look to let go, so previous equals picked and
    // progress is complete.
    const LooksPick first = looksPick(0.5, false);
    EXPECT_EQ(first.progress, 1);
    EXPECT_EQ(first.previous, first.picked);
    // A look lasts 1.6 s and there are six, so seven periods wrap round to look 1; the 0.12 s on
    // top falls early in the spring. The limit of 1.2 leaves room for overshoot.
    const LooksPick springing = looksPick(1.6 * 7 + 0.12, false);
    EXPECT_EQ(springing.picked, 1);
    EXPECT_EQ(springing.previous, 0);
    EXPECT_GT(springing.progress, 0.2);
    EXPECT_LT(springing.progress, 1.2);
    EXPECT_NEAR(looksPick(1.6 * 7 + 1.5, false).progress, 1, 0.005);
    const LooksPick still = looksPick(99, true);
    EXPECT_EQ(still.picked, 4);
    EXPECT_EQ(still.progress, 1);
}

TEST(GuideFrames, MenuSceneRowsAndStillFrame)
{
    // The rows are 20 apart except after the first, where the gap is 5.5 larger.
    const double rows[4] = {5, 30.5, 50.5, 70.5};
    for (int r = 0; r < 4; ++r)
        EXPECT_DOUBLE_EQ(MenuGeo::itemY(r), rows[r]);

    const MenuFrame still = menu(9.9, true);
    EXPECT_EQ(still.menu, 0);
    EXPECT_NEAR(still.side, 134, 1e-9);
    EXPECT_EQ(still.liquid, 1);
    EXPECT_TRUE(still.captionLiquid);
    EXPECT_NEAR(still.captionOpacity, 0.94, 0.005);
    expectNear(still.pointer, {78.2, 111.3});
    EXPECT_FALSE(still.pressed);

    // The anchor changes while no menu shows, and the pointer does not jump.
    EXPECT_EQ(menuAt(0.4499).menu, 0);
    expectNear(menuAt(0.4499).pointer, menuAt(0.45).pointer, 0.5);
    EXPECT_EQ(menuAt(0.45).anchor, QPointF(-114, 14));
    // Size menu: the submenu fades in before its row lights up.
    const MenuFrame sizes = menuAt(0.145);
    EXPECT_FALSE(sizes.glassMenu);
    EXPECT_GT(sizes.showsSub, 0);
    EXPECT_FALSE(sizes.highlight.has_value());
    EXPECT_EQ(menuAt(0.255).subHighlight, 2);
    EXPECT_TRUE(menuAt(0.715).glassMenu);
    EXPECT_EQ(menuAt(0.715).subHighlight, 2);
    EXPECT_EQ(menuAt(0.04).ripple[0], -1); // not drawn before its start
    // The widget grows from 76 to 134 within a cycle, and the still frame above shows that final
    // state.
    EXPECT_NEAR(menuAt(0.9999).side, 134, 1e-9);
    EXPECT_NEAR(menuAt(0).side, 76, 1e-9);
    EXPECT_EQ(menuAt(0).liquid, 0);
}

TEST(GuideFrames, StacksAndLooksScenes)
{
    const StacksFrame still = stacks(5, true);
    // The two widths share 150 and must add up to it: a flip of 0.648 gives 97.2 and leaves 52.8.
    EXPECT_NEAR(150 * still.flip, 97.2, 0.01);
    EXPECT_NEAR(150 * (1 - still.flip), 52.8, 0.01);
    EXPECT_NEAR(still.fingers, -5.3, 0.05);
    EXPECT_NEAR(still.fingerOpacity, 1, 1e-9);
    EXPECT_GT(still.extras, 0.99);
    EXPECT_EQ(still.arrows, 0);
    EXPECT_EQ(still.pointerOpacity, 0);
    EXPECT_EQ(still.droppedOpacity, 0);
    EXPECT_EQ(still.draggedOpacity, 0);

    const StacksFrame start = stacksAt(0);
    expectNear(start.dragged, {150, -48}, 1e-9);
    EXPECT_EQ(start.extras, 0);
    EXPECT_EQ(start.pointerOpacity, 0);
    // At the drop one tile takes the other's place in the same instant.
    EXPECT_EQ(stacksAt(0.40).draggedOpacity, 0);
    EXPECT_EQ(stacksAt(0.40).droppedOpacity, 1);

    // The pick is the number of whole 1.6 s periods, modulo six: 9.5 s holds five, and 10 s holds
    // six, which wraps to 0. Reduce motion fixes it at 4.
    const struct {
        double t;
        bool reduce;
        int picked;
    } looks[] = {{0, false, 0}, {1.6, false, 1}, {10, false, 0}, {9.5, false, 5}, {3, true, 4}};
    for (const auto& c : looks)
        EXPECT_EQ(looksPicked(c.t, c.reduce), c.picked) << c.t;
}

TEST(GuideFrames, TimesThatAreNotFiniteNeverReachAnIndex)
{
    // Converting NaN, an infinity or a double beyond the integer's range to an integer is
    // undefined in C++, so these must be caught before a pick becomes an index. Only the range of
    // the result is checked, not which look is chosen.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e308, 1e308};
    for (double t : bad) {
        EXPECT_GE(looksPicked(t, false), 0);
        EXPECT_LE(looksPicked(t, false), 5);
        const double p = add(t, false).p;
        // NaN fails both comparisons, so this catches it as well as a phase out of range.
        EXPECT_TRUE(p >= 0 && p < 1) << t;
    }
}

TEST(GuidePinnedTime, TakesOnlyFiniteNumbersClampedToADay)
{
    // Finite values are clamped to 0 through 86400, the seconds of a day, so 1e308 and -3 still
    // give a time. Infinities are refused rather than clamped, and so is text with anything left
    // after the number.
    const struct {
        const char* raw;
        std::optional<double> pinned;
    } cases[] = {{"2.5", 2.5},       {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt},
                 {"1e308", 86400.0}, {"-3", 0.0},           {"2.5x", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(guidePinnedTime(QByteArray(c.raw)), c.pinned) << c.raw;
}
