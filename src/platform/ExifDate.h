#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv::platform::ExifDate {

// The text of the Exif DateTimeOriginal tag ("2023:07:14 18:05:00") in the
// picture data `bytes`: a JPEG's start (its Exif segment), or a bare Exif
// block ("Exif\0\0" or a TIFF header first). None without the tag, when it is
// not text, or when the data does not parse. Malformed data is bounded by the
// bytes given.
std::optional<QString> original(const QByteArray& bytes);

// How many bytes of a JPEG's start hold its Exif segment in any file the
// camera writes: the segment is at most 64 KB and comes before the image.
inline constexpr qint64 jpegHeadBytes = 256 * 1024;

} // namespace qv::platform::ExifDate
