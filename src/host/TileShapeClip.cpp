#include "host/TileShapeClip.h"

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
    painter->setClipPath(m_shape, Qt::IntersectClip);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace qv
