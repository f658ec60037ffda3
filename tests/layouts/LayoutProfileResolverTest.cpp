/*
 * Exercises the functions that turn widget positions into placements tied to a display and back
 * into positions on whatever displays are present. Capture picks a display, groups neighbouring
 * tiles, then anchors them to an edge or the centre; resolving picks a target display and applies
 * the stored offsets there. The tests feed hand-made displays to these functions and check single
 * steps first, then whole snapshots. Vertical positions grow upwards and name a tile's top edge,
 * so its bottom is the position minus the height.
 */
#include "LayoutsFixture.h"
#include "support/QtPrinters.h"

#include "layouts/LayoutProfileResolver.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace qv;
using namespace qv::test;
using R = LayoutProfileResolver;

namespace {

// Each call makes a fresh id, and the tests use that id to look up the tile's placement in the
// result.
R::Captured captured(double x, double topY, double w, double h, const LayoutDisplay& d)
{
    return {QUuid::createUuid(), x, topY, w, h, d};
}

// Sets only anchors and offsets. A test that needs the fractions must fill them in itself.
LayoutWidgetPlacement anchoredAt(LayoutAnchor h, LayoutAnchor v, double ox, double oy, const QString& displayID = "A")
{
    LayoutWidgetPlacement p;
    p.widgetID = QUuid::createUuid();
    p.displayID = displayID;
    p.anchorH = h;
    p.anchorV = v;
    p.offsetX = ox;
    p.offsetY = oy;
    return p;
}

} // namespace

TEST(TopologySignature, FormatOrderAndChanges)
{
    const LayoutDisplay one = display("display-1", 0, 0, 1512, 982);
    const LayoutDisplay two = display("display-2", -1920, 0, 1920, 1080);
    EXPECT_EQ(R::topologySignature({}), "");
    // The displays go in as two, one and come out as one, two, with one decimal per number. Input
    // order must not matter, or the same set of screens would look like a new one.
    EXPECT_EQ(R::topologySignature({two, one}), "display-1@0.0,0.0,1512.0x982.0;display-2@-1920.0,0.0,1920.0x1080.0");
    EXPECT_EQ(R::topologySignature({one, two}), R::topologySignature({two, one}));
    EXPECT_EQ(R::topologySignature({display("X", 0.1, 982.5, 1, 2)}), "X@0.1,982.5,1.0x2.0");
    LayoutDisplay moved = one;
    moved.frame.moveLeft(1);
    EXPECT_NE(R::topologySignature({moved}), R::topologySignature({one}));
    // Name, visible frame and main flag stay out.
    LayoutDisplay renamed = one;
    renamed.name = "Other";
    renamed.visibleFrame = QRectF(0, 0, 10, 10);
    renamed.isMain = true;
    EXPECT_EQ(R::topologySignature({renamed}), R::topologySignature({one}));
}

// One bad display spoils the whole set: A is fine, yet adding B with a visible height of exactly 1
// makes the result false. A NaN side fails as well.
TEST(TopologySignature, UsableOnlyWhenEverySideIsOverOnePoint)
{
    const LayoutDisplay good = display("A", 0, 0, 100, 100);
    EXPECT_TRUE(R::isUsableTopology({good}));
    EXPECT_FALSE(R::isUsableTopology({}));
    EXPECT_FALSE(R::isUsableTopology({good, display("B", 0, 0, 100, 100, false, {}, QRectF(0, 0, 100, 1))}));
    EXPECT_FALSE(R::isUsableTopology({display("B", 0, 0, NAN, 100)}));
}

