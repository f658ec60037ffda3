#pragma once

#include <QString>

class QPainter;
class QRectF;

namespace qv {

// The badge in front of a sidebar row: the kind's or section's glossy badge
// (its art, or the row's symbol on a tile in its colour).
void drawSidebarBadge(QPainter& painter, const QRectF& rect, const QString& symbol, const QString& badgeID);

} // namespace qv
