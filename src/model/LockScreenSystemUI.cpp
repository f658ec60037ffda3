/*
 * Computes the clock and password areas as unit rectangles from a screen size in points, and tests
 * tiles against them. Both regions and collisions build on allRegions, but yield nothing when the
 * context does not keep system areas clear.
 */
#include "model/LockScreenSystemUI.h"

#include "model/LockScreenContext.h"
#include "model/PlacementGeometry.h"
#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A side below one point (or not a number) counts as one point.
double side(double v)
{
    // Keeps the divisions below away from zero; NaN fails the comparison and so also becomes 1.
    return v >= 1 ? v : 1;
}

} // namespace

QList<LockScreenRegion> LockScreenSystemUI::allRegions(const QSizeF& screen)
{
    const double w = side(screen.width());
    const double h = side(screen.height());
    // Point sizes become fractions, capped so small screens are not swamped. At 1440 by 900 the
    // clock is 620 / 1440 = 0.431 wide; at a width of 800 it would be 0.775, so 0.62 applies.
    const double c = std::min(620 / w, 0.62);
    const QRectF clock(0.5 - c / 2, std::min(40 / h, 0.06), c, std::min(235 / h, 0.3));
    const double g = std::min(400 / w, 0.62);
    const double k = std::min(262 / h, 0.42);
    // Anchored to the bottom edge: at a height of 900, k is 0.291 and the area starts at 0.709.
    const QRectF login(0.5 - g / 2, 1 - k, g, k);
    return {{L(QStringLiteral("lock.region.clock"), QStringLiteral("Clock")), clock},
            {L(QStringLiteral("lock.region.login"), QStringLiteral("Password field")), login}};
}

QList<LockScreenRegion> LockScreenSystemUI::regions(const QSizeF& screen, const LockScreenContext& context)
{
    if (!context.keepSystemAreasClear)
        return {};
    return allRegions(screen);
}

QList<LockScreenRegion> LockScreenSystemUI::all(const LockScreenContext& context)
{
    return regions(PlacementGeometry::fallbackScreen, context);
}

bool LockScreenSystemUI::interiorsOverlap(const QRectF& a, const QRectF& b)
{
    // Negative when the rectangles are apart and zero when they only touch, so both extents must
    // be positive.
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > 0 && h > 0;
}

QStringList LockScreenSystemUI::collisions(const QRectF& rect, const QSizeF& screen, const LockScreenContext& context)
{
    QStringList names;
    if (!context.keepSystemAreasClear)
        return names;
    for (const LockScreenRegion& r : allRegions(screen)) {
        if (interiorsOverlap(rect, r.rect))
            names.append(r.name);
    }
    return names;
}

} // namespace qv