TEST(BestDisplay, LargestOverlapElseNearestTiesToTheFirst)
{
    // The two displays meet at x = 1000. A tile 100 wide at x = 950 therefore has 50 points on
    // each, a tie that the list order decides.
    const LayoutDisplay a = display("A", 0, 0, 1000, 1000);
    const LayoutDisplay b = display("B", 1000, 0, 1000, 1000);
    struct Case {
        const char* what;
        double x, topY, w, h;
        const char* expected;
    } cases[] = {
        // 20 of the 70 points wide on A (2000), 50 on B (5000).
        {"larger overlap wins", 980, 500, 70, 100, "B"},
        {"equal overlap goes to the first", 950, 500, 100, 100, "A"},
        {"outside all: nearest to the centre", 2100, 500, 50, 50, "B"},
        {"outside all on the left", -500, 500, 50, 50, "A"},
        {"above both, centre over A", 100, 1500, 50, 50, "A"},
    };
    for (const Case& c : cases) {
        const auto best = R::bestDisplay(c.x, c.topY, c.w, c.h, {a, b});
        ASSERT_TRUE(best) << c.what;
        EXPECT_EQ(best->id, c.expected) << c.what;
    }
    EXPECT_FALSE(R::bestDisplay(0, 0, 10, 10, {}));
    // NaN positions give an answer, not a crash.
    EXPECT_TRUE(R::bestDisplay(NAN, NAN, 10, 10, {a, b}));
}

// The gap is measured between facing edges, and 24 itself is already too far.
TEST(Anchoring, NeighboursCloserThan24PointsShareOneCluster)
{
    const LayoutDisplay d = display("A", 0, 0, 2000, 1000);
    struct Case {
        const char* what;
        double gap;
        bool shared;
    } cases[] = {
        {"20 points apart", 20, true},
        {"30 points apart", 30, false},
        {"exactly 24 points apart", 24, false},
        {"overlapping", -10, true},
    };
    // The left tile's centre is 748 / 2000 = 0.374, which anchors leading. With a gap of 30 the
    // right one's is 874 / 2000 = 0.437, inside the centre band. With a gap of 20 it would be
    // 0.432, also in the band, so equal anchors there can only come from sharing a cluster.
    for (const Case& c : cases) {
        // Left tile near the left edge, right tile near the centre: apart they
        // anchor differently.
        const auto left = captured(700, 900, 96, 96, d);
        const auto right = captured(796 + c.gap, 900, 96, 96, d);
        const auto out = R::anchoredPlacements({left, right});
        const bool same = out[left.id].anchorH == out[right.id].anchorH;
        EXPECT_EQ(same, c.shared) << c.what;
    }
    // A chain A–B–C is one cluster even though A and C are far apart.
    const auto a = captured(100, 900, 96, 96, d);
    const auto b = captured(216, 900, 96, 96, d);
    const auto c = captured(332, 900, 96, 96, d);
    const auto far = captured(1800, 900, 96, 96, d);
    // Neighbours in the chain are 20 points apart, while a and c are 136 apart. The list order
    // differs from the order on screen because callers need not sort the tiles.
    const auto out = R::anchoredPlacements({a, c, far, b});
    EXPECT_EQ(out[a.id].anchorH, out[c.id].anchorH);
    EXPECT_EQ(out[a.id].anchorH, LayoutAnchor::leading);
    EXPECT_EQ(out[far.id].anchorH, LayoutAnchor::trailing);
    // Tiles on different displays never link.
    const auto onOther = captured(100, 900, 96, 96, display("B", 0, 0, 200, 1000));
    // Both tiles have the same rectangle but name different displays, and each still gets its own
    // placement.
    EXPECT_EQ(R::anchoredPlacements({a, onOther}).size(), 2);
}

