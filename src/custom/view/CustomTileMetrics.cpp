/*
 * Turns a tile size into the point values its content is laid out with. Gaps, slot allowance and
 * text size all multiply by sizeFactor, so changing one factor moves them together, while tileRoom
 * works from the grid alone. fontSize combines that factor with the style, the fit and the cleaned
 * scale. Nothing is kept between calls.
 */
#include "CustomTileMetrics.h"

#include <algorithm>

namespace qv::CustomTileMetrics {

double sizeFactor(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return 0.74;
    case WidgetSize::tall: return 0.82;
    case WidgetSize::wide: return 0.86;
    case WidgetSize::large: return 1.0;
    case WidgetSize::banner: return 0.92;
    case WidgetSize::wideTall: return 1.1;
    case WidgetSize::huge: return 1.2;
    case WidgetSize::panorama: return 1.14;
    case WidgetSize::grand: return 1.28;
    case WidgetSize::extraLarge: return 1.28;
    }
    return 1.0;
}

QSizeF tileRoom(WidgetSize size)
{
    const int c = qv::columns(size), r = qv::rows(size);
    // Two columns give 2 × 96 + 12 - 20 = 184 points, one gives 76.
    return QSizeF(c * 96 + (c - 1) * 12 - 20, r * 96 + (r - 1) * 12 - 20);
}

double rowGap(WidgetSize size) { return 3 * sizeFactor(size); }
double elementGap(WidgetSize size) { return 6 * sizeFactor(size); }
int slotAllowance(WidgetSize size) { return int(roundHalfAway(12.5 * sizeFactor(size))); }

double baseFontSize(CustomTextStyle style)
{
    switch (style) {
    case CustomTextStyle::display: return 32;
    case CustomTextStyle::title: return 20;
    case CustomTextStyle::headline: return 15;
    case CustomTextStyle::body: return 12.5;
    case CustomTextStyle::caption: return 10.5;
    case CustomTextStyle::micro: return 9;
    }
    return 12.5;
}

double scaleFactor(const std::optional<double>& scale)
{
    const auto s = sane(scale);
    // An infinite or over-limit scale was dropped by sane, so it gives 1 rather than 2; zero and
    // negative ones end at 0.5.
    if (!s)
        return 1;
    if (*s >= 2)
        return 2;
    return std::max(*s, 0.5);
}

double fontSize(const std::optional<CustomTextStyle>& style, WidgetSize size, double fit, const std::optional<double>& scale)
{
    const double base = baseFontSize(style.value_or(CustomTextStyle::body));
    const double f = std::isfinite(fit) ? fit : 1;
    // The style's size at the tile is rounded to whole points, except a size
    // already on a half point (the body's 12.5 on large stays 12.5).
    const double atTile = base * sizeFactor(size);
    const double onHalf = std::round(atTile * 2) / 2;
    // Body on small is 12.5 × 0.74 = 9.25, not on a half, so it becomes 9. The 1e-9 absorbs
    // floating-point error in the product.
    const double rounded = std::abs(atTile - onHalf) < 1e-9 ? onHalf : roundHalfAway(atTile);
    // The floor comes last, so no fit or scale gets below it: 9 at fit 0.67 rounds to 6 and
    // returns 6.5.
    return std::max(roundHalfAway(rounded * f * scaleFactor(scale) * 2) / 2, 6.5);
}

std::optional<double> sane(const std::optional<double>& v, double limit)
{
    // NaN needs the isfinite test, as comparing it with the limit is false.
    if (!v || !std::isfinite(*v) || std::abs(*v) > limit)
        return std::nullopt;
    return v;
}

} // namespace qv::CustomTileMetrics
