/*
 * Hashes the seed strings into a 64-bit state that each draw advances by a fixed step and then
 * mixes. Every helper draws through `next`, so adding, dropping or reordering a call changes all
 * later results.
 */
#include "scene/SceneRandom.h"

#include <algorithm>
#include <cmath>

namespace qv {

SceneRandom::SceneRandom(const QStringList& parts)
{
    uint64_t h = 0xCBF29CE484222325ULL;
    constexpr uint64_t prime = 0x100000001B3ULL;
    for (const QString& part : parts) {
        const QByteArray bytes = part.toUtf8();
        for (char c : bytes)
            h = (h ^ uint8_t(c)) * prime;
        // 0xFF never occurs in UTF-8, so ["ab","c"] and ["a","bc"] differ.
        h = (h ^ 0xFFULL) * prime;
    }
    state = h + 0x9E3779B97F4A7C15ULL;
}

uint64_t SceneRandom::next()
{
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double SceneRandom::unit() { return double(next() >> 11) * 0x1.0p-53; }

int64_t SceneRandom::integer(int64_t lo, int64_t hi)
{
    if (lo >= hi)
        return lo;
    // Unsigned arithmetic keeps every range representable, the full one included.
    const uint64_t span = uint64_t(hi) - uint64_t(lo) + 1;
    const uint64_t draw = next();
    // From -2 to 3 the span is 6; the full range wraps to 0, and the draw is used whole.
    const uint64_t offset = span == 0 ? draw : draw % span;
    return int64_t(uint64_t(lo) + offset);
}

double SceneRandom::wait(double mean, double cap)
{
    const double u = unit();
    // The floor inside the logarithm limits the wait to about 20.7 means, even before `cap`.
    return std::min(-mean * std::log(std::max(1 - u, 1e-9)), cap);
}

double SceneRandom::around(double center, double spread)
{
    const double u1 = unit();
    const double u2 = unit();
    const double u3 = unit();
    // The sum runs from 0 to 3: 1.5 gives the center, 2.25 half a spread above it.
    return center + spread * ((u1 + u2 + u3 - 1.5) / 1.5);
}

} // namespace qv