TEST(Anchoring, CentreBandOfSevenHundredths)
{
    const LayoutDisplay d = display("A", 0, 0, 1000, 1000);
    struct Case {
        double fx;
        LayoutAnchor expected;
    } cases[] = {{0.56, LayoutAnchor::center}, {0.57, LayoutAnchor::center}, {0.58, LayoutAnchor::trailing},
                 {0.42, LayoutAnchor::leading}, {0.44, LayoutAnchor::center}};
    for (const Case& c : cases) {
        // Subtracting half the tile's 96 points puts its centre at the wanted fraction. Vertically
        // 548 - 48 = 500 is the exact middle, so that axis stays centred throughout.
        const auto w = captured(c.fx * 1000 - 48, 548, 96, 96, d);
        const auto p = R::anchoredPlacements({w})[w.id];
        EXPECT_EQ(p.anchorH, c.expected) << c.fx;
        EXPECT_EQ(p.anchorV, LayoutAnchor::center) << c.fx;
    }
    // Offsets per edge, and the origin of the display.
    const auto corner = captured(900, 980, 96, 96, display("B", 50, 20, 1000, 1000));
    const auto p = R::anchoredPlacements({corner})[corner.id];
    EXPECT_EQ(p.anchorH, LayoutAnchor::trailing);
    EXPECT_EQ(p.anchorV, LayoutAnchor::top);
    EXPECT_DOUBLE_EQ(*p.offsetX, 1050 - 996);
    EXPECT_DOUBLE_EQ(*p.offsetY, 1020 - 980);
    EXPECT_EQ(p.displayOriginX, 50);
    EXPECT_EQ(p.displayOriginY, 20);
    // A visible frame without width or height anchors at the centre.
    const auto flat = captured(0, 0, 96, 96, display("C", 0, 0, 0, 0));
    const auto f = R::anchoredPlacements({flat})[flat.id];
    EXPECT_EQ(f.anchorH, LayoutAnchor::center);
    EXPECT_EQ(f.normalizedX, 0);
}

TEST(ResolvedPoint, AnchoredClampedOrProportional)
{
    const LayoutDisplay d = display("A", 0, 0, 1000, 800);
    // Trailing: 1000 - 20 - 204 = 776. Top: 800 - 40 = 760.
    EXPECT_EQ(R::resolvedPoint(anchoredAt(LayoutAnchor::trailing, LayoutAnchor::top, 20, 40), d, {204, 96}),
              QPointF(776, 760));
    // Centre offsets apply to the tile's middle: 500 + 10 - 50 = 460 for the left edge and 400 -
    // 10 + 50 = 440 for the top.
    EXPECT_EQ(R::resolvedPoint(anchoredAt(LayoutAnchor::center, LayoutAnchor::center, 10, -10), d, {100, 100}),
              QPointF(460, 440));
    // A bottom offset is measured to the tile's lower edge, so its height is added to reach the
    // top: 5 + 100 = 105.
    EXPECT_EQ(R::resolvedPoint(anchoredAt(LayoutAnchor::leading, LayoutAnchor::bottom, 5, 5), d, {100, 100}),
              QPointF(5, 105));
    // Wider and taller than the visible frame: pinned to the left and top.
    EXPECT_EQ(R::resolvedPoint(anchoredAt(LayoutAnchor::trailing, LayoutAnchor::bottom, 0, 0), d, {1200, 900}),
              QPointF(0, 800));
    // Pulled back inside.
    EXPECT_EQ(R::resolvedPoint(anchoredAt(LayoutAnchor::leading, LayoutAnchor::top, -50, 2000), d, {100, 100}),
              QPointF(0, 100));
    // An infinite offset falls back to the fractions; an infinite fraction counts as 0.
    LayoutWidgetPlacement p = anchoredAt(LayoutAnchor::leading, LayoutAnchor::top, INFINITY, 0);
    p.normalizedX = 0.5;
    p.normalizedY = INFINITY;
    // A vertical fraction of 0 means the top of the frame, hence 800.
    EXPECT_EQ(R::resolvedPoint(p, d, {200, 100}), QPointF(400, 800));
}

