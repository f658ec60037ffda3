/*
 * Checks the arithmetic and path handling behind the free canvas without any widget, by comparing
 * returned values for small row lists. A path lists child indexes from the top level down, so {2,
 * 0} is the first child of the third row. Drawn rows are numbered in the order of drawnPaths,
 * reported frames are keyed by those numbers, and layout turns the numbers back into paths. Hit
 * testing, picking and moving then work on paths.
 */
#include "ui/custom/CustomCanvasMath.h"
#include "ui/custom/CustomWidgetEditorModel.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace qv {
namespace {

using namespace CustomCanvasMath;
using Path = QList<int>;

// The text must not be empty where a test expects the row to be drawn, since rows without content
// are skipped.
CustomRow canvasLeaf(const QString& text = QStringLiteral("x"))
{
    return CustomWidgetEditorModel::plainRow(text);
}

CustomRow canvasGroup(QList<CustomRow> rows, std::optional<CustomLayoutKind> layout = CustomLayoutKind::column)
{
    CustomRow r;
    r.rows = std::move(rows);
    r.layout = layout;
    return r;
}

TEST(CustomCanvasMath, PathsAndDrawnPaths)
{
    EXPECT_TRUE(paths({}).isEmpty());
    // A parent comes before its children, and the children follow in list order.
    EXPECT_EQ(paths({canvasGroup({canvasLeaf(), canvasLeaf()})}), (QList<Path>{{0}, {0, 0}, {0, 1}}));
    // An empty row is not drawn: drawn index 1 names path [2].
    EXPECT_EQ(drawnPaths({canvasLeaf(), CustomRow(), canvasLeaf()}), (QList<Path>{{0}, {2}}));
    // A row whose children all lack content is skipped with them.
    EXPECT_EQ(drawnPaths({canvasGroup({CustomRow(), CustomRow()}), canvasLeaf()}), (QList<Path>{{1}}));
    // However deep the draft nests, nothing deeper than depth 6 is listed.
    CustomRow deep = canvasLeaf();
    // Nine wraps around one leaf nest ten levels deep. Each wrap also holds a leaf of its own, so
    // every group has content near the top even though the deepest part is cut off.
    for (int i = 0; i < 9; ++i)
        deep = canvasGroup({canvasLeaf(), deep});
    const QList<Path> drawn = drawnPaths({deep});
    ASSERT_FALSE(drawn.isEmpty());
    int longest = 0;
    for (const Path& p : drawn)
        longest = std::max(longest, int(p.size()));
    EXPECT_EQ(longest, CustomRow::maximumDepth);
}

// Coordinates are percentages kept within 0 to 100, and a path that leads nowhere must leave the
// whole list as it was.
TEST(CustomCanvasMath, MoveClampsAndTouchesOnlyThePathsRow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QList<CustomRow> base{canvasLeaf(), canvasLeaf(), canvasGroup({canvasLeaf(), canvasLeaf()}, CustomLayoutKind::free)};
    // The group gets a place and a width of its own, so a write that landed on the parent instead
    // of the child would show.
    base[2].x = 40;
    base[2].y = 60;
    base[2].w = 33;
    struct Case {
        Path path;
        double x, y;
        std::optional<double> ex, ey; // expected on the row at `path`; none: nothing changes
    };
    // -5 becomes 0 and 130 becomes 100, NaN becomes 0, and 12.345 is kept without rounding. The
    // paths without an expectation are the empty one, indexes past the end or below zero, a
    // missing child, and a child of a row that has none.
    const QList<Case> cases{
        {{0}, -5, 130, 0, 100},
        {{0}, 12.345, 50, 12.345, 50},
        {{0}, nan, nan, 0, 0},
        {{2, 0}, 20, 80, 20, 80},
        {{}, 10, 10, std::nullopt, std::nullopt},
        {{3}, 10, 10, std::nullopt, std::nullopt},
        {{-1}, 10, 10, std::nullopt, std::nullopt},
        {{2, 5}, 10, 10, std::nullopt, std::nullopt},
        {{0, 0}, 10, 10, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        QList<CustomRow> rows = base;
        move(rows, c.path, c.x, c.y);
        if (!c.ex) {
            EXPECT_EQ(rows, base) << c.path.size();
            continue;
        }
        const CustomRow* row = CustomRowPaths::row(rows, c.path);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->x, c.ex);
        EXPECT_EQ(row->y, c.ey);
        if (c.path == Path{2, 0}) {
            // The parent keeps its own place and size.
            EXPECT_EQ(rows[2].x, 40);
            EXPECT_EQ(rows[2].y, 60);
            EXPECT_EQ(rows[2].w, 33);
            // The moved child's sibling must still have no position.
            EXPECT_EQ((*rows[2].rows)[1].x, std::nullopt);
        }
    }
}

TEST(CustomCanvasMath, Snap)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        bool snapping;
        Snapped expected;
    };
    // With snapping, values up to 3.5 away from 50 go to 50 and show the guide: 46.5 does, 46.4
    // goes to the nearest five, 45. Halfway goes up, 62.5 to 65. Without snapping, values round to
    // tenths, 12.25 to 12.3, and even 50 shows no guide. Results stay within 0 to 100, and NaN or
    // infinity gives 50 without a guide.
    const QList<Case> cases{
        {47, true, {50, true}},   {46.5, true, {50, true}},  {53.5, true, {50, true}}, {46.4, true, {45, false}},
        {62.5, true, {65, false}}, {-7, true, {0, false}},   {104, true, {100, false}}, {12.34, false, {12.3, false}},
        {12.25, false, {12.3, false}}, {100.04, false, {100, false}}, {50, false, {50, false}}, {nan, true, {50, false}},
        {nan, false, {50, false}}, {inf, true, {50, false}}, {-inf, false, {50, false}},
    };
    for (const Case& c : cases) {
        const Snapped s = snap(c.value, c.snapping);
        EXPECT_DOUBLE_EQ(s.value, c.expected.value) << c.value << " " << c.snapping;
        EXPECT_EQ(s.guide, c.expected.guide) << c.value << " " << c.snapping;
    }
}

