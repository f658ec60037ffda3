/*
 * Renders a widget off screen into an image and stores that image as a PNG. The widget is sized
 * and laid out by hand, painted at a ratio of at least 1, shrunk if a smaller scale was asked for,
 * then encoded and written atomically. A step that fails ends the chain and leaves its reason in
 * the caller's string, which may be null.
 */
#include "PictureWriter.h"
#include "PngEncoder.h"

#include "settings/StoredFile.h"

#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace qv::PictureWriter {

namespace {

// A fast zlib level: about a third of the default's encoding time for a few more bytes.
constexpr int kPngLevel = 3;

bool fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

QImage nothing(QString* why, const QString& reason)
{
    fail(why, reason);
    return {};
}

} // namespace

QString refusal(const QString& path)
{
    // An empty result means that the path can be used. The cheap tests on the path itself come
    // before those on its folder.
    if (path.isEmpty())
        return QStringLiteral("no output path");
    if (QFileInfo(path).isDir())
        return QStringLiteral("the output path is a folder");
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat parent {};
    if (::stat(folder.constData(), &parent) != 0)
        return QStringLiteral("the output folder does not exist");
    if (!S_ISDIR(parent.st_mode))
        return QStringLiteral("the output folder is not a folder");
    // access() also answers for a read-only file system, where root is refused too.
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("the output folder is not writable");
    return {};
}

// Scales below 1 are drawn at full size and shrunk afterwards. A view of 101 × 50 at 0.5 is
// painted at 101 × 50 and then reduced to 51 × 25.
double drawingRatio(double scale) { return std::max(1.0, scale); }

QImage toPixels(QImage drawn, QSize pixels)
{
    // At scales of 1 and above the sizes already agree, so the picture passes through without
    // resampling.
    if (drawn.isNull() || drawn.size() == pixels)
        return drawn;
    drawn.setDevicePixelRatio(1);
    return drawn.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage render(QWidget* view, double scale, bool opaque, QString* why)
{
    if (!view)
        return nothing(why, QStringLiteral("nothing to draw"));
    if (!std::isfinite(scale) || scale <= 0)
        return nothing(why, QStringLiteral("the scale is not a positive number"));
    // A plain widget without a layout has no valid hint; its current size is used then.
    QSize size = view->sizeHint();
    if (!size.isValid() || size.isEmpty())
        size = view->size();
    if (size.isEmpty())
        return nothing(why, QStringLiteral("the picture has no size"));
    // Checked as doubles before the image is allocated, so a huge scale cannot overflow the
    // conversion to int.
    const double w = std::ceil(size.width() * scale);
    const double h = std::ceil(size.height() * scale);
    if (w < 1 || h < 1 || w > MaxPixelSide || h > MaxPixelSide)
        return nothing(why, QStringLiteral("the picture would be larger than %1 pixels a side").arg(MaxPixelSide));
    view->resize(size);
    // The widget may not have been shown, so styling and layout are brought up to date here;
    // otherwise children could be painted at stale positions.
    view->ensurePolished();
    if (QLayout* layout = view->layout())
        layout->activate();

    const double ratio = drawingRatio(scale);
    QImage image(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nothing(why, QStringLiteral("no memory for the picture"));
    // Lets the painter work in points while the image holds ratio times as many pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(opaque ? Qt::black : Qt::transparent);
    {
        // The scope ends the painter before the image is changed again.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // DrawChildren alone leaves out the window background, so areas nobody paints keep the
        // fill from above.
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    image.setDevicePixelRatio(1);
    return toPixels(std::move(image), QSize(int(w), int(h)));
}

// Opaque pictures go to the encoder as plain RGB; the others as RGBA with alpha not multiplied in,
// the way PNG stores it.
bool writeImage(QImage image, const QString& path, bool opaque, QString* why)
{
    if (image.isNull())
        return fail(why, QStringLiteral("nothing was drawn"));
    if (const QString refused = refusal(path); !refused.isEmpty())
        return fail(why, refused);
    // Converted in place where the picture is not shared: one copy less at the peak.
    QImage out = std::move(image).convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    const QByteArray png = PngEncoder::encode(out, kPngLevel);
    if (png.isEmpty())
        return fail(why, QStringLiteral("the picture could not be encoded"));
    // Frees the pixels before writing, as only the encoded bytes are needed from here on.
    out = QImage();
    QString error;
    if (!StoredFile::writeAtomic(path, png, &error, StoredFile::Access::Shared))
        return fail(why, QStringLiteral("the picture could not be written: %1").arg(error));
    return true;
}

bool writePNG(QWidget* view, const QString& path, double scale, bool opaque, QString* why)
{
    QImage image = render(view, scale, opaque, why);
    // The reason was already set by render.
    if (image.isNull())
        return false;
    return writeImage(std::move(image), path, opaque, why);
}

} // namespace qv::PictureWriter
