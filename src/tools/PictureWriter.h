#pragma once

#include <QString>

class QImage;
class QWidget;

namespace qv {

// Draws views off screen into PNG files: 8-bit sRGB, RGB without alpha when
// opaque and RGBA otherwise, at `scale` pixels per point of the view's natural
// (size hint) size. Where a call fails, `why` (when given) says why in a few
// words fit for the end of a result line.
namespace PictureWriter {

// The largest picture side in pixels; larger requests are refused rather than
// allocated.
inline constexpr int MaxPixelSide = 16384;

// Renders `view` at its size hint (or its current size when it has none).
// Below scale 1 the view is drawn at full size and the picture made smaller,
// never a crop. Returns an empty image when the scale is not a finite positive
// number or the picture would be too large.
QImage render(QWidget* view, double scale, bool opaque, QString* why = nullptr);

// The pixel ratio to draw at for a picture at `scale`: Qt's painter scales by
// an image's ratio only above 1, and tiles lay their kept content at device
// pixels, so a smaller picture is drawn at 1 and then resampled by `toPixels`.
double drawingRatio(double scale);
// `drawn` resampled smoothly to `pixels` (as it is when already that size).
QImage toPixels(QImage drawn, QSize pixels);

// Writes `view` to `path`; false when nothing could be drawn or written.
bool writePNG(QWidget* view, const QString& path, double scale, bool opaque, QString* why = nullptr);

// Why `path` cannot take an output file, or an empty text when it can: no
// path, a folder, a missing or read-only folder. The shared atomic write
// refuses devices and pipes itself; it would make a missing folder.
QString refusal(const QString& path);

// Writes an image already drawn; converted to sRGB RGB or RGBA. The file is
// replaced atomically; a path that names a folder, a device, a pipe or
// anything else but a regular file is refused and left as it is, and so is a
// missing or read-only folder.
bool writeImage(QImage image, const QString& path, bool opaque, QString* why = nullptr);

} // namespace PictureWriter
} // namespace qv
