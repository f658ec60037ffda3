/*
 * Checks where lock-screen tiles end up once the screen edges, the system areas, the grid and
 * other tiles have their say. The first tests take the single rules: legal, free and snapped.
 * Later ones combine them in settling one tile, aligning it with neighbours, resolving a whole set
 * and arranging one from nothing. The numbers rest on a 1440 x 900 screen, a small tile of 96
 * points and a grid step of 108, which is the tile plus a gap of 12.
 */
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace {

const QSizeF screenSize(1440, 900);

LockScreenContext placementContext(bool snap = true, bool keepClear = true)
{
    LockScreenContext c;
    c.screens = {QRectF(0, 0, 1440, 900)};
    c.snapToGrid = snap;
    c.keepSystemAreasClear = keepClear;
    return c;
}

// Without a stored centre the widget has no settings and falls back to its desktop place. With
// one, the design size is stored as well, so the centre is used as it is on a screen of that size.
WidgetInstance small(std::optional<QPointF> stored = std::nullopt)
{
    WidgetInstance i(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small);
    if (stored) {
        i.settings = WidgetSettings{};
        LockScreenLayout::store(*stored, *i.settings, screenSize);
        // Store rounds to four places; tests want the exact centre back.
        i.setSetting("lockX", QString::number(stored->x(), 'g', 17));
        i.setSetting("lockY", QString::number(stored->y(), 'g', 17));
    }
    return i;
}

// A centre whose tile's left and top edges lie at these points.
QPointF centreAt(double left, double top)
{
    // 48 is half the small tile, turning an edge into a centre before the division into fractions.
    return QPointF((left + 48) / 1440, (top + 48) / 900);
}

void expectNear(const QPointF& actual, const QPointF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

} // namespace

TEST(LockScreenPlacement, LegalMeansOnScreenAndClearOfTheSystemAreas)
{
    const LockScreenContext keep = placementContext();
    const LockScreenContext cover = placementContext(true, false);
    const WidgetInstance w = small();
    EXPECT_TRUE(LockScreenLayout::isLegal(QPointF(0.5, 0.5), w, screenSize, keep));
    // Touching an edge is legal, crossing it is not: a left of 0 passes, while 1345 + 96 = 1441 is
    // one point too far. The centre at 0.15, 135 points down, is refused only while the system
    // areas are kept clear.
    EXPECT_TRUE(LockScreenLayout::isLegal(centreAt(0, 400), w, screenSize, keep));
    EXPECT_FALSE(LockScreenLayout::isLegal(centreAt(-1, 400), w, screenSize, keep));
    EXPECT_FALSE(LockScreenLayout::isLegal(centreAt(1345, 400), w, screenSize, keep));
    EXPECT_FALSE(LockScreenLayout::isLegal(QPointF(0.5, 0.15), w, screenSize, keep));
    EXPECT_TRUE(LockScreenLayout::isLegal(QPointF(0.5, 0.15), w, screenSize, cover));
    EXPECT_FALSE(LockScreenLayout::isLegal(QPointF(NAN, 0.5), w, screenSize, keep));
}

TEST(LockScreenPlacement, FreeToleratesLessThanOnePointOfOverlap)
{
    const LockScreenContext c = placementContext();
    const WidgetInstance other = small(centreAt(500, 400));
    const WidgetInstance w = small();
    struct Case {
        double left;
        bool free;
    };
    // The neighbour covers 500 to 596. A left of 595.1 overlaps it by 0.9 and passes; 594.9
    // overlaps by 1.1 and does not.
    for (const Case& k : {Case{500, false}, Case{596, true}, Case{595.1, true}, Case{594.9, false}})
        EXPECT_EQ(LockScreenLayout::isFree(centreAt(k.left, 400), w, screenSize, {other}, c), k.free) << k.left;
    // The instance itself is not in its own way.
    EXPECT_TRUE(LockScreenLayout::isFree(centreAt(500, 400), other, screenSize, {other}, c));
}

TEST(LockScreenPlacement, SnapPutsTheTopLeftCornerOnThe108Grid)
{
    const LockScreenContext c = placementContext();
    // The tile's corner is at (672, 402), or 6.2 and 3.7 steps. It rounds to 6 and 4, so the
    // corner goes to (648, 432) and the centre to (696, 480).
    expectNear(LockScreenLayout::snap(QPointF(0.5, 0.5), small(), screenSize, c), QPointF(696.0 / 1440, 480.0 / 900));
    EXPECT_EQ(LockScreenLayout::snap(QPointF(0.5, 0.5), small(), QSizeF(0, 900), c), QPointF(0.5, 0.5));
}

TEST(LockScreenPlacement, SettleWithGridPrefersTheSnappedCell)
{
    const LockScreenContext c = placementContext();
    // The wanted place is legal and free already, so the move that follows comes from the grid
    // alone.
    EXPECT_TRUE(LockScreenLayout::isLegal(QPointF(0.5, 0.5), small(), screenSize, c));
    expectNear(LockScreenLayout::settle(QPointF(0.5, 0.5), small(), screenSize, {}, c), QPointF(696.0 / 1440, 480.0 / 900));
}

// 60 points off the left edge: the ring search would find a place 60 points
// away, beyond the 54-point magnet, so with the grid on the grid ring decides.
TEST(LockScreenPlacement, FarRingHitsGiveWayToTheGridWhenSnapping)
{
    const QPointF wanted = centreAt(-60, 400);
    // The corner (-60, 400) rounds to the cell at (-108, 432), which is off the screen. The ring
    // around that cell is tried from its top left, and the first cell to fit is (0, 324), not the
    // nearer (0, 432).
    expectNear(LockScreenLayout::settle(wanted, small(), screenSize, {}, placementContext(true, false)), centreAt(0, 324));
    expectNear(LockScreenLayout::settle(wanted, small(), screenSize, {}, placementContext(false, false)), centreAt(0, 402));
}

TEST(LockScreenPlacement, DegenerateInputEndsAtTheWantedCentre)
{
    const LockScreenContext c = placementContext();
    EXPECT_EQ(LockScreenLayout::settle(QPointF(0.3, 0.4), small(), QSizeF(0, 0), {}, c), QPointF(0.3, 0.4));
    // No 96-point tile fits on one point, so the search ends without a place and the wanted centre
    // comes back, even on top of the other tile.
    EXPECT_EQ(LockScreenLayout::settle(QPointF(0.3, 0.4), small(), QSizeF(1, 1), {small(QPointF(0.3, 0.4))}, c),
              QPointF(0.3, 0.4));
    EXPECT_EQ(LockScreenLayout::magnetised(QPointF(0.3, 0.4), small(), QSizeF(-5, 900), {}, c), QPointF(0.3, 0.4));
    // The test accepts every point, so the missing width alone ends the search.
    EXPECT_EQ(LockScreenLayout::nearestFree(QPointF(0.3, 0.4), QSizeF(0, 900), [](const QPointF&) { return true; }),
              std::nullopt);
    const QPointF nan = LockScreenLayout::settle(QPointF(NAN, 0.4), small(), screenSize, {}, c);
    EXPECT_TRUE(std::isnan(nan.x()));
    // A tile larger than the screenSize has no legal place.
    EXPECT_EQ(LockScreenLayout::nearestLegal(QPointF(0.5, 0.5), small(), QSizeF(50, 50), c), QPointF(0.5, 0.5));
}

TEST(LockScreenPlacement, MagnetAlignsWithNeighbours)
{
    const LockScreenContext c = placementContext(false, false);
    const WidgetInstance other = small(centreAt(500, 400));
    // Ten points right of the gap position after the neighbour (the grid's 12), same top give or take.
    const QPointF m = LockScreenLayout::magnetised(centreAt(618, 395), small(), screenSize, {other}, c);
    // The neighbour ends at 596 and the gap of 12 gives 608, so x moves by 10. y moves by 5 to the
    // neighbour's top.
    expectNear(m, centreAt(608, 400));
}

TEST(LockScreenPlacement, ResolvedPositionsLetStoredPlacesWin)
{
    const LockScreenContext c = placementContext();
    const WidgetInstance a = small(QPointF(0.5, 0.5));
    const WidgetInstance b = small(QPointF(0.5, 0.5));
    WidgetInstance heir = small();
    heir.posX = 672;
    heir.posY = 498; // inherits exactly (0.5, 0.5)

    // The heir is listed first and wants the same centre, yet `a` gets it: stored widgets are
    // placed before inheriting ones, whatever the list order. `a` also keeps its exact centre,
    // although snapping is on.
    const QHash<QUuid, QPointF> placed = LockScreenLayout::resolvedPositions({heir, a, b}, screenSize, c);
    EXPECT_EQ(placed.value(a.id), QPointF(0.5, 0.5));
    // The second goes to the first free cell of the grid rings around its snapped cell.
    expectNear(placed.value(b.id), QPointF(696.0 / 1440 - 0.075, 480.0 / 900 - 0.12));
    ASSERT_TRUE(placed.contains(heir.id));
    EXPECT_NE(placed.value(heir.id), QPointF(0.5, 0.5));

    // Snapping off: the nearest free point of the ring search.
    const QHash<QUuid, QPointF> loose = LockScreenLayout::resolvedPositions({a, b}, screenSize, placementContext(false));
    // Two 96-point tiles stop overlapping when their centres are 96 apart. The tolerance of 4
    // leaves room for the steps of the search and the permitted overlap.
    EXPECT_NEAR(std::hypot((loose.value(b.id).x() - 0.5) * 1440, (loose.value(b.id).y() - 0.5) * 900), 96, 4);
}

TEST(LockScreenPlacement, WithoutRoomStoredWidgetsOverlapAndHeirsDisappear)
{
    // Room for a single small tile. With none left, `b` keeps its stored centre on top of `a`,
    // while the heir gets no entry at all, so a caller must expect missing ids.
    const QSizeF tiny(100, 100);
    const LockScreenContext c = placementContext(true, false);
    const WidgetInstance a = small(QPointF(0.5, 0.5));
    const WidgetInstance b = small(QPointF(0.5, 0.5));
    WidgetInstance heir = small();
    heir.posX = 672;
    heir.posY = 498;
    const QHash<QUuid, QPointF> placed = LockScreenLayout::resolvedPositions({a, heir, b}, tiny, c);
    EXPECT_EQ(placed.value(a.id), QPointF(0.5, 0.5));
    EXPECT_EQ(placed.value(b.id), QPointF(0.5, 0.5));
    EXPECT_FALSE(placed.contains(heir.id));

    WidgetInstance nowhere = small();
    nowhere.setSetting("lockOnly", "1");
    // Here there is room, but a lock-only widget without a stored centre has no place to start
    // from.
    EXPECT_TRUE(LockScreenLayout::resolvedPositions({nowhere}, screenSize, c).isEmpty());
}

TEST(LockScreenPlacement, AutoArrangeFillsTwoColumnsLeftFirst)
{
    const LockScreenContext c = placementContext();
    const QList<WidgetInstance> three{small(), small(), small()};
    const QHash<QUuid, QPointF> placed = LockScreenLayout::autoArrange(three, screenSize, c);
    ASSERT_EQ(placed.size(), 3);
    // The left column starts with its corner at (108, 108) and the right one at x = 1188, which is
    // 11 grid steps. Tiles of equal height alternate, so the third goes back to the left, one step
    // of 108 further down.
    expectNear(placed.value(three[0].id), QPointF(156.0 / 1440, 156.0 / 900));
    expectNear(placed.value(three[1].id), QPointF(1236.0 / 1440, 156.0 / 900));
    expectNear(placed.value(three[2].id), QPointF(156.0 / 1440, 264.0 / 900));
    EXPECT_TRUE(LockScreenLayout::autoArrange({}, screenSize, c).isEmpty());

    // Tallest first; a tile that no longer fits is skipped, a shorter one after it still fits.
    WidgetInstance tall(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::huge);
    tall.setSetting("tileScale", "2.5");
    const QList<WidgetInstance> mixed{small(), tall, tall, tall};
    QList<WidgetInstance> distinct = mixed;
    // The copies of `tall` share one id and the result is keyed by id, so without new ones they
    // would fall together and the count below would prove nothing.
    for (WidgetInstance& i : distinct)
        i.id = QUuid::createUuid();
    const QHash<QUuid, QPointF> some = LockScreenLayout::autoArrange(distinct, screenSize, c);
    EXPECT_TRUE(some.contains(distinct[0].id));
    // At least one tall tile found no room, while the small one, placed after them, still did.
    EXPECT_LT(some.size(), 4);
}
