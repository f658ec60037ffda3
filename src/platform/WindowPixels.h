#pragma once

class QImage;
class QRegion;
class QWindow;

namespace qv::platform::WindowPixels {

// Sends `region` (device pixels) of `pixels`, a picture of the whole window
// from its top-left corner, straight to the window on X11, without Qt's
// backing store between them, and without flushing the connection (`flush`
// does, once for every window of a frame). False, with nothing sent, off X11
// or where the picture's format is not the window's. The pixels must have
// been painted between Qt's begin and end of painting: Qt keeps a copy of the
// window at the server and, before drawing an exposed window from it, sends
// it what was painted since.
bool put(QWindow* window, const QImage& pixels, const QRegion& region);
// Writes what `put` left in the connection.
void flush();

} // namespace qv::platform::WindowPixels
