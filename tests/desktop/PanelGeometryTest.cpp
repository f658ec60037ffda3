/*
 * Checks where a tile's window goes: its size, its origin on the grid, in the cascade or at a free
 * position, and which display it is measured against. All coordinates are y-up, so a tile is
 * placed by its top-left corner while a window's origin is its bottom-left. The window is 22
 * points larger than the tile on each side, and the helpers convert between the two so that most
 * expectations can be read as tile corners.
 */
#include "desktop/OverlapResolver.h"
#include "desktop/PanelGeometry.h"
#include "model/WidgetInstance.h"
#include "platform/ScreenProvider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace {

// With col and row left at -1 the tile has no grid cell and falls to the cascade, where order
// alone decides its place.
WidgetInstance tile(WidgetSize size, int col = -1, int row = -1, int order = 0)
{
    return WidgetInstance(QUuid::createUuid(), QStringLiteral("clock"), size, order, 0, col, row);
}

WidgetInstance freeTile(WidgetSize size, double x, double y)
{
    WidgetInstance i = tile(size);
    i.posX = x;
    i.posY = y;
    return i;
}

// The tile's top-left corner (y-up) of a panel at this origin and size.
QPointF tileCorner(const QPointF& origin, const QSizeF& size)
{
    return QPointF(origin.x() + 22, origin.y() + size.height() - 22);
}

QPointF cornerOf(const WidgetInstance& i, const std::optional<QRectF>& main, const QList<QRectF>& screens)
{
    // The size comes from the instance itself, so the corner stays right for any widget size;
    // tileCorner then undoes the 22-point outset.
    const QSizeF size = PanelGeometry::windowSize(i);
    return tileCorner(PanelGeometry::origin(i, size, main, screens), size);
}

// 875 high, not 900, so a result measured on the 1440×900 fallback would differ from one measured
// here.
const QRectF mainFrame(0, 0, 1440, 875);

} // namespace

TEST(PanelGeometry, WindowIsTheTileOutsetBy22)
{
    struct Case {
        WidgetSize size;
        QSizeF panel;
    };
    // Cells are 96 points with gaps of 12: wide is 2 × 96 + 12 = 204, plus 44 for the outset gives
    // 248. extraLarge does not follow this pitch.
    const Case cases[] = {
        {WidgetSize::small, {140, 140}},  {WidgetSize::tall, {140, 248}},     {WidgetSize::wide, {248, 140}},
        {WidgetSize::large, {248, 248}},  {WidgetSize::banner, {356, 140}},   {WidgetSize::wideTall, {356, 248}},
        {WidgetSize::huge, {356, 356}},   {WidgetSize::panorama, {464, 248}}, {WidgetSize::grand, {464, 356}},
        {WidgetSize::extraLarge, {632, 480.8}},
    };
    for (const Case& c : cases) {
        const QSizeF s = PanelGeometry::windowSize(tile(c.size));
        EXPECT_DOUBLE_EQ(s.width(), c.panel.width()) << qPrintable(rawValue(c.size));
        EXPECT_DOUBLE_EQ(s.height(), c.panel.height()) << qPrintable(rawValue(c.size));
    }
    // The scale applies to the tile and not to the outset: 96 × 2 + 44 = 236.
    WidgetInstance scaled = tile(WidgetSize::small);
    scaled.setSetting(QStringLiteral("tileScale"), QStringLiteral("2"));
    EXPECT_EQ(PanelGeometry::windowSize(scaled), QSizeF(236, 236));
}

TEST(PanelGeometry, GridCellsAndCascadeAreMeasuredOnTheMainDisplay)
{
    const WidgetInstance cell = tile(WidgetSize::small, 2, 1);
    // The pitch is 96 + 12 = 108, with a margin of 40: the corner is x = 40 + 2 × 108 = 256, y =
    // 875 - 40 - 108 = 727. The window's origin is then 256 - 22 = 234 and 727 + 22 - 140 = 609.
    EXPECT_EQ(PanelGeometry::origin(cell, QSizeF(140, 140), mainFrame, {mainFrame}), QPointF(234, 609));
    EXPECT_EQ(cornerOf(cell, mainFrame, {mainFrame}), QPointF(256, 727));

    // One coordinate without the other is no cell, so order decides. The cascade starts 60 points
    // in from the left and top, steps by 44 and wraps after eight: order 9 lands on step 1, at 60
    // + 44 = 104.
    const QPointF ninth = cornerOf(tile(WidgetSize::small, -1, 3, 9), mainFrame, {mainFrame});
    EXPECT_EQ(ninth, QPointF(104, 875 - 104));
    // The sign of order is dropped before wrapping: -9 counts as 9 and gives step 1, where a wrap
    // that kept the sign would give 7.
    EXPECT_EQ(cornerOf(tile(WidgetSize::small, 2, -1, -9), mainFrame, {mainFrame}), ninth);
    EXPECT_EQ(cornerOf(tile(WidgetSize::small, -1, -1, 1), mainFrame, {mainFrame}), ninth);
    EXPECT_EQ(cornerOf(tile(WidgetSize::small, -1, -1, 8), mainFrame, {mainFrame}),
              cornerOf(tile(WidgetSize::small, -1, -1, 0), mainFrame, {mainFrame}));
    // The smallest int has no positive counterpart in int, so its magnitude needs care; 2^31 is a
    // multiple of 8 and gives step 0.
    EXPECT_EQ(cornerOf(tile(WidgetSize::small, -1, -1, std::numeric_limits<int>::min()), mainFrame, {mainFrame}),
              cornerOf(tile(WidgetSize::small, -1, -1, 0), mainFrame, {mainFrame}));

    // Without a main display everything is measured on 1440×900 at the origin.
    EXPECT_EQ(cornerOf(tile(WidgetSize::small, 0, 0), std::nullopt, {}), QPointF(40, 860));
}

