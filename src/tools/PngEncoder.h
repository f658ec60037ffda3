#pragma once

#include <QByteArray>
#include <QImage>

namespace qv::PngEncoder {

// Encodes an RGB888 or RGBA8888 picture as an sRGB PNG: adaptive row filters
// and zlib at `level` (0–9). Qt's writer loads every image-format plugin
// before it picks its own PNG handler, which cost one-shot modes a third of
// their run; this needs only zlib. Empty when the picture has another format
// or zlib fails.
QByteArray encode(const QImage& image, int level);

} // namespace qv::PngEncoder
