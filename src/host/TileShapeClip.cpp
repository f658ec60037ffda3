#include "host/TileShapeClip.h"

#include "kit/Drawing.h"

#include <QPainter>

namespace qv {

TileShapeClip::TileShapeClip(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void TileShapeClip::setShape(const QPainterPath& shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void TileShapeClip::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture.devicePixelRatio() == 1) {
        // The picture fills the shape band by band: a fill through a clip path
        // of the whole tile would go to Qt's thread pool on every repaint.
        QBrush brush(picture);
        brush.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
        kit::paintInBands(*painter, [&] { painter->fillPath(m_shape, brush); }, 16);
    } else {
        painter->setClipPath(m_shape, Qt::IntersectClip);
        painter->drawPixmap(offset, picture);
    }
    painter->restore();
}

} // namespace qv
