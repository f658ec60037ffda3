#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// Pictures the photo tests write into fixture folders, drawn at test time:
// JPEGs with an Exif segment made with libexif, PNGs, and damaged files.
namespace qv::test::photos {

// A picture of `size` in `color`; with `marker`, its top half in that colour.
QImage picture(QSize size, const QColor& color, std::optional<QColor> marker = std::nullopt);

// The JPEG of `image`; with an Exif segment carrying DateTimeOriginal
// (`taken`, "2023:07:14 18:05:00") and the orientation tag (1...8) when given.
QByteArray jpeg(const QImage& image, std::optional<QByteArray> taken = std::nullopt,
                std::optional<int> orientation = std::nullopt);
// A JPEG whose Exif segment is damaged: its header, then garbage.
QByteArray jpegWithBrokenExif(const QImage& image);
QByteArray png(const QImage& image);
// The HEIC of `image` (libheif, HEVC) turned by the file's own transform
// (`orientation`, 1...8), with an Exif block carrying DateTimeOriginal and
// the same orientation tag when given; empty when this system cannot encode.
QByteArray heic(const QImage& image, std::optional<QByteArray> taken = std::nullopt, int orientation = 1);
// A PNG that claims `width` x `height` pixels and carries none.
QByteArray pngHeaderOnly(int width, int height);
// A whole transparent RGBA PNG of `width` x `height` pixels, made without
// ever holding its pixels: a large one is small on disk.
QByteArray pngBlank(int width, int height);

// Writes `bytes` to `path`, making the folders on the way; false on failure.
bool write(const QString& path, const QByteArray& bytes);

} // namespace qv::test::photos
