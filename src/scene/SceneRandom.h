#pragma once

#include <QStringList>

#include <cstdint>

namespace qv {

// A seeded SplitMix64 generator: the same seed strings always give the same
// scene, draw for draw.
class SceneRandom {
public:
    explicit SceneRandom(const QStringList& parts = {});

    uint64_t state = 0;

    uint64_t next();
    // A draw in [0, 1) from the top 53 bits.
    double unit();
    // lo...hi inclusive; no draw when lo >= hi.
    int64_t integer(int64_t lo, int64_t hi);
    // An exponential wait with this mean, never above `cap`.
    double wait(double mean, double cap);
    // Within `spread` of `center`, clustered near it.
    double around(double center, double spread);
};

} // namespace qv
