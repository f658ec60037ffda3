/*
 * Picks one accent colour from a picture. The QImage overload shrinks the picture and passes plain
 * bytes to the other overload, which lets its pixels vote by hue and returns the winning group's
 * mean with saturation and brightness forced into a range. toHSV and fromHSV keep hue on a scale
 * of 0…1, and an empty result means that no hue was strong enough or there were no pixels.
 */
#include "look/CoverPalette.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace qv::CoverPalette {

namespace {

constexpr int kSide = 24;

struct HSV {
    double h = 0, s = 0, v = 0;
};

HSV toHSV(double r, double g, double b)
{
    const double v = std::max({r, g, b});
    const double chroma = v - std::min({r, g, b});
    HSV out;
    out.v = v;
    out.s = v > 0 ? chroma / v : 0;
    if (chroma <= 0)
        return out;
    double h = 0;
    // Red sits at the wrap of the hue circle, so this can be negative: (1, 0, 0.5) gives -0.5,
    // then -0.083 after the division by 6, and adding 1 makes it 0.917.
    if (v == r)
        h = std::fmod((g - b) / chroma, 6.0);
    else if (v == g)
        h = (b - r) / chroma + 2;
    else
        h = (r - g) / chroma + 4;
    h /= 6;
    if (h < 0)
        h += 1;
    out.h = h;
    return out;
}

} // namespace

RGB fromHSV(double hue, double saturation, double value)
{
    const double h6 = hue * 6;
    const int sector = int(std::floor(h6));
    const double chroma = value * saturation;
    const double x = chroma * (1 - std::abs(std::fmod(h6, 2.0) - 1));
    const double m = value - chroma;
    RGB c;
    switch (sector) {
    case 0: c = {chroma, x, 0}; break;
    case 1: c = {x, chroma, 0}; break;
    case 2: c = {0, chroma, x}; break;
    case 3: c = {0, x, chroma}; break;
    case 4: c = {x, 0, chroma}; break;
    // Also takes hue 1, which has sector 6; x is then 0 and the result is the same red as for hue
    // 0.
    default: c = {chroma, 0, x}; break;
    }
    return {c.r + m, c.g + m, c.b + m};
}

std::optional<RGB> accent(const QByteArray& rgba)
{
    const int pixels = int(rgba.size() / 4);
    if (pixels < 1)
        return std::nullopt;
    struct Bin {
        double weight = 0, r = 0, g = 0, b = 0;
    };
    std::array<Bin, 12> bins{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(rgba.constData());
    for (int i = 0; i < pixels; ++i) {
        const double r = bytes[4 * i] / 255.0, g = bytes[4 * i + 1] / 255.0, b = bytes[4 * i + 2] / 255.0;
        const HSV c = toHSV(r, g, b);
        if (!(c.v > 0.16) || !(c.s > 0.18))
            continue;
        const double hue = std::min(c.h, 0.999999);
        Bin& bin = bins[std::min(11, int(std::floor(hue * 12)))];
        // Squaring the saturation favours vivid pixels: at equal brightness, half the saturation
        // counts a quarter.
        const double w = c.v * c.s * c.s;
        bin.weight += w;
        bin.r += r * w;
        bin.g += g * w;
        bin.b += b * w;
    }
    int best = 0;
    for (int i = 1; i < 12; ++i)
        if (bins[i].weight > bins[best].weight)
            best = i;
    const Bin& bin = bins[best];
    // The bar grows with the pixel count: 576 pixels need a weight above 6.912, such as seven
    // fully bright and saturated ones. It also rules out a zero weight, by which the mean divides.
    if (!(bin.weight > pixels * 0.012))
        return std::nullopt;
    const HSV mean = toHSV(bin.r / bin.weight, bin.g / bin.weight, bin.b / bin.weight);
    const double saturation = mean.v > 0 ? std::clamp(mean.s, 0.5, 0.85) : 0.5;
    const double brightness = std::clamp(mean.v, 0.82, 1.0);
    return fromHSV(mean.h, saturation, brightness);
}

std::optional<QColor> accent(const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    // Squeezed, not cropped; transparent parts come out dark.
    QImage small(kSide, kSide, QImage::Format_RGBA8888_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter p(&small);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, kSide, kSide), picture);
    }
    QByteArray bytes;
    bytes.reserve(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        bytes.append(reinterpret_cast<const char*>(small.constScanLine(y)), kSide * 4);
    const auto c = accent(bytes);
    if (!c)
        return std::nullopt;
    return QColor::fromRgbF(float(c->r), float(c->g), float(c->b), 1.0f);
}

} // namespace qv::CoverPalette
