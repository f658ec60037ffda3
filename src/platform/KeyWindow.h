#pragma once

class QWindow;

namespace qv::platform {

// Whether a desktop panel can become the window that takes typing, and how
// it gives the keyboard back, on the window system this process runs on.
namespace KeyWindow {

// On X11 a window manager hands the keyboard to a desktop-type window it is
// asked to activate; elsewhere (no X display) nothing can.
bool canActivate();
// Gives the keyboard back to the window under the pointer, so that the
// window stops being the active one; nothing when it is not active.
void release(QWindow* window);

} // namespace KeyWindow
} // namespace qv::platform
