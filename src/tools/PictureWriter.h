#pragma once

#include <QString>

class QImage;
class QWidget;

namespace qv {

// Draws views off screen into PNG files: 8-bit sRGB, RGB without alpha when
// opaque and RGBA otherwise, at `scale` pixels per point of the view's natural
// (size hint) size.
namespace PictureWriter {

// The largest picture side in pixels; larger requests are refused rather than
// allocated.
inline constexpr int MaxPixelSide = 16384;

// Renders `view` at its size hint (or its current size when it has none).
// Returns an empty image when the scale is not a finite positive number or the
// picture would be too large.
QImage render(QWidget* view, double scale, bool opaque);

// Writes `view` to `path`; false when nothing could be drawn or written (also
// when something other than a regular file is at the path: it is left as it is).
bool writePNG(QWidget* view, const QString& path, double scale, bool opaque);

// Writes an image already drawn; converted to sRGB RGB or RGBA.
bool writeImage(const QImage& image, const QString& path, bool opaque);

} // namespace PictureWriter
} // namespace qv
