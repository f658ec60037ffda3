#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::test {

// WCAG 2 relative luminance of an sRGB pixel.
inline double relativeLuminance(QRgb p)
{
    const auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(p)) + 0.7152 * channel(qGreen(p)) + 0.0722 * channel(qBlue(p));
}

inline double contrastOf(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct TextContrastReading {
    double ratio = 1;
    double ink = 0;    // luminance of the text's strokes
    double behind = 0; // luminance of what lies behind them
    bool measured = false;
};

// The contrast of the text drawn in `rect` of `picture` against what lies
// behind it. Glyphs cover the lesser part of a text's box, so what lies
// behind is the box's median luminance; the ink is the tail that lies
// farthest from it in contrast, taken at its `tail` percentile (4 % by
// default) so that a few stray pixels (a neighbour's edge, a star of the
// wallpaper) do not count, while the cores of strokes at two pixels a point
// do; small text, whose cores are fewer, takes a thinner tail.
inline TextContrastReading measureTextContrast(const QImage& picture, const QRect& rect, double tail = 0.04)
{
    const QRect r = rect & picture.rect();
    TextContrastReading out;
    if (r.width() < 2 || r.height() < 2)
        return out;
    std::vector<double> l;
    l.reserve(size_t(r.width()) * size_t(r.height()));
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            l.push_back(relativeLuminance(line[x]));
    }
    std::sort(l.begin(), l.end());
    const size_t n = l.size();
    const size_t cut = std::min(n - 1, size_t(std::ceil(double(n) * tail)));
    const double behind = l[n / 2];
    const double dark = l[cut];
    const double light = l[n - 1 - cut];
    const double towardDark = contrastOf(dark, behind);
    const double towardLight = contrastOf(light, behind);
    out.behind = behind;
    out.ink = towardDark >= towardLight ? dark : light;
    out.ratio = std::max(towardDark, towardLight);
    out.measured = true;
    return out;
}

} // namespace qv::test
