/*
 * Paints a grid of glass slabs over a wallpaper and saves it as PNG files. render() first works
 * out the sheet size in points, paints the wallpaper at the wanted scale, then draws each slab
 * onto a copy. write() calls it at scale 1 and 2 and stops at the first failure.
 */
#include "liquid/LiquidGlassSheet.h"

#include "liquid/LiquidGlassParams.h"
#include "liquid/LiquidGlassRenderer.h"
#include "liquid/PreviewWallpaper.h"

#include <QPainter>

#include <cmath>

namespace qv {

namespace {

struct TileSize {
    double w, h;
};

constexpr TileSize kSizes[] = { { 96, 96 }, { 204, 96 }, { 204, 204 }, { 420, 312 } };
constexpr double kFrosts[] = { 0, 0.5, 1 };
constexpr double kGap = 24;
constexpr double kColumnWidth = 420;
constexpr double kCorner = 18;

} // namespace

QImage LiquidGlassSheet::render(double scale)
{
    // The isfinite() test also turns away NaN, which would pass both comparisons.
    if (!std::isfinite(scale) || scale <= 0 || scale > 4)
        return {};
    const int columns = 6; // frost x (bare, backdrop)
    // Each glass needs 120 + 120 + 228 + 336 = 804 points, so two and the top gap make 1632. The
    // width is 24 + 6 * 444 = 2688.
    double height = kGap;
    for (int glass = 0; glass < 2; ++glass)
        for (const TileSize& s : kSizes)
            height += s.h + kGap;
    const QSizeF sheet(kGap + columns * (kColumnWidth + kGap), height);

    QImage backdrop(int(std::ceil(sheet.width() * scale)), int(std::ceil(sheet.height() * scale)),
                    QImage::Format_RGBA8888_Premultiplied);
    if (backdrop.isNull())
        return {};
    // A new QImage holds undefined pixels until it is filled.
    backdrop.fill(Qt::transparent);
    {
        QPainter p(&backdrop);
        p.scale(scale, scale);
        PreviewWallpaper::paint(p, sheet);
    }

    // Slabs go onto a copy because later ones still sample the plain wallpaper from `backdrop`.
    QImage out = backdrop.copy();
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    double y = kGap;
    for (int glass = 0; glass < 2; ++glass) {
        for (const TileSize& s : kSizes) {
            for (int column = 0; column < columns; ++column) {
                const double x = kGap + column * (kColumnWidth + kGap);
                // Column 3, for example, is odd and has index 3 / 2 = 1: frost 0.5 over the
                // backdrop.
                const bool withBackdrop = column % 2 == 1;
                LiquidGlassParams params;
                params.size = QSizeF(s.w, s.h);
                params.scale = scale;
                params.cornerRadius = kCorner;
                params.frost = kFrosts[column / 2];
                params.lightGlass = glass == 0;
                const QRectF source(x * scale, y * scale, s.w * scale, s.h * scale);
                const QImage slab = withBackdrop ? LiquidGlassRenderer::render(backdrop, source, params)
                                                 : LiquidGlassRenderer::render({}, {}, params);
                p.drawImage(QRectF(x * scale, y * scale, s.w * scale, s.h * scale), slab);
            }
            y += s.h + kGap;
        }
    }
    p.end();
    return out;
}

QStringList LiquidGlassSheet::write(const QString& stem)
{
    QStringList written;
    for (int scale : { 1, 2 }) {
        const QString path = QStringLiteral("%1@%2x.png").arg(stem).arg(scale);
        const QImage sheet = render(scale);
        if (sheet.isNull() || !sheet.save(path, "PNG"))
            return {};
        written << path;
    }
    return written;
}

} // namespace qv
