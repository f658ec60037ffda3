/*
 * Turns a time into a slow pan and zoom, and draws a photo moved by it. PhotoLayer::prepare does
 * the costly scaling and blurring once per picture, size, scale and presentation; paint then
 * places the stored pixmaps at the pose it is given. A filled photo moves as a whole, while a
 * fitted one stays still over its moving, blurred cover. Call prepare before paint, since paint
 * draws nothing while the layer is empty, and use movingRegion to learn which points a new pose
 * can change.
 */
#include "widgets/photos/PhotoDrift.h"

#include "liquid/RgbaFilters.h"

#include <QPainter>
#include <cmath>
#include <cstring>

namespace qv {

DriftPose DriftPose::at(double t, QSizeF size)
{
    // An infinite or NaN time would make the sines and cosines NaN, and with them the whole pose.
    if (!std::isfinite(t))
        t = 0;
    DriftPose pose;
    // The cosine term runs from 0 to 1, so the zoom is 1.045 at t = 0 and 1.095 at t = 20π, about
    // 63 s.
    pose.zoom = minZoom + 0.05 * (0.5 - 0.5 * std::cos(0.05 * t));
    // The two drifts have different periods, about 180 s and 224 s, so the path is no simple loop.
    // On a tile 400 points wide the drift reaches 8 points, while the smallest zoom overhangs each
    // side by 9.
    pose.dx = std::sin(0.035 * t) * size.width() * 0.02;
    pose.dy = std::cos(0.028 * t) * size.height() * 0.02;
    return pose;
}

QImage blurredCover(const QImage& image, QSize pixels, double sigma)
{
    if (image.isNull() || pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    // Blurred this much, a picture a third of sigma as fine holds all there is to see.
    const double down = std::max(1.0, sigma / 3);
    // With sigma 44, `down` is about 14.7, so an 800 x 600 cover is worked out at 55 x 41 pixels
    // with a sigma of about 3.
    const QSize small(std::max(1, int(std::ceil(pixels.width() / down))), std::max(1, int(std::ceil(pixels.height() / down))));
    const double s = std::max(sigma / down, 0.5);
    const int margin = int(std::ceil(3 * s));
    // The picture aspect-filled over the small size, with a margin of its own
    // content around it where it has some: the blur reads past the tile's edges.
    const double k = std::max(double(small.width()) / image.width(), double(small.height()) / image.height());
    const QSizeF scaled(image.width() * k, image.height() * k);
    const QPointF origin((scaled.width() - small.width()) / 2, (scaled.height() - small.height()) / 2);
    const QRectF reach = QRectF(origin - QPointF(margin, margin), QSizeF(small) + QSizeF(2 * margin, 2 * margin))
                             .intersected(QRectF(QPointF(0, 0), scaled));
    // Rounded outwards to whole pixels and at least one wide and high, so the scaling below has a
    // real target.
    const QRect wanted(int(std::floor(reach.left())), int(std::floor(reach.top())),
                       std::max(1, int(std::ceil(reach.right()) - std::floor(reach.left()))),
                       std::max(1, int(std::ceil(reach.bottom()) - std::floor(reach.top()))));
    // Dividing by k takes the wanted area back to the picture's own pixels; the intersection keeps
    // the view below inside its memory.
    const QRect source = QRectF(wanted.left() / k, wanted.top() / k, wanted.width() / k, wanted.height() / k)
                             .toAlignedRect()
                             .intersected(image.rect());
    if (source.isEmpty())
        return {};
    // A view into the picture's own pixels: nothing of the large picture is copied.
    const QImage picture = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The offset counts 4 bytes a pixel, which the two formats let through above guarantee. The
    // view doesn't own its pixels, so `picture` must outlive it, and it needs the full picture's
    // bytesPerLine to step from row to row.
    const QImage part(picture.constBits() + source.top() * picture.bytesPerLine() + source.left() * 4, source.width(),
                      source.height(), picture.bytesPerLine(), picture.format());
    QImage area = part.scaled(wanted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int w = area.width(), h = area.height();
    RgbaBuffer buffer(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&buffer[size_t(y) * size_t(w) * 4], area.constScanLine(y), size_t(w) * 4);
    RgbaFilters::blurSaturate(buffer, w, h, s, 1.0, QRect(0, 0, w, h));
    for (int y = 0; y < h; ++y)
        std::memcpy(area.scanLine(y), &buffer[size_t(y) * size_t(w) * 4], size_t(w) * 4);
    // The blurred area still carries the margin; this is where the cover itself begins in it.
    const QPoint at = (origin - QPointF(wanted.topLeft())).toPoint();
    return area.copy(QRect(at, small)).convertToFormat(QImage::Format_RGB32);
}

void PhotoLayer::clear()
{
    // A null key marks the layer as not ready and makes the next prepare build again, even for the
    // same picture.
    m_key = QImage();
    m_cover = QPixmap();
    m_sharp = QPixmap();
    m_fitted = QRectF();
}

QSize PhotoLayer::drawnPixels(QSizeF size, double scale)
{
    // Rounded up, so the pixmap never falls short: 170 points at scale 2 are 372.3 pixels and
    // become 373.
    return QSize(int(std::ceil(size.width() * scale * DriftPose::maxZoom)),
                 int(std::ceil(size.height() * scale * DriftPose::maxZoom)));
}

void PhotoLayer::prepare(const QImage& image, QSizeF size, double scale, bool fit)
{
    // Written as !(scale > 0) so that a NaN scale is caught as well.
    if (image.isNull() || size.width() <= 1 || size.height() <= 1 || !(scale > 0)) {
        clear();
        return;
    }
    if (!m_key.isNull() && m_key.cacheKey() == image.cacheKey() && m_size == size && m_scale == scale && m_fit == fit)
        return;
    m_key = image;
    m_size = size;
    m_scale = scale;
    m_fit = fit;
    m_opaque = !image.hasAlphaChannel();
    ++m_builds;
    const double w = size.width(), h = size.height();
    if (!fit) {
        // Made at the largest zoom, so every frame draws it at or below its own size.
        const QSize cover = drawnPixels(size, scale);
        const QImage filled = image.scaled(cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_cover = QPixmap::fromImage(filled.copy(QRect(QPoint((filled.width() - cover.width()) / 2,
                                                              (filled.height() - cover.height()) / 2),
                                                       cover)));
        m_sharp = QPixmap();
        m_fitted = QRectF();
        return;
    }
    // Sigma grows with the scale, so the blur stays 22 points wide on any screen.
    const QImage blurred = blurredCover(image, QSize(int(std::ceil(w * scale)), int(std::ceil(h * scale))), 22 * scale);
    m_cover = blurred.isNull() ? QPixmap::fromImage(image) : QPixmap::fromImage(blurred);
    const QSizeF fitted = QSizeF(image.size()).scaled(size, Qt::KeepAspectRatio);
    // On whole device pixels, so the still photo is drawn one to one.
    const QRectF rect(QPointF((w - fitted.width()) / 2, (h - fitted.height()) / 2), fitted);
    // A left edge at 55 points and scale 1.25 falls on 68.75, goes to device pixel 69, and
    // m_fitted then holds 55.2.
    const QRect device = QRectF(rect.topLeft() * scale, rect.size() * scale).toRect();
    m_fitted = QRectF(QPointF(device.topLeft()) / scale, QSizeF(device.size()) / scale);
    QPixmap sharp = QPixmap::fromImage(image.scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Makes drawPixmap at a point cover device size / scale points, the same size as m_fitted.
    sharp.setDevicePixelRatio(scale);
    m_sharp = sharp;
}

void PhotoLayer::paint(QPainter& p, const DriftPose& pose) const
{
    if (m_key.isNull() || m_cover.isNull())
        return;
    const double w = m_size.width(), h = m_size.height();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The zoomed cover overhangs the tile; intersecting cuts it off there and still respects a
    // clip the caller has set.
    p.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    const QPointF centre(w / 2 + pose.dx, h / 2 + pose.dy);
    if (!m_fit) {
        // The pixmap was made at maxZoom, so this ratio shrinks it to the pose's zoom: at 1.045 it
        // is drawn at about 95 % of its size.
        const QSizeF drawn = QSizeF(m_cover.size()) / m_scale * (pose.zoom / DriftPose::maxZoom);
        p.drawPixmap(QRectF(centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), m_cover,
                     QRectF(m_cover.rect()));
    } else {
        const QSizeF drawn(w * pose.zoom, h * pose.zoom);
        p.drawPixmap(QRectF(centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), m_cover,
                     QRectF(m_cover.rect()));
        // Dims the cover by 18 %; the sharp photo is drawn afterwards and so keeps its full
        // brightness.
        p.fillRect(QRectF(0, 0, w, h), QColor::fromRgbF(0, 0, 0, 0.18f));
        p.drawPixmap(m_fitted.topLeft(), m_sharp);
    }
    p.restore();
}

QRegion PhotoLayer::movingRegion() const
{
    const QRect tile(0, 0, int(std::ceil(m_size.width())), int(std::ceil(m_size.height())));
    // A photo with an alpha channel can let the moving cover show through, so its whole tile
    // counts as moving.
    if (!m_fit || !m_opaque || m_fitted.isEmpty())
        return tile;
    // Rounded inwards, so points the photo covers just partly still count as moving. QRect's
    // second corner is inclusive, hence the -1: edges at 55.2 and 255.2 give 56 to 254.
    const QRect inner(QPoint(int(std::ceil(m_fitted.left())), int(std::ceil(m_fitted.top()))),
                      QPoint(int(std::floor(m_fitted.right())) - 1, int(std::floor(m_fitted.bottom())) - 1));
    return QRegion(tile).subtracted(inner.isValid() ? QRegion(inner) : QRegion());
}

} // namespace qv
