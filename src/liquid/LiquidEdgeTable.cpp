/*
 * Samples the edge terms of a recipe into four parallel arrays and keeps the latest tables for
 * reuse. forRecipe() looks for a table with an equal key under a lock, and on a miss builds one
 * and stores it. Tables are handed out as shared pointers to const, so one dropped from the list
 * lives on while a render holds it.
 */
#include "liquid/LiquidEdgeTable.h"

#include "liquid/LiquidRecipe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace qv {

namespace {

// The inner band's bell curve is below byte resolution beyond this squared distance.
constexpr double kBandReachSquared = 40;

// Holds every input the constructor reads; a term using another recipe field needs that field
// here, or differing recipes would share a table.
struct Key {
    std::array<double, 6> values;
    friend bool operator==(const Key&, const Key&) = default;
};

Key keyOf(const LiquidRecipe& r, double shallowest, double deepest)
{
    return { { r.rimWidth, r.depthFalloff, r.falloffPower, r.innerBand, shallowest, deepest } };
}

// The few recipes of the tiles on screen, most recently used last.
constexpr size_t kKept = 8;

} // namespace

LiquidEdgeTable::LiquidEdgeTable(const LiquidRecipe& recipe, double shallowest, double deepest)
{
    // Starts one whole step above the shallowest depth: for -0.25 to 1, origin is -0.28125 and
    // size 43, so entry 41 lies at depth 1 and entry 42 closes the last interval.
    const double from = std::floor(shallowest / step) * step - step;
    origin = float(from);
    size = int(std::ceil((deepest - from) / step)) + 2;
    rim.resize(size);
    fall.resize(size);
    bump.resize(size);
    band.resize(size);
    for (int k = 0; k < size; ++k) {
        const double depth = from + k * double(step);
        const double d = -depth;
        const double g = std::max(0.0, 1 + d / recipe.rimWidth);
        rim[k] = float(g * g * (3 - 2 * g));
        const double base = std::max(0.0, 1 + d / recipe.depthFalloff);
        fall[k] = base > 0 ? float(std::pow(base, recipe.falloffPower)) : 0.f;
        // Peaks at 1 where base is 0.5; outside the outline base exceeds 1, b turns negative and
        // the bump stays 0.
        const double b = 4 * base * (1 - base);
        bump[k] = b > 0 ? float(b * b) : 0.f;
        const double t = (depth - recipe.rimWidth - 1.3) / 1.9;
        band[k] = recipe.innerBand > 0 && t * t < kBandReachSquared ? float(recipe.innerBand * std::exp(-t * t)) : 0.f;
    }
    // Deeper than the table every term is zero, and the last entry stands for them.
    const int last = size - 1;
    rim[last] = fall[last] = bump[last] = band[last] = 0;
}

std::shared_ptr<const LiquidEdgeTable> LiquidEdgeTable::forRecipe(const LiquidRecipe& recipe, double shallowest,
                                                                  double deepest)
{
    static std::mutex mutex;
    static std::vector<std::pair<Key, std::shared_ptr<const LiquidEdgeTable>>> kept;
    const Key key = keyOf(recipe, shallowest, deepest);
    {
        const std::lock_guard lock(mutex);
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == key; });
        if (found != kept.end()) {
            std::rotate(found, found + 1, kept.end());
            return kept.back().second;
        }
    }
    // Built without the lock so that other threads' lookups need not wait; two threads missing the
    // same key may each build an equal table.
    std::shared_ptr<const LiquidEdgeTable> table(new LiquidEdgeTable(recipe, shallowest, deepest));
    const std::lock_guard lock(mutex);
    if (kept.size() >= kKept)
        kept.erase(kept.begin());
    kept.emplace_back(key, table);
    return table;
}

} // namespace qv
