/*
 * Builds the badge of the photos kind: a colour, a symbol name and a callback that paints a small
 * landscape. photosBadge() just stores the callback; the drawing runs when a holder of the badge
 * calls it with a painter, a side length and the tile's colour. Every measure is a fraction of
 * that length, so the picture scales as a whole.
 */
#include "widgets/photos/PhotosBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>

namespace qv {

namespace {

using namespace badgeart;

// A framed picture: a sun over two hills.
void photoArt(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    // The card is centred on the painter's origin, so the caller must put the origin at the
    // badge's middle: for s = 100 it is 66 by 58 and starts at (-33, -29).
    const qreal w = 0.66 * s, h = 0.58 * s;
    p.save();
    p.translate(-w / 2, -h / 2);
    fillRounded(p, QRectF(0, 0, w, h), 0.08 * s, white());
    const QRectF R(0.06 * s, 0.06 * s, w - 0.12 * s, h - 0.12 * s);
    const QPainterPath picture = kit::continuousRoundedRect(R, 0.04 * s);
    // Both hills are filled down to the square corners of R; this clip rounds them off. The final
    // restore() takes away the clip along with the shift.
    p.setClipPath(picture, Qt::IntersectClip);
    p.fillPath(picture, faded(tile, 0.22));
    QPainterPath sun;
    sun.addEllipse(QRectF(R.right() - 0.22 * s, R.top() + 0.045 * s, 0.11 * s, 0.11 * s));
    p.fillPath(sun, faded(tile, 0.75));
    QPainterPath far;
    far.moveTo(R.left(), R.bottom());
    far.lineTo(R.left(), R.bottom() - 0.2 * s);
    far.quadTo(R.left() + 0.2 * s, R.bottom() - 0.34 * s, R.center().x() + 0.04 * s, R.bottom() - 0.22 * s);
    far.lineTo(R.right(), R.bottom());
    far.closeSubpath();
    p.fillPath(far, faded(tile, 0.55));
    QPainterPath near;
    near.moveTo(R.left(), R.bottom());
    near.lineTo(R.left(), R.bottom() - 0.07 * s);
    near.quadTo(R.center().x(), R.bottom() - 0.2 * s, R.right(), R.bottom() - 0.05 * s);
    near.lineTo(R.right(), R.bottom());
    near.closeSubpath();
    p.fillPath(near, faded(tile, 0.95));
    p.restore();
}

} // namespace

WidgetBadge photosBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.96, 0.36, 0.55};
    b.symbol = QStringLiteral("photo.stack.fill");
    b.art = photoArt;
    return b;
}

} // namespace qv