TEST(TargetDisplay, IdThenFoldedNameThenMainFlag)
{
    const LayoutDisplay main = display("M", 0, 0, 1000, 800, true, "Built-in");
    const LayoutDisplay dellLeft = display("D1", -1920, 0, 1920, 1080, false, "DELL U2720Q");
    const LayoutDisplay dellRight = display("D2", 1000, 0, 1920, 1080, false, "DELL U2720Q");
    const LayoutDisplay other = display("O", 0, 800, 800, 600, false, "Écran");
    LayoutWidgetPlacement p;
    p.displayID = "gone";
    // Matches "Écran" because both case and accents are ignored.
    p.displayName = "ecran";
    EXPECT_EQ(R::targetDisplay(p, {main, other})->id, "O");
    p.displayName = "dell u2720q";
    // Two screens share this name, so the remembered origin decides: 900 is 100 from D2's left
    // edge and 2820 from D1's.
    p.displayOriginX = 900;
    p.displayOriginY = 0;
    EXPECT_EQ(R::targetDisplay(p, {main, dellLeft, dellRight})->id, "D2");
    // With half of the origin gone there is no distance to compare, and the first display of that
    // name is taken.
    p.displayOriginX.reset();
    EXPECT_EQ(R::targetDisplay(p, {main, dellLeft, dellRight})->id, "D1");
    p.displayName = "nothing like it";
    p.wasOnMainDisplay = false;
    // No name matches and the widget was not on the main display, so the main one is passed over
    // although it comes first.
    EXPECT_EQ(R::targetDisplay(p, {main, dellLeft})->id, "D1");
    p.wasOnMainDisplay = true;
    EXPECT_EQ(R::targetDisplay(p, {dellLeft, main})->id, "M");
    // An id that is present beats everything else, here the main flag, which would have picked M.
    p.displayID = "D2";
    EXPECT_EQ(R::targetDisplay(p, {main, dellRight})->id, "D2");
    EXPECT_FALSE(R::targetDisplay(p, {}));
}

// A home is the placement remembered from an earlier snapshot. Keeping it unaltered lets a widget
// return to its own display after standing on another one for a while.
TEST(Snapshot, HomesAreKeptWhileTheWidgetHasNotMoved)
{
    const LayoutDisplay a = display("A", 0, 0, 1000, 800, true);
    const LayoutDisplay b = display("B", 1000, 0, 1000, 800);
    WidgetInstance w = widget(WidgetSize::small, 880, 760);
    const LayoutProfileSnapshot first = R::snapshot(layoutOf({w}), {a}, {}, false);
    ASSERT_EQ(first.placements.size(), 1);
    LayoutWidgetPlacement home = first.placements[0];
    home.normalizedY = 0.123; // marks the home, so a kept one is recognisable

    // Unmoved (within 1 point): the home comes back unaltered.
    w.posX = *w.posX + 0.5;
    EXPECT_EQ(R::snapshot(layoutOf({w}), {a}, {home}, false).placements[0], home);
    // Moved by 5 points: anchored anew.
    w.posX = 885;
    EXPECT_NE(R::snapshot(layoutOf({w}), {a}, {home}, false).placements[0], home);
    // An unanchored home is replaced even when the widget has not moved.
    LayoutWidgetPlacement old = home;
    // A placement without its horizontal anchor counts as unanchored, even though the other fields
    // are still set.
    old.anchorH.reset();
    w.posX = 880;
    EXPECT_TRUE(R::snapshot(layoutOf({w}), {a}, {old}, false).placements[0].isAnchored());

    // Home display unplugged; the widget now stands where its home resolves on B.
    const QPointF onB = R::resolvedPoint(home, b, w.pixelSize());
    w.posX = onB.x() + 2;
    w.posY = onB.y() - 2;
    EXPECT_EQ(R::snapshot(layoutOf({w}), {b}, {home}, false).placements[0], home);
    // A difference of 2 points on each axis was still tolerated; 3 counts as a move by hand, and
    // the widget is anchored to B from then on.
    w.posX = onB.x() + 3;
    const auto moved = R::snapshot(layoutOf({w}), {b}, {home}, false).placements[0];
    EXPECT_EQ(moved.displayID, "B");
    // Keeping absent homes: kept wherever the widget stands.
    w.posX = 1500;
    // The last argument switches off the movement check for homes whose display is absent.
    EXPECT_EQ(R::snapshot(layoutOf({w}), {b}, {home}, true).placements[0], home);
}

