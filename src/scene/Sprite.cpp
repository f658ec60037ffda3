/*
 * Runs a drawing callback on a fresh transparent image, rounded up to whole pixels: 10.2 x 4 at
 * scale 2 gives 21 x 8.
 */
#include "scene/Sprite.h"

#include "kit/OncePainter.h"

#include <QPainter>

#include <cmath>

namespace qv {

QImage Sprite::image(QSizeF size, double scale, const std::function<void(QPainter&, QSizeF)>& draw)
{
    // The negated comparisons refuse NaN as well.
    if (!(size.width() > 0) || !(size.height() > 0) || !(scale > 0) || !draw)
        return {};
    const double w = std::ceil(size.width() * scale), h = std::ceil(size.height() * scale);
    if (w > 16384 || h > 16384)
        return {};
    QImage img(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    img.fill(Qt::transparent);
    // Set before the painter opens, so that draw works in units of size, not in pixels.
    img.setDevicePixelRatio(scale);
    kit::OncePainter painting(img);
    QPainter& p = *painting;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(p, size);
    return img;
}

} // namespace qv
