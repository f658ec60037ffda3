#pragma once

#include <QColor>
#include <QMetaObject>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace qv {

class RemoteImageCache;

// Draws the picture a web address names, from the shared cache, scaled into
// a rectangle with its aspect kept (fit: all of it inside, fill: the rectangle
// covered and clipped); the placeholder colour until it is there, and for a
// refused, failed or empty address. Asking starts the load.
class RemoteImageView {
public:
    enum class ContentMode { fit, fill };

    RemoteImageView(RemoteImageCache* cache, QString address, ContentMode mode, QColor placeholder);

    // True when the picture was drawn, false when the placeholder was.
    bool paint(QPainter& painter, const QRectF& frame) const;

    // Repaints `widget` whenever a picture arrives in `cache` (one connection,
    // gone with the widget). None for a null cache.
    static QMetaObject::Connection repaintOnArrival(RemoteImageCache* cache, QWidget* widget);

private:
    RemoteImageCache* m_cache;
    QString m_address;
    ContentMode m_mode;
    QColor m_placeholder;
};

} // namespace qv
