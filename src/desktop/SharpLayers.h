#pragma once

#include <QStringList>

class QWidget;

namespace qv {

// The render scale of a magnified tile's views: every view of ours in the
// tree is told the scale its cached pictures should be drawn at, so a tile
// shown at 1.4 times its size keeps sharp pictures. Views of other libraries
// (text editors, web pages) and views that hold a finished picture are left
// as they are. Main thread only.
namespace SharpLayers {

// The scale a view was told; 0 when none.
double renderScale(const QWidget* view);
// Tells `view` and its subtree the target; answers how many views changed.
int apply(double target, QWidget* view, const QWidget* host);
// One line per class met in the tree, sorted by name: the class, " ×" and the
// count, " renderScale=" and the first one's scale, " picture=" whether the
// first one holds a finished picture.
QStringList census(const QWidget* root);

} // namespace SharpLayers
} // namespace qv
