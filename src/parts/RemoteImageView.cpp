/*
 * Paints the picture the cache gives at that moment, or a flat colour while it gives a null image.
 * The view keeps no picture itself, so a widget needs repaintOnArrival() to be painted again once
 * a load ends.
 */
#include "parts/RemoteImageView.h"

#include "services/images/RemoteImageCache.h"

#include <QPainter>
#include <QWidget>

namespace qv {

RemoteImageView::RemoteImageView(RemoteImageCache* cache, QString address, ContentMode mode, QColor placeholder)
    : m_cache(cache)
    , m_address(std::move(address))
    , m_mode(mode)
    , m_placeholder(std::move(placeholder))
{
}

bool RemoteImageView::paint(QPainter& painter, const QRectF& frame) const
{
    if (frame.isEmpty())
        return false;
    const QImage picture = m_cache ? m_cache->image(m_address) : QImage();
    if (picture.isNull()) {
        painter.fillRect(frame, m_placeholder);
        return false;
    }
    QSizeF size = QSizeF(picture.size());
    // A 200x100 picture in a 100x100 frame becomes 100x50 for fit and 200x100 for fill, whose
    // overhang the clip below cuts off.
    size.scale(frame.size(), m_mode == ContentMode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    QRectF target(QPointF(), size);
    target.moveCenter(frame.center());
    painter.save();
    if (m_mode == ContentMode::fill)
        painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, picture);
    painter.restore();
    return true;
}

QMetaObject::Connection RemoteImageView::repaintOnArrival(RemoteImageCache* cache, QWidget* widget)
{
    if (!cache || !widget)
        return {};
    // No address is compared here, so a revision caused by another view's picture repaints this
    // widget too.
    return QObject::connect(cache, &RemoteImageCache::revisionChanged, widget, [widget] { widget->update(); });
}

} // namespace qv
