#pragma once

#include "model/PlacementGeometry.h"

#include <QList>
#include <QRectF>
#include <optional>

namespace qv {

// Finds a free place for a tile near where it is. Rectangles are in global
// points, y growing upward (minY is the bottom edge).
namespace OverlapResolver {

inline constexpr double tolerance = 0.5;
inline constexpr int maxRings = 80;
inline constexpr int unboundedRings = 14;
inline constexpr double stackCover = 0.4;

// Bounds without extent on either axis: used when there is no screen at all.
QRectF unbounded();
bool isUnbounded(const QRectF& bounds);

// True when the intersection is wider and taller than half a point.
bool overlaps(const QRectF& a, const QRectF& b);

// `rect` itself when it overlaps none of `avoiding`, else the nearest free
// candidate inside `within` (edge shifts, then rings, then a grid scan) that
// keeps `gap` from every rectangle of `avoiding`, else the nearest that merely
// overlaps none, else `rect` again. A rectangle with non-finite values is
// returned unchanged.
QRectF resolve(const QRectF& rect, const QList<QRectF>& avoiding, const QRectF& within, double gap);

// The free cell of a bottom-up, left-to-right grid of `step` inside `within`
// whose centre is nearest to rect's; nothing for unbounded bounds, a step that
// is not positive, or bounds smaller than rect.
std::optional<QRectF> scan(const QRectF& rect, const QList<QRectF>& avoiding, const QRectF& within,
                           double step);

// What a dropped tile met: another shown tile and whether it has the dragged tile's size.
struct DropNeighbour {
    QRectF tile;
    bool sameSize = false;
};

struct DropOutcome {
    bool overlapped = false;
    // Index into the neighbours of the tile the drop stacks onto.
    std::optional<qsizetype> stackWith;
    friend bool operator==(const DropOutcome&, const DropOutcome&) = default;
};

// The drop rule: a same-size tile covered by at least 40% of the smaller of the
// two tiles forms a stack (the largest cover wins, the first on a tie).
DropOutcome dropOutcome(const QRectF& tile, const QList<DropNeighbour>& neighbours);

// One tile the layout-order sweep moves: its index and its free place.
struct SweepMove {
    qsizetype index = 0;
    QRectF target;
    friend bool operator==(const SweepMove&, const SweepMove&) = default;
};

// The sweep over shown tiles in layout order: each tile is resolved against the
// places of the tiles before it (never after it), inside its own bounds, so the
// first tile never moves. Only moves of more than half a point are reported.
// `bounds` pairs with `tiles`; a missing entry means unbounded.
QList<SweepMove> sweep(const QList<QRectF>& tiles, const QList<QRectF>& bounds, double gap = PlacementGeometry::gap);

// The stored position of a resolved tile: its left and top edges (y-up) in whole
// points, halves away from zero.
QPointF storedPosition(const QRectF& target);

// A coordinate rounded to the device pixel grid of `scale` (2 when the scale is unusable).
double pixelRounded(double value, double scale);

} // namespace OverlapResolver
} // namespace qv
