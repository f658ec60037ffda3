#pragma once

#include "model/PlacementGeometry.h"

#include <QList>
#include <QRectF>
#include <optional>

namespace qv::DesktopPlacementGeometry {

// A new tile is pulled onto the desktop grid the tiles placed by cell and by
// free spot sit on (PlacementGeometry::nearestGridLine); Shift+arrow moves it
// one pitch.
inline constexpr double gridPitch = PlacementGeometry::pitch;

// Where a tile of `size` centred at `center` goes on a visible frame (global
// points, y up): snapped to neighbours and the frame's margins and centre,
// else to the grid within 14 points, then kept inside. None when the tile
// does not fit.
std::optional<QRectF> frame(const QPointF& center, const QSizeF& size, const QRectF& within,
                            const QList<QRectF>& neighbors, bool snap);

} // namespace qv::DesktopPlacementGeometry
