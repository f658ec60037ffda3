#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace qv::test {

// How many mostly opaque pixels of `rect` (in points) show `foreground`
// darkened (its own hue at 15 to 85 % of its value): the shade of a 3D symbol.
// A flat glyph in one colour has none, neither have its blends with a plate of
// another hue. Drawn at 4 times the pixels, even a 12-point relief shows.
inline int reliefPixels(const QImage& picture, const QRectF& rect, const QColor& foreground)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const qreal dpr = picture.devicePixelRatio();
    const QRectF pixels(rect.topLeft() * dpr, rect.size() * dpr);
    const double fr = foreground.redF(), fg = foreground.greenF(), fb = foreground.blueF();
    const double norm = fr * fr + fg * fg + fb * fb;
    if (norm <= 0)
        return 0;
    const QRect area = pixels.toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) < 100)
                continue;
            const double r = qRed(c) / 255.0, g = qGreen(c) / 255.0, b = qBlue(c) / 255.0;
            const double k = (r * fr + g * fg + b * fb) / norm;
            const double off = std::hypot(r - k * fr, g - k * fg, b - k * fb);
            count += k > 0.15 && k < 0.85 && off < 0.06;
        }
    return count;
}

// `paint(painter)` drawn on a transparent picture of `size` points at 4 pixels a point.
template <typename Paint>
QImage paintFourfold(QSize size, Paint paint)
{
    QImage image(size * 4, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace qv::test
