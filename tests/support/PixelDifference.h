#pragma once

#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace qv::test {

// The largest difference of one channel, alpha included, between two pixels.
inline int channelDifference(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                     std::abs(qAlpha(p) - qAlpha(q))});
}

// The largest difference of one channel between two pictures of one size.
inline int largestDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, channelDifference(a.pixel(x, y), b.pixel(x, y)));
    return worst;
}

// Translucent noise to paint over: every level of what lies below a drawing
// is met, so a blend that rounds apart shows.
inline QImage translucentNoise(QSize size, quint32 seed = 7)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int r = int(random.bounded(256)), g = int(random.bounded(256)), b = int(random.bounded(256));
            line[x] = qPremultiply(qRgba(r, g, b, int(random.bounded(256))));
        }
    }
    return img;
}

// How two pictures of one size differ ("N pixels, up to L levels"), empty where they do not.
inline std::string differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "other sizes";
    int count = 0, worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (const int d = channelDifference(a.pixel(x, y), b.pixel(x, y)); d > 0) {
                ++count;
                worst = std::max(worst, d);
            }
    return count == 0 ? std::string() : std::to_string(count) + " pixels, up to " + std::to_string(worst) + " levels";
}

} // namespace qv::test
