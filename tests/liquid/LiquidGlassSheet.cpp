/*
 * Draws a contact sheet of glass tiles over a painted wallpaper, for looking at many settings side
 * by side. Eight rows run through four tile sizes, first as light glass and then as dark; six
 * columns pair each frost value bare and over the wallpaper. The layout is worked out in points,
 * and render() turns it into pixels. It paints the wallpaper first, then the slabs, then the
 * labels.
 */
#include "LiquidGlassSheet.h"

#include "liquid/LiquidGlassParams.h"
#include "liquid/LiquidGlassRenderer.h"
#include "look/PreviewWallpaper.h"

#include <QFont>
#include <QPainter>
#include <QPointF>

#include <cmath>

namespace qv::test {

namespace {

struct TileSize {
    double w, h;
};

constexpr TileSize kSizes[] = { { 96, 96 }, { 204, 96 }, { 204, 204 }, { 420, 312 } };
constexpr double kFrosts[] = { 0, 0.5, 1 };
// Must stay twice the number of entries in kFrosts, since column / 2 indexes that array.
constexpr int kColumns = 6; // frost × (bare, over the wallpaper)
constexpr double kGap = 24;
// As wide as the widest entry in kSizes; a wider tile would run into the next column.
constexpr double kColumnWidth = 420;
constexpr double kLabelWidth = 150; // the row labels on the left
constexpr double kHeaderHeight = 40; // the column labels on top
constexpr double kCorner = 18;

// Sums the heights of the rows above, so row 0 starts at 40 + 24 = 64 and row 1 at 64 + 96 + 24 =
// 184. Passing 8, one past the last row, gives the sheet's height, 1672.
double rowTop(int row)
{
    double y = kHeaderHeight + kGap;
    for (int r = 0; r < row; ++r)
        y += kSizes[r % 4].h + kGap;
    return y;
}

QSizeF sheetSize()
{
    return QSizeF(kLabelWidth + kGap + kColumns * (kColumnWidth + kGap), rowTop(8));
}

// A label on a dark plate, legible over any part of the wallpaper.
void label(QPainter& p, const QRectF& box, const QString& text, Qt::Alignment alignment)
{
    QFont font = p.font();
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    // Measured after the font is set, because the plate is sized from the text as it will be
    // drawn.
    const QRectF textBox = p.boundingRect(box, int(alignment), text);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(textBox.adjusted(-6, -3, 6, 3), 6, 6);
    p.setPen(Qt::white);
    p.drawText(box, int(alignment), text);
}

} // namespace

// In points; render() multiplies by the scale itself.
QPointF LiquidGlassSheet::cellOrigin(int row, int column)
{
    return QPointF(kLabelWidth + kGap + column * (kColumnWidth + kGap), rowTop(row));
}

// Gives a null image for a scale that is not finite, not positive or above 4, and when the
// backdrop cannot be allocated. At scale 2 the sheet is 5676 × 3344 pixels.
QImage LiquidGlassSheet::render(double scale)
{
    if (!std::isfinite(scale) || scale <= 0 || scale > 4)
        return {};
    const QSizeF sheet = sheetSize();
    QImage backdrop(int(std::ceil(sheet.width() * scale)), int(std::ceil(sheet.height() * scale)),
                    QImage::Format_RGBA8888_Premultiplied);
    if (backdrop.isNull())
        return {};
    // A new QImage holds uninitialised memory, so it is cleared before painting.
    backdrop.fill(Qt::transparent);
    {
        // The inner block ends this painter before the backdrop is copied and read.
        QPainter p(&backdrop);
        p.scale(scale, scale);
        PreviewWallpaper::paint(p, sheet);
    }

    // Slabs and labels go onto a copy, so each slab reads plain wallpaper and never a neighbour
    // already drawn.
    QImage out = backdrop.copy();
    QPainter p(&out);
    p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (int row = 0; row < 8; ++row) {
        const TileSize s = kSizes[row % 4];
        const bool light = row < 4;
        for (int column = 0; column < kColumns; ++column) {
            const QPointF at = cellOrigin(row, column);
            LiquidGlassParams params;
            params.size = QSizeF(s.w, s.h);
            params.scale = scale;
            params.cornerRadius = kCorner;
            params.frost = kFrosts[column / 2];
            params.lightGlass = light;
            // Serves as both the area read from the backdrop and the place drawn to, which keeps
            // the glass lined up with the wallpaper around it.
            const QRectF pixels(at.x() * scale, at.y() * scale, s.w * scale, s.h * scale);
            const bool overWallpaper = column % 2 == 1;
            const QImage slab = overWallpaper ? LiquidGlassRenderer::render(backdrop, pixels, params)
                                              : LiquidGlassRenderer::render({}, {}, params);
            p.drawImage(pixels, slab);
        }
    }

    // Only now does the painter work in points; set earlier, it would scale the slab rectangles a
    // second time.
    p.scale(scale, scale);
    for (int column = 0; column < kColumns; ++column) {
        const QPointF at = cellOrigin(0, column);
        const QString text = QStringLiteral("frost %1 · %2")
                                 .arg(kFrosts[column / 2])
                                 .arg(column % 2 == 1 ? QStringLiteral("over the wallpaper") : QStringLiteral("bare"));
        label(p, QRectF(at.x(), 0, kColumnWidth, kHeaderHeight + kGap / 2), text, Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (int row = 0; row < 8; ++row) {
        const TileSize s = kSizes[row % 4];
        const QString text = QStringLiteral("%1 glass\n%2 × %3")
                                 .arg(row < 4 ? QStringLiteral("light") : QStringLiteral("dark"))
                                 .arg(s.w)
                                 .arg(s.h);
        // The box is as tall as the tile, so the text centres on its row; it ends at 12 + 150 =
        // 162, 12 points short of the first column.
        label(p, QRectF(kGap / 2, rowTop(row), kLabelWidth, s.h), text, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The painter has to let go of the image before it is returned.
    p.end();
    return out;
}

} // namespace qv::test
