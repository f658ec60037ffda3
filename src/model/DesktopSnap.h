#pragma once

#include "model/PlacementGeometry.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// A closed interval on one axis, occupied by a tile or spanning a visible area.
struct SnapInterval {
    double lo = 0;
    double hi = 0;
    friend bool operator==(const SnapInterval&, const SnapInterval&) = default;
};

// One-axis snapping of a moving tile to its neighbours and to the visible area.
namespace DesktopSnap {

inline const QString enabledKey = QStringLiteral("quorvane.desktop.snap");
inline constexpr double threshold = 14;
// Kept from a neighbour: the grid's own gap, so a tile snapped beside
// another lines up with the tiles placed on the grid.
inline constexpr double gap = PlacementGeometry::gap;
// Kept from the edges of the visible area.
inline constexpr double edgeGap = 16;

// The stored preference, read on every call: on unless it holds the Boolean false.
bool isEnabled();

// The start coordinate (left or bottom edge) of a tile of length `tile` after
// snapping on one axis. Neighbours are used regardless of where they lie on the
// other axis. A non-finite position or length is returned as given.
double axis(double position, double tile, const QList<SnapInterval>& neighbours,
            std::optional<SnapInterval> bounds = std::nullopt);

} // namespace DesktopSnap
} // namespace qv
