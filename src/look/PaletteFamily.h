#pragma once

#include "Theme.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The colour families the built-in themes are grouped by, in display order.
enum class PaletteFamily { red, orange, gold, lime, green, teal, cyan, blue, indigo, purple, pink, brown, neutral };

namespace PaletteFamilies {
const QList<PaletteFamily>& all();
QString rawValue(PaletteFamily family);
std::optional<PaletteFamily> fromRaw(const QString& raw);
// The localised title ("palette.family." + raw value).
QString title(PaletteFamily family);
// The family of an accent: hue in degrees, saturation and brightness 0...1.
PaletteFamily forAccent(double hue, double saturation, double brightness);
} // namespace PaletteFamilies

// One family's themes in display order.
struct ThemePaletteGroup {
    PaletteFamily family = PaletteFamily::neutral;
    QList<Theme> palettes;

    friend bool operator==(const ThemePaletteGroup&, const ThemePaletteGroup&) = default;
};

// Hue (degrees), saturation and brightness as HSB pickers give them.
struct HueSaturationBrightness {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};
HueSaturationBrightness hsb(const ThemeColor& color);

} // namespace qv
