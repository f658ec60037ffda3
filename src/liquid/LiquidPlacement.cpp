/*
 * Stores where a tile sits and emits changed() only when a setter receives a different value.
 */
#include "liquid/LiquidPlacement.h"

namespace qv {

QRectF LiquidPlacement::rectOnScreen(const QRectF& tile, const QRectF& screenFrame)
{
    // Flips y: on a screen frame from 0 to 1080, a tile from y 100 to 300 lands at 780.
    return QRectF(tile.left() - screenFrame.left(), screenFrame.bottom() - tile.bottom(), tile.width(), tile.height());
}

void LiquidPlacement::setTileRect(const QRectF& rect)
{
    if (rect == m_tileRect)
        return;
    m_tileRect = rect;
    emit changed();
}

void LiquidPlacement::setScreen(QScreen* screen)
{
    if (screen == m_screen)
        return;
    m_screen = screen;
    emit changed();
}

void LiquidPlacement::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    emit changed();
}

} // namespace qv
