/*
 * Works out the theme, inks, fills and corner a tile draws with. The ink functions take a wanted
 * colour and have it made readable against an opaque ground, while chipFill() shifts the fill
 * instead and leaves the ink to inkOn(). Where keepPicked is set, the contrast step is skipped.
 */
#include "parts/TileTheme.h"

#include "host/ViewEnvironment.h"
#include "kit/Drawing.h"
#include "look/Metrics.h"
#include "look/ThemeStore.h"

#include <algorithm>
#include <cmath>

namespace qv::TileTheme {

Theme resolve(const ViewEnvironment& environment)
{
    // The store comes first even when a widget theme is set, because it takes that theme as its
    // input.
    if (environment.themeStore)
        return environment.themeStore->themed(environment.widgetTheme);
    if (environment.widgetTheme)
        return *environment.widgetTheme;
    return Theme::defaultTheme();
}

bool keepsPickedColors(const ViewEnvironment& environment)
{
    return environment.themeStore && environment.themeStore->exactColors();
}

QColor inkOn(const Theme& theme, const QColor& color, const QColor& plate, bool keepPicked)
{
    if (keepPicked)
        return color;
    const ThemeColor ground = theme.surface.normalizedOpaque();
    const ThemeColor fill = ThemeColor::fromQColor(plate);
    // Contrast is measured against what ends up behind the text: a plate of alpha 0.3 is mixed
    // into the opaque surface by 0.3, and an invalid plate counts as none.
    const ThemeColor under = plate.isValid() ? ground.mixed(fill, fill.opacity) : ground;
    // A margin over 4.5:1 for the plate's own gloss and shading.
    return ThemeColor::fromQColor(color).readableOn(under, 6.5).toQColor();
}

QColor chipFill(const Theme& theme, const QColor& tone, double opacity, bool keepPicked)
{
    if (keepPicked)
        return withOpacity(tone, opacity);
    const bool light = writesLight(theme);
    const QColor away = mix(tone, light ? QColor(Qt::black) : QColor(Qt::white), light ? 0.45 : 0.35);
    // The mixed colour is opaque, so the tone's own alpha is put back here: alpha 0.5 at opacity
    // 0.4 gives 0.2.
    return withOpacity(away, tone.alphaF() * opacity);
}

bool writesLight(const Theme& theme)
{
    return theme.textPrimary.normalizedOpaque().luminance() > 0.5;
}

QColor quietInk(const Theme& theme, const QColor& color, double opacity, bool keepPicked)
{
    const QColor faded = withOpacity(color, opacity);
    if (keepPicked)
        return faded;
    return ThemeColor::fromQColor(faded).readableOn(theme.surface.normalizedOpaque(), 5.2).toQColor();
}

QColor textInk(const Theme& theme, const QColor& color, bool keepPicked)
{
    if (keepPicked)
        return color;
    const ThemeColor ink = theme.labelInk(ThemeColor::fromQColor(color), false);
    return ink.readableOn(theme.surface.normalizedOpaque(), 5.2).toQColor();
}

double contentCorner(const ViewEnvironment& environment)
{
    const double corner = environment.themeStore ? environment.themeStore->tileCorner() : Metrics::defaultTileCornerRadius;
    // A tile corner of 20 gives 10, while one of 12 would give 2 and is raised to 4.
    return std::max(corner - glassContentInset, 4.0);
}

QColor mix(const QColor& c, const QColor& k, double fraction)
{
    return kit::mix(c, k, fraction);
}

QColor withOpacity(const QColor& c, double opacity)
{
    QColor out = c;
    // A NaN or infinite opacity counts as 1 and leaves the colour's alpha as it was.
    const double o = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    out.setAlphaF(float(c.alphaF() * o));
    return out;
}

} // namespace qv::TileTheme
