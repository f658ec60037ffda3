#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace qv {

// The picture on the desktop of the main screen, as the desktop (or the
// application's own choice) names it: whole, as thumbnails, and as a still.
// Caches are kept per picture file and size, and dropped when the workspace
// or the desktop's settings change. Main thread only.
namespace DesktopWallpaper {

// The picture at full size (bounded by `maxWholeSide` on its longer side).
std::optional<QImage> current();
// The picture with its longer side at most `maxPixelSize` pixels, decoded at
// that size (never decoded whole first where the format allows).
std::optional<QImage> thumbnail(int maxPixelSize);
// A still of the desktop: the thumbnail, or none for a film (logged).
std::optional<QImage> still(int maxPixelSize);
// Whether the main screen's desktop shows a film.
bool isVideo();

// The picture file of the main screen now, or empty.
QString pictureFile();
// Whether a file is a film, by its type.
bool isVideoFile(const QString& path);

inline constexpr int maxWholeSide = 16384;

// Drops every cache (a workspace switch, a changed setting).
void dropCaches();
// Thumbnails decoded since start, for tests and figures.
int thumbnailsMade();

} // namespace DesktopWallpaper
} // namespace qv
