/*
 * Checks snapping along one axis: a tile's start position moves to the nearest target offered by
 * neighbours or bounds, or stays as it was.
 */
#include "model/DesktopSnap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace {

struct AxisCase {
    const char* name;
    double position;
    double tile;
    QList<SnapInterval> neighbours;
    std::optional<SnapInterval> bounds;
    double expected;
};

} // namespace

TEST(DesktopSnap, AxisPullsToTheNearestTargetWithinThreshold)
{
    // Targets keep 12 from a neighbour and 16 from the bounds: 100 + 12 = 112 after, 0 - 12 - 50 =
    // -62 before, 1000 - 16 - 50 = 934 at the far end. The tie at 125 is 13 from both 112 and 138
    // and still snaps, while 15 does not.
    const AxisCase cases[] = {
        {"the grid's gap after a neighbour, 10 pt away", 122, 50, {{0, 100}}, std::nullopt, 112},
        {"gap after a neighbour, 15 pt away", 127, 50, {{0, 100}}, std::nullopt, 127},
        {"end edges aligned", 45, 50, {{0, 100}}, std::nullopt, 50},
        {"the grid's gap before a neighbour", -60, 50, {{0, 100}}, std::nullopt, -62},
        {"centres aligned", 265, 50, {{200, 400}}, std::nullopt, 275},
        {"tie between neighbours goes to the earlier", 125, 50, {{0, 100}, {200, 300}}, std::nullopt, 112},
        {"tie between a neighbour and the bounds goes to the neighbour", 119, 50, {{0, 100}}, SnapInterval{110, 1000}, 112},
        {"bounds margin", 20, 50, {}, SnapInterval{0, 1000}, 16},
        {"bounds far margin", 930, 50, {}, SnapInterval{0, 1000}, 934},
        {"nothing to snap to", 123.4, 50, {}, std::nullopt, 123.4},
    };
    for (const AxisCase& c : cases)
        EXPECT_DOUBLE_EQ(DesktopSnap::axis(c.position, c.tile, c.neighbours, c.bounds), c.expected) << c.name;
}

TEST(DesktopSnap, NonFiniteInputIsReturnedAsGiven)
{
    EXPECT_TRUE(std::isnan(DesktopSnap::axis(NAN, 50, {{0, 100}}, SnapInterval{0, 1000})));
    // The target 112 does not depend on the tile's length, yet a NaN length stops the snap.
    EXPECT_EQ(DesktopSnap::axis(120, NAN, {{0, 100}}), 120);
    // A broken neighbour does not hide the good ones.
    EXPECT_EQ(DesktopSnap::axis(120, 50, {{NAN, NAN}, {0, 100}}), 112);
}