TEST(Snapshot, WidgetsWithoutAFinitePositionKeepTheirHomeOrGetNone)
{
    const LayoutDisplay a = display("A", 0, 0, 1000, 800, true);
    const WidgetInstance unplaced = widget(WidgetSize::small, std::nullopt, std::nullopt);
    // One coordinate that is not finite is enough to leave the widget out, even with a valid
    // second one.
    const WidgetInstance infinite = widget(WidgetSize::small, INFINITY, 100);
    EXPECT_TRUE(R::snapshot(layoutOf({unplaced, infinite}), {a}, {}, false).placements.isEmpty());
    LayoutWidgetPlacement home;
    // Homes are matched to widgets by this id, so an unplaced widget can still carry its old home
    // along.
    home.widgetID = unplaced.id;
    home.displayID = "A";
    const auto s = R::snapshot(layoutOf({unplaced}), {a}, {home}, false);
    ASSERT_EQ(s.placements.size(), 1);
    EXPECT_EQ(s.placements[0], home);
    // No displays: nothing new is captured.
    EXPECT_TRUE(R::snapshot(layoutOf({widget(WidgetSize::small, 1, 1)}), {}, {}, false).placements.isEmpty());
}

TEST(Resolve, SameDisplaysKeepPositionsOthersRemap)
{
    const LayoutDisplay a = display("A", 0, 0, 1000, 800, true);
    const LayoutDisplay big = display("A", 0, 0, 2000, 1600, true);
    const WidgetInstance w = widget(WidgetSize::wide, 776, 760);
    LayoutProfileSnapshot s = R::snapshot(layoutOf({w}), {a}, {}, false);
    // Moved by hand after capture: the same set gives the stored positions.
    s.layout.instances[0].posX = 10;
    EXPECT_EQ(*R::resolve(s, {a}).instances[0].posX, 10);
    // Capture on A gave trailing 1000 - 776 - 204 = 20 and top 800 - 760 = 40. The same offsets on
    // the larger frame give 1776 and 1560. The edited 10 plays no part, since the placements
    // decide once the displays differ.
    const GridLayout placed = R::resolve(s, {big});
    EXPECT_EQ(*placed.instances[0].posX, 2000 - 20 - 204);
    EXPECT_EQ(*placed.instances[0].posY, 1600 - 40);
    // With no displays there is nowhere to place anything, so the stored layout comes back
    // untouched.
    EXPECT_EQ(R::resolve(s, {}), s.layout);
    // Remap leaves widgets without a placement as they were.
    const WidgetInstance other = widget(WidgetSize::small, std::nullopt, 5);
    const GridLayout remapped = R::remap(layoutOf({other}), s.placements, {big});
    EXPECT_FALSE(remapped.instances[0].posX);
}

TEST(Upgrade, AnchorsOldPlacementsOnTheSnapshotsOwnDisplays)
{
    const LayoutDisplay a = display("A", 0, 0, 1000, 800, true);
    const WidgetInstance w1 = widget(WidgetSize::small, 880, 760);
    const WidgetInstance w2 = widget(WidgetSize::small, 10, 100);
    LayoutProfileSnapshot s = R::snapshot(layoutOf({w1, w2}), {a}, {}, false);
    // Removing one anchor and one offset imitates a placement saved without anchors.
    for (LayoutWidgetPlacement& p : s.placements) {
        p.anchorH.reset();
        p.offsetX.reset();
    }
    // This id names none of the snapshot's displays, so there is no frame to anchor against and
    // the placement must pass through unchanged.
    s.placements[1].displayID = "missing";
    const LayoutProfileSnapshot up = R::upgraded(s);
    EXPECT_TRUE(up.placements[0].isAnchored());
    EXPECT_EQ(up.placements[0].anchorH, LayoutAnchor::trailing);
    EXPECT_EQ(up.placements[1], s.placements[1]);
    // Upgrading is not a new capture, so the time of capture stays.
    EXPECT_EQ(up.capturedAt, s.capturedAt);
}
