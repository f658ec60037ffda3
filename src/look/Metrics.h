#pragma once

#include <QString>

namespace qv {

class Preferences;

// Fixed sizes of panels and tile looks, and the three live look values of a
// tile, which the theme store keeps equal to its own settings. (The grid's
// sizes are PlacementGeometry's.) Main thread.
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

// Read from the standard preferences on first use, then set by the theme store.
double tileCornerRadius();
void setTileCornerRadius(double value);
double tileOutlineWidth();
void setTileOutlineWidth(double value);
QString tileOutlineColor();
void setTileOutlineColor(const QString& name);

// The readings of the stored keys, shared with the theme store.
double storedTileCorner(const Preferences& prefs);
double storedOutlineWidth(const Preferences& prefs);
QString storedOutlineColor(const Preferences& prefs);

// Forgets the live values so that the next read takes them from preferences
// again (tests switch preference files).
void resetLiveValues();

} // namespace Metrics
} // namespace qv
