/*
 * Either passes the source through or reports the repaint, never both, so a passing draw reports
 * nothing.
 */
#include "host/ScaledContentRelay.h"

namespace qv {

ScaledContentRelay::ScaledContentRelay(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void ScaledContentRelay::draw(QPainter* painter)
{
    if (m_passing) {
        drawSource(painter);
        return;
    }
    if (onRepaint)
        onRepaint();
}

} // namespace qv
