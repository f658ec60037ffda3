#pragma once

#include "custom/document/CustomRow.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

namespace qv {

// The frames the preview's rows report while they are drawn for the editor's
// canvas, in tile coordinates, by drawn index (pre-order over the rows the
// preview draws). `canvases` holds the canvas area of each free row.
struct CustomCanvasGeometry {
    QHash<int, QRectF> rows;
    QHash<int, QRectF> canvases;
    // The later report for an index wins.
    void merge(const CustomCanvasGeometry& next);
    bool operator==(const CustomCanvasGeometry&) const = default;
};

// What the editor hands the preview: the draft's rows as drawn, the
// selection (read and written through the two functions) and the move.
struct CustomCanvasBinding {
    QList<CustomRow> rows;
    std::function<std::optional<QList<int>>()> selection;
    std::function<void(const std::optional<QList<int>>&)> select;
    std::function<void(const QList<int>& path, double x, double y)> move;
};

// Pure functions from rows and frames to row paths, hits, picks, snapped
// positions and moves. A row path: the index into the rows, then into the
// sub-rows of the row named so far; the empty path names nothing.
namespace CustomCanvasMath {

struct Item {
    int index = 0;
    QList<int> path;
    QRectF frame;
    bool operator==(const Item&) const = default;
};

struct Snapped {
    double value = 50;
    bool guide = false;
    bool operator==(const Snapped&) const = default;
};

// Every row, with or without content, pre-order.
QList<QList<int>> paths(const QList<CustomRow>& rows, const QList<int>& prefix = {});
// The rows the preview draws after sanitising, in drawn order, down to depth 6.
QList<QList<int>> drawnPaths(const QList<CustomRow>& rows, const QList<int>& prefix = {}, int depth = 1);
// x and y clamped into 0…100 (a non-number counts as 0); nothing else changes.
void move(QList<CustomRow>& rows, const QList<int>& path, double x, double y);
// Steps of 5 and the centre within 3.5 with snapping, tenths without.
Snapped snap(double value, bool snapping);
// Items under the point: deeper rows first, then the later drawn.
QList<Item> hits(const QPointF& point, const QList<Item>& items);
// The deepest row at the point, or the next one out from the current one.
std::optional<QList<int>> pick(const QPointF& point, const QList<Item>& items, const std::optional<QList<int>>& current);
// The path's parent row exists and lays its rows out freely.
bool isOnFreeCanvas(const QList<CustomRow>& rows, const QList<int>& path);
// Tenths, halves away from zero, clamped into 0…100.
double tenth(double value);

// Items and areas (by the free row's path) from reported frames; indexes
// outside the drawn list are left out.
struct Layout {
    QList<Item> items;
    QHash<QList<int>, QRectF> areas;
};
Layout layout(const QList<CustomRow>& rows, const CustomCanvasGeometry& geometry);

} // namespace CustomCanvasMath

} // namespace qv
