#pragma once

#include "look/Theme.h"

#include <QColor>

namespace qv {

class ViewEnvironment;

namespace TileTheme {

// The theme a tile draws with: the host's widget theme (without its second
// accent while uniform colours are on), else the store's themed theme. A host
// that hands no theme store gets the default theme rather than a blank tile.
Theme resolve(const ViewEnvironment& environment);
// Whether the handed store keeps picked colours as they are (Theme::labelInk).
bool keepsPickedColors(const ViewEnvironment& environment);

// The ink in which text wanted in `color` reads on a chip or plate filled
// with `plate` (at its alpha) over the tile's ground (the theme's surface):
// the chip's contrasting ink. `keepPicked` hands `color` back untouched.
QColor inkOn(const Theme& theme, const QColor& color, const QColor& plate, bool keepPicked);

// The fill of a chip or plate whose writing takes its contrasting ink
// (`inkOn`): `tone` at `opacity`, its colour taken in its hue away from the
// writing (darker under light writing, lighter under dark), so that the chip
// never brings what lies behind its text nearer the ink than the glass
// itself is; glass over a dark or a busy desktop leaves no margin for that.
// `keepPicked` hands the faded tone back untouched.
QColor chipFill(const Theme& theme, const QColor& tone, double opacity, bool keepPicked);

// Whether the theme writes light on a dark ground.
bool writesLight(const Theme& theme);

// The ink of a quieter text role (a caption, a count, a tertiary line):
// `color` at `opacity`, raised, when that would not read, until it reads on
// the tile's ground (the theme's surface) with the chips' margin, so the
// role stays quieter than its neighbours and still reads on every look.
// `keepPicked` hands the faded colour back untouched.
QColor quietInk(const Theme& theme, const QColor& color, double opacity, bool keepPicked = false);

// Text or a meaningful mark wanted in `color` (an accent, a sensor's or a
// state's colour) on the tile's ground: the theme's label ink, taken on
// until it reads with the same margin as the quiet roles.
QColor textInk(const Theme& theme, const QColor& color, bool keepPicked);

// The corner of a panel that fills a glass tile's content area: the tile's
// corner less the inset the glass keeps round its content, so that the panel
// runs parallel to the tile's rounded edge instead of poking square corners
// at it.
inline constexpr double glassContentInset = 10;
double contentCorner(const ViewEnvironment& environment);

// `c` moved towards `k` by `fraction` (clamped to 0...1) per sRGB channel; opaque.
QColor mix(const QColor& c, const QColor& k, double fraction);

// A colour with its alpha multiplied by `opacity`.
QColor withOpacity(const QColor& c, double opacity);

} // namespace TileTheme
} // namespace qv
