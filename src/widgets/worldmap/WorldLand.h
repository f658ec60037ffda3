#pragma once

#include <QString>
#include <QVector>
#include <array>

namespace qv {

// The continents as dots on an equirectangular grid, parsed once from the
// program's two fixed texts ("#" land, anything else sea).
namespace WorldLand {

struct Dot {
    double x = 0; // 0 at 180° W, 1 at 180° E
    double y = 0; // 0 at the North Pole, 1 at the South Pole
    std::array<double, 3> normal{}; // unit vector: x to 0°/0°, y to 0°/90° E, z to the North Pole
};

struct Raster {
    int columns = 0;
    int rows = 0;
    QVector<Dot> dots; // reading order: north row first, west to east

    static Raster fromText(const char* text);
};

const Raster& compact();  // 72 × 36, cells of 5°
const Raster& detailed(); // 120 × 60, cells of 3°

} // namespace WorldLand

namespace WorldLandText {
extern const char* const compact;
extern const char* const detailed;
} // namespace WorldLandText

} // namespace qv
