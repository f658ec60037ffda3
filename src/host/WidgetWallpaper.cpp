/*
 * Draws a night-blue backdrop with glows and dots straight into a painter, and separately supplies
 * cached pictures of the preview wallpaper as glass backdrops. Those pictures are found first by
 * size, then, for a held request, by the last one its space was given, and are drawn only when
 * both fail. The caches are shared by the whole process, so one space's picture serves another of
 * the same size.
 */
#include "host/WidgetWallpaper.h"

#include "look/PreviewWallpaper.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSet>

#include <cmath>

namespace qv {

namespace {

constexpr double kPreviewScale = 2;
constexpr int kMaxRendered = 8; // emptied beyond this, just before adding

// One picture may sit in both hashes: QImage copies share their pixels until one is written to.
// `lastBySpace` is not emptied with `rendered` when that grows too large, so a space keeps its
// last picture.
struct Caches {
    QHash<QString, QImage> rendered;
    QHash<QString, QImage> lastBySpace;
};

Caches& caches()
{
    static Caches c;
    return c;
}

constexpr double kSheen = 0.05; // white over the top edge, fading out half-way down
constexpr int kSheenStops = 16;

// The night-blue base at `t` (0 top, 1 bottom): three colours, linear between.
QColor baseColour(double t)
{
    struct Stop { double t, r, g, b; };
    static constexpr Stop stops[] = { { 0, 0.10, 0.12, 0.24 }, { 0.5, 0.13, 0.15, 0.30 }, { 1, 0.07, 0.10, 0.20 } };
    const Stop& a = t <= 0.5 ? stops[0] : stops[1];
    const Stop& b = t <= 0.5 ? stops[1] : stops[2];
    const double f = (t - a.t) / (b.t - a.t);
    return QColor::fromRgbF(float(a.r + (b.r - a.r) * f), float(a.g + (b.g - a.g) * f), float(a.b + (b.b - a.b) * f));
}

// Moves each channel towards 1 by the share `white`: red 0.10 with 0.05 becomes 0.145. The result
// stays opaque.
QColor withSheen(const QColor& c, double white)
{
    return QColor::fromRgbF(float(c.redF() + (1 - c.redF()) * white), float(c.greenF() + (1 - c.greenF()) * white),
                            float(c.blueF() + (1 - c.blueF()) * white));
}

// `side` must exceed twice `radius`, as it does in each call here, so that the gradient has faded
// out before the square's edges and they don't show.
void glow(QPainter& p, const QColor& colour, double opacity, double radius, double side, const QPointF& centre)
{
    QRadialGradient gradient(centre, radius);
    QColor c = colour;
    c.setAlphaF(float(opacity));
    gradient.setColorAt(0, c);
    c.setAlphaF(0);
    gradient.setColorAt(1, c);
    p.fillRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), gradient);
}

} // namespace

// A 300 by 300 area gives 10 + 12 = 22 dots; an empty or NaN area gives the base 12.
int WidgetWallpaper::dotCount(const QSizeF& size)
{
    const double area = size.width() * size.height();
    if (!(area > 0) || !std::isfinite(area))
        return 12;
    return int(std::floor(area / 9000)) + 12;
}

