#pragma once

class QPoint;
class QWidget;

namespace qv::DragPassthrough {

// Marks an area of a tile whose presses go straight to the content inside a
// desktop panel, so that things can be dragged out of it; Shift still drags
// the tile. Elsewhere the mark changes nothing.
void mark(QWidget* area);
bool isMarked(const QWidget* area);
// The marked area under a point of `root` (shown areas only), or null.
QWidget* areaAt(QWidget* root, const QPoint& point);

} // namespace qv::DragPassthrough
