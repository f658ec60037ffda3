#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <optional>

namespace qv {

// One lively accent colour from an album cover: the picture squeezed into
// 24 × 24 pixels, its colourful pixels sorted into twelve hue bins, the
// strongest bin's mean colour lifted to a usable saturation and brightness.
// Pure; any thread.
namespace CoverPalette {

struct RGB {
    double r = 0, g = 0, b = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
};

// None for a null picture or one without a usable colour.
std::optional<QColor> accent(const QImage& picture);
// From bytes read red, green, blue, alpha per pixel (alpha is ignored).
std::optional<RGB> accent(const QByteArray& rgba);

// The standard HSV to RGB conversion, hue 0…1.
RGB fromHSV(double hue, double saturation, double value);

} // namespace CoverPalette
} // namespace qv
