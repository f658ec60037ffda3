/*
 * Paints the application icon in a fixed 1024-unit coordinate system that is scaled to the wanted
 * side, so the numbers below are canvas units and not pixels. The static paint() does all the
 * drawing and needs no widget; paintEvent() and the PNG writer reach it through the view. Layers
 * go from back to front: gradient, glow, outline, tiles.
 */
#include "AppIconView.h"

#include "PictureWriter.h"
#include "kit/Drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace qv {

namespace {

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

void glassTile(QPainter& p, const QRectF& cell)
{
    const QPainterPath shape = kit::continuousRoundedRect(cell, 62);
    QLinearGradient fill(cell.topLeft(), cell.bottomLeft());
    fill.setColorAt(0, withAlpha(Qt::white, 0.24));
    fill.setColorAt(1, withAlpha(Qt::white, 0.08));
    p.fillPath(shape, fill);
    p.strokePath(shape, QPen(withAlpha(Qt::white, 0.30), 2.5));
}

void violetTile(QPainter& p, const QRectF& cell, const AppIconView::Colors& colors)
{
    const QPainterPath shape = kit::continuousRoundedRect(cell, 62);
    // Drawn before the fill, so the tile covers the part of its shadow that lies beneath it.
    kit::drawShapeShadow(p, shape, withAlpha(colors.violetLo, 0.55), 34, {}, 0x41707069636f6e);
    QLinearGradient fill(cell.topLeft(), cell.bottomRight());
    fill.setColorAt(0, colors.violetHi);
    fill.setColorAt(1, colors.violetLo);
    p.fillPath(shape, fill);
    // A highlight centred near the top edge: in a 236-unit cell it leaves 43 units on either side.
    const QRectF bar(cell.center().x() - 75, cell.top() + 34, 150, 12);
    p.fillPath(kit::continuousRoundedRect(bar, 6), withAlpha(Qt::white, 0.38));
    p.strokePath(shape, QPen(withAlpha(Qt::white, 0.40), 2.5));
}

} // namespace

AppIconView::AppIconView(Colors colors, QWidget* parent)
    : QWidget(parent)
    , m_colors(colors)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

void AppIconView::paint(QPainter& p, const Colors& colors, qreal side)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // With a side of 256 the factor is 0.25, and the body runs from 25 to 231.
    p.scale(side / 1024, side / 1024);
    const QRectF body(100, 100, 824, 824);
    const QPainterPath square = kit::continuousRoundedRect(body, 208);

    p.save();
    // The clip keeps the gradient and the glow inside the rounded square. The inner restore()
    // lifts it before the outline, whose outer half would otherwise be cut off.
    p.setClipPath(square);
    QLinearGradient base(body.topLeft(), body.bottomLeft());
    base.setColorAt(0, colors.base1);
    base.setColorAt(0.5, colors.base2);
    base.setColorAt(1, colors.base3);
    p.fillRect(body, base);
    // The glow: a 900-point circle from the body's corner, moved up and left, blurred soft.
    const QPointF centre = body.topLeft() + QPointF(450 - 180, 450 - 200);
    kit::drawBlurred(p, 40, [&](QPainter& q) {
        QRadialGradient glow(centre, 460);
        glow.setColorAt(0, withAlpha(colors.violetLo, 0.55));
        glow.setColorAt(1, withAlpha(colors.violetLo, 0));
        q.setPen(Qt::NoPen);
        q.setBrush(glow);
        q.drawEllipse(centre, 450, 450);
    }, body);
    p.restore();

    p.strokePath(square, QPen(withAlpha(Qt::white, 0.10), 4));

    const QRectF grid(256, 256, 512, 512);
    // Two cells with a gap of 40 fill the grid: (512 - 40) / 2 = 236, so the second column starts
    // at 532 and ends at 768.
    const qreal cell = (512 - 40) / 2.0;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const QRectF r(grid.left() + col * (cell + 40), grid.top() + row * (cell + 40), cell, cell);
            // The violet tile comes last in the loop, so its shadow falls over the glass tiles and
            // not under them.
            if (row == 1 && col == 1)
                violetTile(p, r, colors);
            else
                glassTile(p, r);
        }
    p.restore();
}

void AppIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The shorter side decides, so the icon stays square and starts at the top left corner.
    paint(p, m_colors, std::min(width(), height()));
}

namespace Snapshot {

CaptureResult renderAppIcon(const QString& path)
{
    AppIconView view;
    QString why;
    if (!PictureWriter::writePNG(&view, path, 1, false, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace Snapshot
} // namespace qv
