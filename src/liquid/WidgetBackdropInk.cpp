/*
 * Judges how light a region of a picture is by shrinking the whole picture to a 64 × 64 map of
 * linear luminance and reading 25 points of that map inside the region. The tone and the levels
 * clip the region and choose the points in the same way; the first compares the samples with
 * thresholds, the second reports figures. Finished maps sit in one process-wide cache behind a
 * mutex, so many tiles over one picture can share a map.
 */
#include "liquid/WidgetBackdropInk.h"

#include <QHash>
#include <QImage>
#include <QTransform>

#include <array>
#include <cmath>
#include <mutex>

namespace qv {

namespace {

constexpr int kSide = 64;
// The map cache is emptied whole when it grows past this many pictures.
constexpr int kMaxMaps = 64;

const std::array<double, 256>& linearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t {};
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            // The sRGB curve is a straight line near black and a power above it: byte 10 gives
            // 0.0392 / 12.92 = 0.003, byte 128 gives about 0.216.
            t[v] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

struct MapCache {
    std::mutex mutex;
    // Keyed by the picture's cache key, which is never reused for another picture.
    QHash<qint64, QByteArray> maps;
};

MapCache& mapCache()
{
    static MapCache cache;
    return cache;
}

} // namespace

double WidgetBackdropInk::linear(int byte)
{
    return linearTable()[std::clamp(byte, 0, 255)];
}

std::optional<QByteArray> WidgetBackdropInk::brightnessMap(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    MapCache& cache = mapCache();
    const qint64 key = image.cacheKey();
    {
        std::lock_guard lock(cache.mutex);
        if (const auto it = cache.maps.constFind(key); it != cache.maps.cend())
            return *it;
    }
    // Both axes are squeezed independently, which is why the samplers scale x by the width and y
    // by the height.
    const QImage small = image.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (small.isNull() || small.width() != kSide || small.height() != kSide)
        return std::nullopt;
    const auto& lin = linearTable();
    QByteArray map(kSide * kSide, '\0');
    for (int y = 0; y < kSide; ++y) {
        const uchar* line = small.constScanLine(y);
        for (int x = 0; x < kSide; ++x) {
            const uchar* p = line + 4 * x;
            const double Y = 255 * (0.2126 * lin[p[0]] + 0.7152 * lin[p[1]] + 0.0722 * lin[p[2]]);
            map[y * kSide + x] = char(uchar(std::clamp(std::lround(Y), 0L, 255L)));
        }
    }
    // The lock was released while scaling, so two threads may build the same map; the second
    // insert merely replaces it with equal bytes. Clearing before the insert keeps the cache at
    // kMaxMaps entries or fewer.
    std::lock_guard lock(cache.mutex);
    if (cache.maps.size() >= kMaxMaps)
        cache.maps.clear();
    cache.maps.insert(key, map);
    return map;
}

WidgetBackdropInk::Tone WidgetBackdropInk::tone(const QImage& image, const QRectF& rect)
{
    const double W = image.width(), H = image.height();
    if (W <= 0 || H <= 0)
        return Tone::regular();
    const QRectF r = rect.normalized().intersected(QRectF(0, 0, W, H));
    if (r.isEmpty() || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return Tone::regular();
    const auto map = brightnessMap(image);
    if (!map)
        return Tone::regular();

    int bright = 0, dark = 0, sum = 0, lowest = 255, highest = 0;
    for (int k = 0; k < 5; ++k) {
        for (int c = 0; c < 5; ++c) {
            // Samples sit at 0.1, 0.3, 0.5, 0.7 and 0.9 of the rectangle. For x 0 and width 320 in
            // a 640-pixel picture, the first column is 3.2, cut to 3, and the last 28.8, cut to
            // 28.
            const double fx = (r.x() + r.width() * (c + 0.5) / 5) * kSide / W;
            const double fy = (r.y() + r.height() * (k + 0.5) / 5) * kSide / H;
            const int x = std::clamp(int(fx), 0, kSide - 1);
            const int y = std::clamp(int(fy), 0, kSide - 1);
            const int v = uchar(map->at(y * kSide + x));
            bright += v > 99;
            dark += v <= 34;
            sum += v;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    // Either 18 of the 25 samples exceed 99, or the backdrop is even with a mean of at least 62.
    // With every sample at 62 the sum is 1550 and the level 0.243; with 18 at 200 and 7 at 0, the
    // highest sample decides: 0.9 × 200 / 255 = 0.706.
    if (bright >= 18 || (sum >= 1550 && highest - lowest <= 36))
        return Tone::bright(std::max(sum / 25.0 / 255.0, 0.9 * highest / 255.0));
    if (bright > 3 && dark > 3)
        return Tone::varied();
    return Tone::regular();
}

std::optional<WidgetBackdropInk::Levels> WidgetBackdropInk::levels(const QImage& image, const QRectF& rect)
{
    const double W = image.width(), H = image.height();
    if (W <= 0 || H <= 0)
        return std::nullopt;
    const QRectF r = rect.normalized().intersected(QRectF(0, 0, W, H));
    if (r.isEmpty() || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return std::nullopt;
    const auto map = brightnessMap(image);
    if (!map)
        return std::nullopt;
    // Averaged as painted (in sRGB), where a few bright spots weigh what
    // they cover rather than what their light is.
    double sum = 0;
    Levels out{0, 1, 0};
    for (int k = 0; k < 5; ++k)
        for (int c = 0; c < 5; ++c) {
            const int x = std::clamp(int((r.x() + r.width() * (c + 0.5) / 5) * kSide / W), 0, kSide - 1);
            const int y = std::clamp(int((r.y() + r.height() * (k + 0.5) / 5) * kSide / H), 0, kSide - 1);
            const double l = uchar(map->at(y * kSide + x)) / 255.0;
            out.lowest = std::min(out.lowest, l);
            out.highest = std::max(out.highest, l);
            // One white sample among 24 black ones averages 0.04 in sRGB, which converts back to
            // about 0.003; a linear average would give 0.04.
            sum += l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
        }
    const double v = sum / 25.0;
    out.mean = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    return out;
}

WidgetBackdropInk::Tone WidgetBackdropInk::toneOnScreen(const QImage& backdrop, const QTransform& screenToPicture,
                                                        const QRectF& rectOnScreen)
{
    // Checked before mapping because tone() normalizes its rectangle and would accept a negative
    // size. The negated comparisons also reject NaN.
    if (!(rectOnScreen.width() > 0) || !(rectOnScreen.height() > 0))
        return Tone::regular();
    return tone(backdrop, screenToPicture.mapRect(rectOnScreen));
}

} // namespace qv
