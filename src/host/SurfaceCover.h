#pragma once

class QWidget;

namespace qv {

// Whether other windows fully cover the window a tile is drawn in, as the
// desktop works it out for its panels (X11 reports no occlusion). Any other
// window (a settings preview, a capture) counts as uncovered.
namespace SurfaceCover {

void setCovered(QWidget* window, bool covered);
bool isCovered(const QWidget* window);

} // namespace SurfaceCover

} // namespace qv
