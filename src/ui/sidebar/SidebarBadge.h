#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

namespace qv {

// The badge in front of a sidebar row: the row's symbol on a tile coloured by
// its badge id (a widget kind or a section word; empty draws a plain badge).
void drawSidebarBadge(QPainter& painter, const QRectF& rect, const QString& symbol, const QString& badgeID);
// A stable colour for a badge id.
QColor sidebarBadgeColor(const QString& badgeID);

} // namespace qv