TEST(PanelGeometry, FreePositionsBelongToTheDisplayWithTheLargerOverlap)
{
    const QRectF left(0, 0, 1440, 900);
    const QRectF right(1440, 0, 1440, 900);
    // The tile spans 1400 to 1496: 40 points on the left display, 56 on the right.
    EXPECT_EQ(PanelGeometry::visibleFrame(QPointF(1400, 500), QSizeF(96, 96), {left, right}), right);
    // From 1392 it is 48 points on each; the tie goes to the display listed first.
    EXPECT_EQ(PanelGeometry::visibleFrame(QPointF(1392, 500), QSizeF(96, 96), {left, right}), left);
    // Far away from both: the nearest one.
    EXPECT_EQ(PanelGeometry::visibleFrame(QPointF(5000, 500), QSizeF(96, 96), {left, right}), right);
    EXPECT_EQ(PanelGeometry::visibleFrame(QPointF(5000, 500), QSizeF(96, 96), {}), std::nullopt);
    // The tile keeps its free place on the second display.
    EXPECT_EQ(cornerOf(freeTile(WidgetSize::small, 2000, 500), left, {left, right}), QPointF(2000, 500));
}

TEST(PanelGeometry, TilesAreKeptInsideTheirArea)
{
    const QRectF screen(0, 0, 1440, 900);
    // Clamped so that the whole tile shows: 1440 - 96 = 1344 at the right, the top at 900 at most,
    // and the top no lower than 96 so that the bottom edge stays at 0.
    EXPECT_EQ(cornerOf(freeTile(WidgetSize::small, 1500, 500), screen, {screen}), QPointF(1344, 500));
    EXPECT_EQ(cornerOf(freeTile(WidgetSize::small, 300, 1000), screen, {screen}), QPointF(300, 900));
    EXPECT_EQ(cornerOf(freeTile(WidgetSize::small, 300, 20), screen, {screen}), QPointF(300, 96));

    // Wider and taller than the area: from the left edge, hanging from the top.
    const QRectF narrow(0, 0, 300, 200);
    // The tile is 420 × 204 in an area of 300 × 200, so no position fits it; the left and top
    // edges win and the bottom hangs 4 points below the area.
    EXPECT_EQ(PanelGeometry::origin(freeTile(WidgetSize::panorama, 50, 150), QSizeF(464, 248), narrow, {narrow}),
              QPointF(-22, 200 - 204 - 22));

    // A position that is not a number is no free position.
    EXPECT_EQ(cornerOf(freeTile(WidgetSize::small, NAN, 500), screen, {screen}), QPointF(60, 840));
    // A one-point display: the tile hangs from its top-left corner.
    const QRectF dot(0, 0, 1, 1);
    EXPECT_EQ(PanelGeometry::origin(tile(WidgetSize::small, 0, 0), QSizeF(140, 140), dot, {dot}), QPointF(-22, -117));
    // A degenerate size still gives a finite origin.
    const QPointF o = PanelGeometry::origin(tile(WidgetSize::small), QSizeF(NAN, 0), screen, {screen});
    EXPECT_TRUE(std::isfinite(o.x()) && std::isfinite(o.y()));
}

TEST(PanelGeometry, BoundsFallBackFromPanelToMainToFirstToUnbounded)
{
    const QRectF a(0, 0, 100, 100), b(100, 0, 100, 100), c(200, 0, 100, 100);
    EXPECT_EQ(PanelGeometry::resolveBounds(a, b, {c}), a);
    EXPECT_EQ(PanelGeometry::resolveBounds(std::nullopt, b, {c}), b);
    EXPECT_EQ(PanelGeometry::resolveBounds(std::nullopt, std::nullopt, {c, a}), c);
    EXPECT_TRUE(OverlapResolver::isUnbounded(PanelGeometry::resolveBounds(std::nullopt, std::nullopt, {})));

    const QRectF panel(100, 200, 140, 140);
    // The stored position is the tile's top-left corner: x = 100 + 22, y = 200 + 140 - 22 = 318.
    EXPECT_EQ(PanelGeometry::tileFrame(panel), QRectF(122, 222, 96, 96));
    EXPECT_EQ(PanelGeometry::storedPosition(panel), QPointF(122, 318));
}

TEST(PanelGeometry, ReadsTheScreenProvider)
{
    FakeScreenProvider screens;
    screens.list = {{"left", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)},
                    {"right", QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1050)}};
    screens.mainIndex = 1;
    const WidgetInstance cell = tile(WidgetSize::small, 0, 0);
    // Grid cells count from the main display's visible frame.
    EXPECT_EQ(PanelGeometry::origin(cell, QSizeF(140, 140), screens), QPointF(1440 + 40 - 22, 1050 - 40 - 96 - 22));
    // An index of -1 means no main display. The cell is then measured on 1440×900 at the origin
    // and not on the first listed display, whose visible height of 875 would put it 25 points
    // lower.
    screens.mainIndex = -1;
    EXPECT_EQ(PanelGeometry::origin(cell, QSizeF(140, 140), screens), QPointF(40 - 22, 900 - 40 - 96 - 22));
}
