#pragma once

#include <QString>

namespace qv {

class Preferences;

// Fixed sizes of panels and the rules of the tile look values the theme
// store keeps (corner, outline); the grid's sizes are PlacementGeometry's. A
// tile reads the look values from the store its host hands it, never from here.
namespace Metrics {

inline constexpr double panelCornerRadius = 28;
inline constexpr double panelPadding = 16;
inline constexpr double defaultTileCornerRadius = 18;
inline constexpr double tileCornerMin = 8;
inline constexpr double tileCornerMax = 34;
inline constexpr double tileOutlineMax = 4;

// Clamps as every reader and writer of these values does: a corner to 8...34
// (NaN gives 8), an outline width to 0...4 (negative or NaN gives 0).
double clampCorner(double value);
double clampOutlineWidth(double value);

// The preference keys of the three values and their readings, clamped as above.
inline const QString tileCornerKey = QStringLiteral("quorvane.tileCorner");
inline const QString outlineWidthKey = QStringLiteral("quorvane.outlineWidth");
inline const QString outlineColorKey = QStringLiteral("quorvane.outlineColor");
double storedTileCorner(const Preferences& prefs);
double storedOutlineWidth(const Preferences& prefs);
QString storedOutlineColor(const Preferences& prefs);

} // namespace Metrics
} // namespace qv
