#pragma once

class QPoint;
class QWidget;

namespace qv {

// How a control of a tile claims presses inside a desktop panel: a click on it
// reaches it (a drag on it still moves the tile), or every press on it does
// (a slider tracks its own drags). Outside a desktop panel nothing routes by it.
namespace ReceivesOwnClicks {

enum class Mode { none, clicks, drags };

// `when` false makes the control behave like the tile's background.
void receivesOwnClicks(QWidget* control, bool when);
void receivesOwnDrags(QWidget* control);
Mode mode(const QWidget* control);

// The claiming control under a point of `root` (shown controls only): the
// deepest one, or null. `dragsOnly` looks for drag-handling ones alone.
QWidget* controlAt(QWidget* root, const QPoint& point, bool dragsOnly);

// A control with a context menu of its own (a text field's): a right press
// on it opens that menu, not the tile's.
void showsOwnContextMenu(QWidget* control);
// Whether the widget shown under a global point, or one that holds it, does.
bool ownContextMenuAt(const QPoint& global);

} // namespace ReceivesOwnClicks
} // namespace qv
