/*
 * Folds every field of the parameters into one running seed, so that tiles differing in a single
 * setting usually get different hashes.
 */
#include "liquid/LiquidGlassParams.h"

#include <QHashFunctions>

namespace qv {

namespace {
// Plus and minus zero compare equal, so they must hash alike.
double normalZero(double v) { return v == 0 ? 0.0 : v; }
}

size_t qHash(const LiquidGlassParams& p, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    // The combiner depends on order, so 200 by 100 and 100 by 200 normally hash apart.
    seed = combine(seed, normalZero(p.size.width()));
    seed = combine(seed, normalZero(p.size.height()));
    seed = combine(seed, normalZero(p.scale));
    seed = combine(seed, normalZero(p.cornerRadius));
    seed = combine(seed, normalZero(p.frost));
    seed = combine(seed, p.lightGlass);
    seed = combine(seed, p.focused);
    seed = combine(seed, static_cast<int>(p.optics));
    return seed;
}

} // namespace qv
