/*
 * Turns a tree of rows and the frames reported for them into paths, hit lists, picks and snapped
 * positions. `layout` joins the two sides: it takes the drawn indexes of the frames and looks up
 * their paths in the list from `drawnPaths`. `hits` and `pick` then work on items such as it
 * yields, and `move` writes a position back into the rows. Nothing is kept between calls.
 */
#include "CustomCanvasMath.h"

#include "CustomWidgetEditorModel.h"

#include <algorithm>
#include <cmath>

namespace qv {

void CustomCanvasGeometry::merge(const CustomCanvasGeometry& next)
{
    for (auto it = next.rows.cbegin(); it != next.rows.cend(); ++it)
        rows.insert(it.key(), it.value());
    for (auto it = next.canvases.cbegin(); it != next.canvases.cend(); ++it)
        canvases.insert(it.key(), it.value());
}

namespace CustomCanvasMath {

QList<QList<int>> paths(const QList<CustomRow>& rows, const QList<int>& prefix)
{
    QList<QList<int>> out;
    for (int i = 0; i < rows.size(); ++i) {
        QList<int> p = prefix;
        p << i;
        out << p;
        if (rows[i].rows)
            out << paths(*rows[i].rows, p);
    }
    return out;
}

QList<QList<int>> drawnPaths(const QList<CustomRow>& rows, const QList<int>& prefix, int depth)
{
    QList<QList<int>> out;
    for (int i = 0; i < rows.size(); ++i) {
        const CustomRow clean = rows[i].sanitized(depth);
        const bool children = clean.rows && !clean.rows->isEmpty();
        if (clean.elements.isEmpty() && !children)
            continue;
        QList<int> p = prefix;
        // The index is the row's place in the source list, skipped rows included, so the path
        // still addresses the unsanitised rows: with an empty row between two filled ones the
        // paths are {0} and {2}, at drawn indexes 0 and 1.
        p << i;
        out << p;
        // The unsanitised children decide each at its own depth.
        if (depth <= CustomRow::maximumDepth - 1 && children && rows[i].rows)
            out << drawnPaths(*rows[i].rows, p, depth + 1);
    }
    return out;
}

namespace {

double canvasPercent(double v)
{
    // A NaN fails both comparisons in the clamp, which would pass it through.
    if (std::isnan(v))
        return 0;
    return std::clamp(v, 0.0, 100.0);
}

} // namespace

void move(QList<CustomRow>& rows, const QList<int>& path, double x, double y)
{
    if (!CustomRowPaths::row(rows, path))
        return;
    const double cx = canvasPercent(x), cy = canvasPercent(y);
    CustomRowPaths::edit(rows, path, [cx, cy](CustomRow& r) {
        r.x = cx;
        r.y = cy;
    });
}

double tenth(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? 0 : std::clamp(value, 0.0, 100.0);
    // 33.25 becomes 332.5, rounds to 333 and returns 33.3.
    return std::clamp(std::round(value * 10) / 10, 0.0, 100.0);
}

Snapped snap(double value, bool snapping)
{
    if (!std::isfinite(value))
        return {50, false};
    if (!snapping)
        return {tenth(value), false};
    // Tested before the grid, so the centre pulls harder than the other steps: 46.6 gives 50 with
    // the guide, while 46.4 falls to the grid and gives 45.
    if (std::abs(value - 50) <= 3.5)
        return {50, true};
    const double stepped = std::clamp(std::round(value / 5) * 5, 0.0, 100.0);
    return {stepped, stepped == 50};
}

QList<Item> hits(const QPointF& point, const QList<Item>& items)
{
    QList<Item> out;
    for (const Item& item : items) {
        const QRectF& f = item.frame;
        // Left and top edges inside, right and bottom outside.
        if (point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top() && point.y() < f.bottom())
            out << item;
    }
    std::stable_sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
        if (a.path.size() != b.path.size())
            return a.path.size() > b.path.size();
        return a.index > b.index;
    });
    return out;
}

std::optional<QList<int>> pick(const QPointF& point, const QList<Item>& items, const std::optional<QList<int>>& current)
{
    const QList<Item> under = hits(point, items);
    if (under.isEmpty())
        return std::nullopt;
    if (current) {
        // Repeated clicks at one point walk outwards and wrap: with three rows under it, the last
        // one leads back to index 0. If the current row is not under the point, the deepest wins.
        for (int i = 0; i < under.size(); ++i)
            if (under[i].path == *current)
                return under[(i + 1) % under.size()].path;
    }
    return under.first().path;
}

bool isOnFreeCanvas(const QList<CustomRow>& rows, const QList<int>& path)
{
    // A top-level path has no parent row that could lay it out freely.
    if (path.size() < 2)
        return false;
    const CustomRow* parent = CustomRowPaths::row(rows, path.mid(0, path.size() - 1));
    return parent && parent->layout == CustomLayoutKind::free;
}

Layout layout(const QList<CustomRow>& rows, const CustomCanvasGeometry& geometry)
{
    Layout out;
    const QList<QList<int>> drawn = drawnPaths(rows);
    for (auto it = geometry.rows.cbegin(); it != geometry.rows.cend(); ++it)
        if (it.key() >= 0 && it.key() < drawn.size())
            out.items << Item{it.key(), drawn[it.key()], it.value()};
    for (auto it = geometry.canvases.cbegin(); it != geometry.canvases.cend(); ++it)
        if (it.key() >= 0 && it.key() < drawn.size())
            out.areas.insert(drawn[it.key()], it.value());
    return out;
}

} // namespace CustomCanvasMath

} // namespace qv
