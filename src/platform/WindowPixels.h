#pragma once

#include <QPoint>

#include <cstddef>
#include <cstdint>

class QImage;
class QRegion;
class QWindow;
struct xcb_connection_t;

namespace qv::platform::WindowPixels {

// A window's backing-store pixels put straight on its X window through Qt's
// own connection, in order after what Qt sent, without Qt's flush: no clear
// of the region before it is painted, no round of Qt's own, and the frames of
// every window in one write. Qt's copy of the window on the server is not
// updated: what Qt later shows from it without painting it again (an expose)
// must be painted again first.

// Whether `image`, the backing store of `window`, can be put so: Qt on xcb,
// and the window's depth and pixel layout those of the image. Looked up once
// for each X window.
bool canPut(QWindow& window, const QImage& image);
// Puts the image's `pixels` (device pixels, each rectangle moved by `at`,
// inside it) on the window; sent with the next `send` or whatever Qt sends next.
// Through memory shared with the server where it has it (SharedImagePut), the
// pixels themselves on the socket otherwise.
void put(QWindow& window, const QImage& image, const QRegion& pixels, QPoint at);
// Sends what was put.
void send();

// What `put` sends: `pixels` of `image` (each rectangle moved by `at`; 32 bits
// a pixel, laid out as the drawable's) put on the drawable through `gc`, at
// most `most` bytes of pixels a request. Queued on the connection, not sent.
void putOn(xcb_connection_t* c, uint32_t drawable, uint32_t gc, int depth, const QImage& image, const QRegion& pixels,
           size_t most, QPoint at = QPoint());

} // namespace qv::platform::WindowPixels
