#pragma once

#include <QWidget>

class QPainter;

namespace qv {

class WidgetHostView;

// Any off-screen view drawn into `rect` at the pixel density it ends up
// with, never a 1x picture scaled up.
void drawOffscreen(QPainter& painter, QWidget* view, const QRectF& rect);
// A widget tile drawn the same way, through its host's own picture.
void drawTile(QPainter& painter, WidgetHostView* host, const QRectF& rect);

} // namespace qv
