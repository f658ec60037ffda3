#pragma once

#include <QSizeF>

class QPainter;

namespace qv {

// The painted night picture behind widget previews: a gradient, seven layered
// waves with crest lines and two soft glows. Depends only on the frame size.
class PreviewWallpaper {
public:
    // Paints into the rectangle (0, 0, size); nothing for an empty size.
    static void paint(QPainter& painter, const QSizeF& size);
};

} // namespace qv
