#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qv {

// A small description of a night sky. Its key is shared by every sky user
// (the scene model cache keeps one model per key), so its text is fixed.
struct NightSkySpec {
    int width = 0;
    int height = 0;
    int stars = 0;
    double strength = 1;
    std::optional<std::vector<double>> tint; // red, green, blue in 0...1; used with exactly three
    bool dark = false;
    bool bright = false;
    bool clouds = false;
    double cloudStrength = 0;
    std::optional<double> shootingEvery; // mean seconds between shooting stars
    bool satellite = false;
    double starsAbove = 1; // share of the height, from the top, holding the stars
    bool turns = false;
    QString seed;

    // "sky|WxH|stars|strength×100|tint|flags|cloudStrength×100|shootingEvery|starsAbove×100|seed".
    QString key() const;

    friend bool operator==(const NightSkySpec&, const NightSkySpec&) = default;
};

size_t qHash(const NightSkySpec& spec, size_t seed = 0);

} // namespace qv