TEST(CustomCanvasMath, HitsAndThePickCycle)
{
    const QList<Item> items{
        {0, {0}, QRectF(0, 0, 100, 100)},
        {1, {0, 0}, QRectF(10, 10, 50, 50)},
        {2, {0, 0, 0}, QRectF(20, 20, 20, 20)},
        {3, {1}, QRectF(0, 0, 100, 100)}, // as deep as [0], drawn later
    };
    const QPointF spot(25, 25);
    QList<Path> order;
    // All four frames contain the spot. The deepest path comes first, and of two equally deep ones
    // the one drawn later.
    for (const Item& i : hits(spot, items))
        order << i.path;
    EXPECT_EQ(order, (QList<Path>{{0, 0, 0}, {0, 0}, {1}, {0}}));
    // Left and top edges are inside, right and bottom outside.
    EXPECT_EQ(hits(QPointF(20, 20), items).first().path, (Path{0, 0, 0}));
    // (40, 40) is the lower right corner of the smallest frame and so no longer part of it; the
    // frame around it is hit instead.
    EXPECT_EQ(hits(QPointF(40, 40), items).first().path, (Path{0, 0}));
    EXPECT_TRUE(hits(QPointF(150, 5), items).isEmpty());

    // Each pick fed back walks outwards and wraps to the deepest.
    std::optional<Path> current;
    QList<Path> walk;
    for (int i = 0; i < 5; ++i) {
        current = pick(spot, items, current);
        ASSERT_TRUE(current);
        walk << *current;
    }
    EXPECT_EQ(walk, (QList<Path>{{0, 0, 0}, {0, 0}, {1}, {0}, {0, 0, 0}}));
    // A current path that isn't under the spot counts as no current path, so the walk starts at
    // the deepest.
    EXPECT_EQ(pick(spot, items, Path{7}), (Path{0, 0, 0}));
    EXPECT_EQ(pick(QPointF(150, 5), items, Path{0}), std::nullopt);
}

// A row counts as being on a free canvas when its direct parent exists and has the free layout;
// its own layout doesn't matter.
TEST(CustomCanvasMath, FreeCanvasGeometryAndLayout)
{
    QList<CustomRow> rows{canvasGroup({canvasLeaf(), canvasLeaf()}, CustomLayoutKind::free), canvasGroup({canvasLeaf()})};
    rows[1].layout.reset();
    EXPECT_TRUE(isOnFreeCanvas(rows, {0, 1}));
    EXPECT_FALSE(isOnFreeCanvas(rows, {0})); // a top-level row, even of a free layout
    EXPECT_FALSE(isOnFreeCanvas(rows, {1, 0})); // an absent layout is not free
    EXPECT_FALSE(isOnFreeCanvas(rows, {5, 0}));

    CustomCanvasGeometry g;
    g.rows.insert(0, QRectF(0, 0, 10, 10));
    CustomCanvasGeometry later;
    later.rows.insert(0, QRectF(1, 1, 5, 5));
    later.rows.insert(9, QRectF(2, 2, 2, 2)); // beyond the drawn rows
    later.rows.insert(-1, QRectF(2, 2, 2, 2));
    later.canvases.insert(0, QRectF(0, 0, 80, 40));
    // For a number in both, the later frame replaces the earlier one; numbers only in the later
    // one are added.
    g.merge(later);
    EXPECT_EQ(g.rows.value(0), QRectF(1, 1, 5, 5));
    const Layout l = layout(rows, g);
    // The rows are drawn as numbers 0 to 4. Frames 9 and -1 match none of them and are dropped,
    // and rows without a frame give no item, which leaves only row 0.
    ASSERT_EQ(l.items.size(), 1);
    EXPECT_EQ(l.items.first().path, (Path{0}));
    EXPECT_EQ(l.areas.value(Path{0}), QRectF(0, 0, 80, 40));
}

} // namespace
} // namespace qv
