#pragma once

#include <QImage>
#include <QSizeF>

#include <functional>

class QPainter;

namespace qv {

// Rasterises a drawing into a transparent picture of size x scale pixels.
class Sprite {
public:
    // A null image when the size or the scale is not above 0.
    static QImage image(QSizeF size, double scale, const std::function<void(QPainter&, QSizeF)>& draw);
};

} // namespace qv
