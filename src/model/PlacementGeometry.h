#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace qv {

// Where tiles go: the grid's cell, gap and pitch, the page of cells, the insets
// and cascade of desktop placement, and the screen assumed when there is none.
// Every placement in the program takes its numbers from here. Rectangles are
// global points with y growing upward: y() is the bottom edge, y() + height()
// the top edge.
namespace PlacementGeometry {

// A cell of the grid and the gap between two cells.
inline constexpr double cell = 96;
inline constexpr double gap = 12;
// From one cell's edge to the next one's.
inline constexpr double pitch = cell + gap;
// The extent of a span of cells in points (scale 1).
inline constexpr double span(int cells)
{
    return cells * cell + (cells - 1) * gap;
}

// A grid page: columns by rows of cells, counted from 0.
inline constexpr int pageColumns = 8;
inline constexpr int pageRows = 10;

// A tile placed by grid cell sits this far in from the top-left of its
// display's visible frame, one pitch per cell; a preset's tiles a little further.
inline constexpr double gridInset = 40;
inline constexpr double presetInset = 48;

// A tile with neither a free position nor a cell takes one of a few cascade
// places, by its order: this far in, one step further for each place.
inline constexpr double cascadeInset = 60;
inline constexpr double cascadeStep = 44;
inline constexpr int cascadeSlots = 8;

// How far a tile taken out of a stack moves right and down from it.
inline constexpr double separationOffset = 40;

// Free places are searched this far in from the edges of the visible frame (the
// starter tiles of a new desktop a little closer to them), one grid pitch at a
// time and keeping the grid's gap from every placed tile: tiles placed one
// after another sit a gap apart, in columns and rows that line up.
inline constexpr double freeSpotInset = gridInset;
inline constexpr double starterInset = 24;
inline constexpr double searchStep = pitch;
inline constexpr double searchClearance = gap;

// The screen assumed when there is none (or it has no usable size).
inline constexpr QSizeF fallbackScreen(1440, 900);
inline constexpr QRectF fallbackFrame(QPointF(0, 0), fallbackScreen);

// The top-left corner (y-up) of a cell placed `inset` in from the frame's top-left.
QPointF cellOrigin(const QRectF& frame, int col, int row, double inset = gridInset);
// The desktop grid's line nearest `edge` on one axis: the lines lie gridInset
// + k × pitch from `frameEdge` in `direction` (+1: right or up, −1: left or
// down), k ≥ 0. A tile's left edge snaps from its frame's left edge, its top
// edge from its frame's top edge, as cellOrigin places them.
double nearestGridLine(double frameEdge, double edge, int direction);
// The top-left corner (y-up) of the cascade place of a tile of this order.
QPointF cascadeOrigin(const QRectF& frame, qint64 order);

// A walk over candidate rectangles of one size laid on a grid of `step` inside
// `area`. Rows go from the area's top edge down, or from its bottom edge up;
// within a row, from the left edge rightwards or from the right edge leftwards.
// A candidate may reach up to `slack` points past the far edges.
struct CandidateWalk {
    QRectF area;
    QSizeF size;
    double step = searchStep;
    bool topDown = true;
    bool leftToRight = true;
    double slack = 0;
};

// Offers each candidate in order until `take` accepts one, and returns that one;
// nothing when none is accepted, the size is not positive, the step is not a
// positive finite number or the area is not finite.
std::optional<QRectF> walk(const CandidateWalk& walk, const std::function<bool(const QRectF&)>& take);

} // namespace PlacementGeometry
} // namespace qv
