/*
 * Decides whether snapping is on and computes the snapped start coordinate of a tile on one axis.
 * Candidates from the neighbours and then from the bounds compete by distance, and the nearest one
 * wins if it is close enough.
 */
#include "model/DesktopSnap.h"

#include "settings/Preferences.h"

#include <cmath>

namespace qv {

bool DesktopSnap::isEnabled()
{
    const Preferences& prefs = Preferences::standard();
    // A stored value of another type counts as unset, so it leaves snapping on.
    return prefs.holdsBool(enabledKey) ? prefs.boolValue(enabledKey) : true;
}

double DesktopSnap::axis(double position, double tile, const QList<SnapInterval>& neighbours,
                         std::optional<SnapInterval> bounds)
{
    if (!std::isfinite(position) || !std::isfinite(tile))
        return position;
    const double a = position;
    const double w = tile;
    double best = a;
    double bestDistance = INFINITY;
    // Strictly smaller only, so the earlier candidate keeps a tie.
    auto consider = [&](double candidate) {
        const double d = std::abs(candidate - a);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    };
    // In order: starts aligned, ends aligned, just after, just before, centres aligned. A tile of
    // length 50 at 105 beside a neighbour from 100 to 200 moves to 100, which is 5 away, while the
    // centred place at 125 is 20 away.
    for (const SnapInterval& n : neighbours) {
        consider(n.lo);
        consider(n.hi - w);
        consider(n.hi + gap);
        consider(n.lo - gap - w);
        consider((n.lo + n.hi) / 2 - w / 2);
    }
    if (bounds) {
        consider(bounds->lo + edgeGap);
        consider(bounds->hi - edgeGap - w);
        consider((bounds->lo + bounds->hi) / 2 - w / 2);
    }
    // A distance of exactly 14 still snaps. Without candidates the distance stays infinite and the
    // position is returned unchanged.
    return bestDistance <= threshold ? best : a;
}

} // namespace qv
