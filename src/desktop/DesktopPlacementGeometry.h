#pragma once

#include <QList>
#include <QRectF>
#include <optional>

namespace qv::DesktopPlacementGeometry {

// The desktop grid a new tile is pulled onto: lines 16 + k × 108 points from
// the visible frame's left (and bottom) edge.
inline constexpr double gridOffset = 16;
inline constexpr double gridPitch = 108;

// Where a tile of `size` centred at `center` goes on a visible frame (global
// points, y up): snapped to neighbours and the frame's margins and centre,
// else to the grid within 14 points, then kept inside. None when the tile
// does not fit.
std::optional<QRectF> frame(const QPointF& center, const QSizeF& size, const QRectF& within,
                            const QList<QRectF>& neighbors, bool snap);

} // namespace qv::DesktopPlacementGeometry
