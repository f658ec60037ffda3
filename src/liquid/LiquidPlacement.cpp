#include "liquid/LiquidPlacement.h"

namespace qv {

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
