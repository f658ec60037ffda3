#pragma once

#include <QRect>

class QImage;
class QTransform;

namespace qv::kit {

// Lays `picture` (premultiplied) over `into` (premultiplied, blending over)
// through `toInto`, which maps the picture's pixels onto `into`'s, each pixel
// sampled between its four nearest. A turned picture laid down by QPainter
// costs about twice as much: its fills are set up band by band and go through
// the general path. Only pixels whose four samples lie inside the picture are
// touched: the picture needs a clear pixel around its ink (inkedRect).
void layTurned(QImage& into, const QImage& picture, const QTransform& toInto);

// The smallest rectangle holding every pixel of `picture` that is not clear,
// with a clear pixel around it where the picture has one, so that samples at
// its edge fade out as they do in the whole picture.
QRect inkedRect(const QImage& picture);

} // namespace qv::kit
