#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace qv::platform::HeifPicture {

// Whether HEIF pictures decode here: the module (libheif) was built and loads.
bool available();

// The primary picture of a HEIF file's bytes with its own rotation and
// mirroring applied, its longest side at most `longest` pixels (never
// enlarged); a null picture when it does not decode or would need more than
// `maxBytes` at its full size.
QImage decode(const QByteArray& bytes, int longest, qint64 maxBytes);

// The primary picture's Exif block as stored after its offset word (a TIFF
// header first); empty without one.
QByteArray exifBlock(const QByteArray& bytes);

// The picture as a HEIC file (HEVC at `quality` 0 to 100); none when this
// build has no HEVC encoder or encoding fails.
std::optional<QByteArray> encode(const QImage& picture, int quality);

} // namespace qv::platform::HeifPicture
