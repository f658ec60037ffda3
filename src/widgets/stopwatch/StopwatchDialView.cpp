/*
 * Draws the stopwatch's ring and readout in a child of the tile's overlay layer. refresh() marks
 * the area to repaint, and paintEvent() then asks the stopwatch for the current look and records
 * what it covered.
 */
#include "widgets/stopwatch/StopwatchDialView.h"

#include "host/TileOverlayLayer.h"
#include "widgets/stopwatch/StopwatchView.h"

#include <QPainter>

namespace qv {

StopwatchDialView::StopwatchDialView(StopwatchView* stopwatch)
    : QWidget(stopwatch->overlayLayer())
    , m_stopwatch(stopwatch)
{
    // The widget covers the whole layer, so without this it would catch the clicks meant for the
    // tile.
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
    // The old area is included so that a dial that moved leaves no trace behind.
    update(now.united(m_drawn));
}

void StopwatchDialView::paintEvent(QPaintEvent*)
{
    // Cleared first: when an early return paints nothing, the next refresh() has no old area to
    // erase.
    m_drawn = QRect();
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    if (!m_stopwatch || !layer || !m_stopwatch->dialDrawnAbove())
        return;
    const auto look = m_stopwatch->dialNow();
    const QRectF ring = m_stopwatch->ringRect();
    if (!look || ring.isEmpty())
        return;
    const QPointF readout = m_stopwatch->readoutRect().topLeft();
    // Sets its own render hints because paintPiece() may call it with a different painter.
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
    TileOverlayLayer::paintPiece(p, ring, room, devicePixelRatioF(), *shadow, paint);
}

} // namespace qv
