#include "PictureWriter.h"

#include "settings/StoredFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace qv::PictureWriter {

QImage render(QWidget* view, double scale, bool opaque)
{
    if (!view || !std::isfinite(scale) || scale <= 0)
        return {};
    QSize size = view->sizeHint();
    if (!size.isValid() || size.isEmpty())
        size = view->size();
    if (size.isEmpty())
        return {};
    const double w = std::ceil(size.width() * scale);
    const double h = std::ceil(size.height() * scale);
    if (w < 1 || h < 1 || w > MaxPixelSide || h > MaxPixelSide)
        return {};
    view->resize(size);
    view->ensurePolished();
    if (QLayout* layout = view->layout())
        layout->activate();

    QImage image(int(w), int(h), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(scale);
    image.fill(opaque ? Qt::black : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    image.setDevicePixelRatio(1);
    return image;
}

bool writeImage(const QImage& image, const QString& path, bool opaque)
{
    if (image.isNull() || path.isEmpty())
        return false;
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    QImage out = image.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    out.setColorSpace(QColorSpace(QColorSpace::SRgb));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(out))
        return false;
    // The shared atomic write refuses a device, a pipe or a folder at the path.
    return StoredFile::writeAtomic(path, png);
}

bool writePNG(QWidget* view, const QString& path, double scale, bool opaque)
{
    const QImage image = render(view, scale, opaque);
    return writeImage(image, path, opaque);
}

} // namespace qv::PictureWriter
