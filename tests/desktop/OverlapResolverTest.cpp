#include "desktop/OverlapResolver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace {
const QRectF screen(0, 0, 1000, 1000);
const QRectF obstacle(100, 100, 100, 100);
} // namespace

TEST(OverlapResolver, LeavesTilesThatDoNotReallyOverlap)
{
    const QRectF cases[] = {
        QRectF(200, 100, 100, 100),   // touching
        QRectF(199.5, 100, 100, 100), // half a point
        QRectF(500, 500, 100, 100),   // apart
    };
    for (const QRectF& r : cases)
        EXPECT_EQ(OverlapResolver::resolve(r, {obstacle}, screen, 16), r);
    EXPECT_EQ(OverlapResolver::resolve(obstacle, {}, screen, 16), obstacle);
    EXPECT_TRUE(OverlapResolver::overlaps(QRectF(199.4, 100, 100, 100), obstacle));
}

TEST(OverlapResolver, MovesToTheNearestEdgeWithTheGap)
{
    // Right of the obstacle is 66 away, the other sides farther.
    EXPECT_EQ(OverlapResolver::resolve(QRectF(150, 100, 100, 100), {obstacle}, screen, 16),
              QRectF(216, 100, 100, 100));
    // Above (y grows upward) is nearer here.
    EXPECT_EQ(OverlapResolver::resolve(QRectF(100, 170, 100, 100), {obstacle}, screen, 16),
              QRectF(100, 216, 100, 100));
    // Without any screen the same answer comes from unbounded bounds.
    EXPECT_EQ(OverlapResolver::resolve(QRectF(150, 100, 100, 100), {obstacle}, OverlapResolver::unbounded(), 16),
              QRectF(216, 100, 100, 100));
}

TEST(OverlapResolver, EveryCandidateKeepsTheGapFromEveryTile)
{
    // A ring step away would leave a sliver of one point above the obstacle.
    EXPECT_EQ(OverlapResolver::resolve(QRectF(100, 177, 100, 100), {obstacle}, screen, 16),
              QRectF(100, 216, 100, 100));
    // Right of the first tile is taken by a second one a point away: the tile
    // does not squeeze in beside it.
    const QRectF second(317, 100, 100, 100);
    const QRectF out = OverlapResolver::resolve(QRectF(150, 100, 100, 100), {obstacle, second}, screen, 16);
    for (const QRectF& o : {obstacle, second})
        EXPECT_FALSE(OverlapResolver::overlaps(out, o.adjusted(-15.5, -15.5, 15.5, 15.5)));
    // Where no place keeps the gap, the nearest that overlaps nothing is taken.
    EXPECT_EQ(OverlapResolver::resolve(QRectF(10, 0, 100, 100), {QRectF(0, 0, 100, 100)}, QRectF(0, 0, 210, 100), 16),
              QRectF(106, 0, 100, 100));
}

TEST(OverlapResolver, CandidatesMayStickOutHalfAPoint)
{
    const QRectF tile(150, 100, 100, 100);
    EXPECT_EQ(OverlapResolver::resolve(tile, {obstacle}, QRectF(0, 0, 315.5, 1000), 16).x(), 216);
    EXPECT_NE(OverlapResolver::resolve(tile, {obstacle}, QRectF(0, 0, 315.4, 1000), 16).x(), 216);
}

TEST(OverlapResolver, KeepsThePlaceWhenNothingFits)
{
    const QRectF tile(0, 0, 100, 100);
    EXPECT_EQ(OverlapResolver::resolve(tile, {tile}, QRectF(0, 0, 100, 100), 16), tile);
    EXPECT_EQ(OverlapResolver::resolve(tile, {tile}, QRectF(0, 0, 1, 1), 16), tile);
    // A gap that leaves no ring step is not a division by zero or an endless loop.
    EXPECT_EQ(OverlapResolver::resolve(tile, {tile}, QRectF(0, 0, 100, 100), -8), tile);
}

