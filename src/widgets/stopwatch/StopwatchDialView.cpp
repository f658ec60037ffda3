#include "widgets/stopwatch/StopwatchDialView.h"

#include "host/TileOverlayLayer.h"
#include "widgets/stopwatch/StopwatchView.h"

#include <QPainter>

namespace qv {

StopwatchDialView::StopwatchDialView(StopwatchView* stopwatch)
    : QWidget(stopwatch->overlayLayer())
    , m_stopwatch(stopwatch)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(parentWidget()->rect());
    show();
}

void StopwatchDialView::refresh()
{
    if (!m_stopwatch)
        return;
    setGeometry(parentWidget()->rect());
    const QRectF ring = m_stopwatch->ringRect();
    const QRect now = ring.adjusted(-room, -room, room, room).toAlignedRect();
    update(now.united(m_drawn));
}

void StopwatchDialView::paintEvent(QPaintEvent*)
{
    m_drawn = QRect();
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    if (!m_stopwatch || !layer || !m_stopwatch->dialDrawnAbove())
        return;
    const auto look = m_stopwatch->dialNow();
    const QRectF ring = m_stopwatch->ringRect();
    if (!look || ring.isEmpty())
        return;
    const QPointF readout = m_stopwatch->readoutRect().topLeft();
    const auto paint = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        StopwatchView::paintRing(p, ring, *look);
        StopwatchView::paintReadout(p, readout, *look);
    };
    QPainter p(this);
    m_drawn = ring.adjusted(-room, -room, room, room).toAlignedRect();
    const auto& shadow = layer->shadow();
    if (!shadow) {
        paint(p);
        return;
    }
    // Whole device pixels, so ring and readout land where the content would draw them.
    const double scale = devicePixelRatioF();
    const QRect pixels = QRectF(ring.topLeft() * scale, ring.size() * scale)
                             .adjusted(-room * scale, -room * scale, room * scale, room * scale)
                             .toAlignedRect();
    const QRectF box(QPointF(pixels.topLeft()) / scale, QSizeF(pixels.size()) / scale);
    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter cp(&picture);
    cp.translate(-box.topLeft());
    paint(cp);
    cp.end();
    p.drawImage(box.topLeft() + shadow->offset, TileOverlayLayer::shadowOf(picture, *shadow));
    p.drawImage(box.topLeft(), picture);
}

} // namespace qv