void WidgetWallpaper::paint(QPainter& p, const QSizeF& size)
{
    const double W = size.width(), H = size.height();
    if (!(W > 0) || !(H > 0) || !std::isfinite(W) || !std::isfinite(H))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, W, H);

    // The sheen (white from 5 % at the top to nothing half-way down) is mixed
    // into the base colours: a translucent white gradient has only a dozen
    // alpha steps, which showed as seams across the whole width.
    QLinearGradient base(0, 0, 0, H);
    // Base and sheen both change linearly, so their mix is a curve, followed here by short
    // straight pieces. At i = 8, t is 0.25 and the white 0.025; at i = 16 it is 0.
    for (int i = 0; i <= kSheenStops; ++i) {
        const double t = 0.5 * i / kSheenStops;
        base.setColorAt(t, withSheen(baseColour(t), kSheen * (1 - 2 * t)));
    }
    base.setColorAt(1, baseColour(1));
    p.fillRect(frame, base);

    // The glows reach past the frame, and the last is even centred below it.
    p.setClipRect(frame);
    const double M = std::max(W, H);
    glow(p, QColor::fromRgbF(0.52f, 0.36f, 0.96f), 0.38, 0.55 * M, 1.3 * M, QPointF(0.22 * W, 0.16 * H));
    glow(p, QColor::fromRgbF(0.16f, 0.66f, 0.72f), 0.30, 0.5 * M, 1.2 * M, QPointF(0.85 * W, 0.42 * H));
    glow(p, QColor::fromRgbF(0.92f, 0.52f, 0.36f), 0.16, 0.45 * M, 1.1 * M, QPointF(0.42 * W, 1.02 * H));

    // Deterministic dots: two counters stepping by fixed primes stand in for randomness.
    const int n = dotCount(size);
    // Positions are fractions of the frame, so a larger one spreads the same sequence and adds to
    // its end. The second dot has fx = 0.8271 and fy = 0.6807, hence a radius of about 0.88.
    qint64 a = 0, b = 0;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const double fx = double(a % 10000) / 10000;
        const double fy = double(b % 10000) / 10000;
        const double r = 0.4 + 0.7 * fy;
        p.setBrush(QColor::fromRgbF(1, 1, 1, float(0.1 + 0.18 * fx)));
        p.drawEllipse(QRectF(W * fx - r, H * fy - r, 2 * r, 2 * r));
        a += 48271;
        b += 16807;
    }

    p.restore();
}

std::optional<LiquidBackdropSource> WidgetWallpaper::liquidSource(const QSizeF& size, const QString& space, bool held)
{
    const double w = size.width(), h = size.height();
    // Also refuses NaN and sizes too large to paint.
    if (!(w >= 1) || !(h >= 1) || !(w <= 16384) || !(h <= 16384))
        return std::nullopt;
    Caches& c = caches();
    // Fractions are cut off, so sizes within the same whole point share a picture.
    const QString key = QStringLiteral("%1x%2").arg(qint64(w)).arg(qint64(h));

    if (const auto it = c.rendered.constFind(key); it != c.rendered.cend()) {
        c.lastBySpace.insert(space, *it);
        return LiquidBackdropSource::fromImage(*it, kPreviewScale, space);
    }
    // A held request accepts the space's last picture whatever its size, which spares a new
    // drawing.
    if (held) {
        if (const auto it = c.lastBySpace.constFind(space); it != c.lastBySpace.cend())
            return LiquidBackdropSource::fromImage(*it, kPreviewScale, space);
    }

    QImage picture(int(std::ceil(w * kPreviewScale)), int(std::ceil(h * kPreviewScale)),
                   QImage::Format_RGBA8888_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    // A new QImage's pixels are uninitialised.
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is copied into the caches.
        QPainter p(&picture);
        p.scale(kPreviewScale, kPreviewScale);
        PreviewWallpaper::paint(p, size);
    }
    // Up to nine sizes can be kept; adding a tenth drops them all first.
    if (c.rendered.size() > kMaxRendered)
        c.rendered.clear();
    c.rendered.insert(key, picture);
    c.lastBySpace.insert(space, picture);
    return LiquidBackdropSource::fromImage(picture, kPreviewScale, space);
}

qint64 WidgetWallpaper::previewPictureBytes()
{
    const Caches& c = caches();
    QSet<qint64> seen;
    qint64 total = 0;
    const auto count = [&](const QImage& image) {
        // Copies that share pixels have the same cache key, so a picture in both hashes counts
        // once.
        if (!seen.contains(image.cacheKey())) {
            seen.insert(image.cacheKey());
            total += qint64(image.bytesPerLine()) * image.height();
        }
    };
    for (const QImage& image : c.rendered)
        count(image);
    for (const QImage& image : c.lastBySpace)
        count(image);
    return total;
}

int WidgetWallpaper::renderedCount()
{
    return int(caches().rendered.size());
}

void WidgetWallpaper::clearCaches()
{
    caches().rendered.clear();
    caches().lastBySpace.clear();
}

} // namespace qv