TEST(OverlapResolver, ScanFindsTheNearestFreeCellBottomUp)
{
    const QRectF wall(0, 0, 48.5, 100);
    EXPECT_EQ(OverlapResolver::scan(QRectF(0, 0, 40, 40), {wall}, QRectF(0, 0, 100, 100), 24),
              QRectF(48, 0, 40, 40));
    // When every edge and ring candidate is blocked, resolve falls back on the scan.
    const QList<QRectF> blockers{QRectF(0, 0, 48.5, 100), QRectF(88, 0, 12, 100)};
    EXPECT_EQ(OverlapResolver::resolve(QRectF(10, 10, 40, 40), blockers, QRectF(0, 0, 100, 100), 16),
              QRectF(48, 0, 40, 40));

    EXPECT_EQ(OverlapResolver::scan(QRectF(0, 0, 40, 40), {}, OverlapResolver::unbounded(), 24), std::nullopt);
    EXPECT_EQ(OverlapResolver::scan(QRectF(0, 0, 40, 40), {}, QRectF(0, 0, 100, 100), 0), std::nullopt);
    EXPECT_EQ(OverlapResolver::scan(QRectF(0, 0, 400, 40), {}, QRectF(0, 0, 100, 100), 24), std::nullopt);
}

TEST(OverlapResolver, NonFiniteTilesAreLeftAlone)
{
    const QRectF bad(NAN, 100, 100, 100);
    const QRectF out = OverlapResolver::resolve(bad, {obstacle}, screen, 16);
    EXPECT_TRUE(std::isnan(out.x()));
    EXPECT_EQ(OverlapResolver::dropOutcome(bad, {{obstacle, true}}), OverlapResolver::DropOutcome{});
}

TEST(OverlapResolver, DropStacksOnlyOnSameSizeTilesCoveredAtLeast40Percent)
{
    using OverlapResolver::DropOutcome;
    const QRectF tile(0, 0, 100, 100);
    struct Case {
        const char* name;
        QList<OverlapResolver::DropNeighbour> neighbours;
        DropOutcome expected;
    };
    const Case cases[] = {
        {"40 percent stacks", {{QRectF(60, 0, 100, 100), true}}, {true, 0}},
        {"39 percent is pushed out", {{QRectF(61, 0, 100, 100), true}}, {true, std::nullopt}},
        {"another size never stacks", {{QRectF(0, 0, 100, 100), false}}, {true, std::nullopt}},
        {"the larger cover wins", {{QRectF(50, 0, 100, 100), true}, {QRectF(0, 30, 100, 100), true}}, {true, 1}},
        {"touching is no overlap", {{QRectF(100, 0, 100, 100), true}}, {false, std::nullopt}},
        {"nothing below", {}, {false, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlapResolver::dropOutcome(tile, c.neighbours), c.expected) << c.name;
}

TEST(OverlapResolver, SweepMovesLaterTilesOnly)
{
    const QRectF a(100, 100, 100, 100);
    const QRectF b(150, 100, 100, 100);
    const QRectF c(600, 600, 100, 100);
    const QRectF sliver(199.6, 300, 100, 100);
    EXPECT_EQ(OverlapResolver::sweep({a, b, c}, {screen, screen, screen}),
              (QList<OverlapResolver::SweepMove>{{1, QRectF(212, 100, 100, 100)}}));
    EXPECT_EQ(OverlapResolver::sweep({b, a}, {screen, screen}),
              (QList<OverlapResolver::SweepMove>{{1, QRectF(38, 100, 100, 100)}}));
    // A later tile keeps clear of where an earlier one went, not where it was.
    const QList<OverlapResolver::SweepMove> chain = OverlapResolver::sweep({a, b, QRectF(230, 100, 100, 100)}, {});
    ASSERT_EQ(chain.size(), 2);
    EXPECT_FALSE(OverlapResolver::overlaps(chain[0].target, chain[1].target));
    EXPECT_TRUE(OverlapResolver::sweep({a, sliver.translated(0, -200)}, {screen, screen}).isEmpty());

    EXPECT_EQ(OverlapResolver::storedPosition(QRectF(10.5, 20.2, 100, 99.3)), QPointF(11, 120));
    EXPECT_EQ(OverlapResolver::storedPosition(QRectF(-10.5, -200, 100, 99.5)), QPointF(-11, -101));
}

TEST(OverlapResolver, PixelRounding)
{
    EXPECT_DOUBLE_EQ(OverlapResolver::pixelRounded(10.3, 2), 10.5);
    EXPECT_DOUBLE_EQ(OverlapResolver::pixelRounded(10.3, 1), 10);
    EXPECT_DOUBLE_EQ(OverlapResolver::pixelRounded(10.3, 0), 10.5);
    EXPECT_DOUBLE_EQ(OverlapResolver::pixelRounded(10.3, NAN), 10.5);
}
