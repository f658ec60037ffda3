/*
 * Tracks whether the keyboard moved focus to a control and draws the ring for it. The button
 * passes its focus events to the ring state before the base class handles them, then repaints.
 */
#include "WhatsNewFocusRing.h"

#include "kit/Drawing.h"

#include <QPainter>

namespace qv {

void WhatsNewFocusRing::focusIn(Qt::FocusReason reason)
{
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        m_keyboard = true;
    else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        m_keyboard = false;
}

void WhatsNewFocusRing::focusOut(Qt::FocusReason reason)
{
    // Losing focus to another window or a popup keeps the flag, because the matching focusIn
    // leaves it untouched and would otherwise find it cleared.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        m_keyboard = false;
}

void WhatsNewFocusRing::paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2));
    // Inset by half the pen's width, so the stroke stays inside rect: 28 high with radius 14 gives
    // 26 and 13.
    const QRectF ring = rect.adjusted(1, 1, -1, -1);
    painter.drawPath(kit::continuousRoundedRect(ring, std::max<qreal>(0, std::min(radius - 1, ring.height() / 2))));
    painter.restore();
}

WhatsNewFocusButton::WhatsNewFocusButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void WhatsNewFocusButton::focusInEvent(QFocusEvent* event)
{
    m_ring.focusIn(event->reason());
    QAbstractButton::focusInEvent(event);
    update();
}

void WhatsNewFocusButton::focusOutEvent(QFocusEvent* event)
{
    m_ring.focusOut(event->reason());
    QAbstractButton::focusOutEvent(event);
    update();
}

} // namespace qv
