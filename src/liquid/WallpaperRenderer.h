#pragma once

#include "look/Wallpaper.h"

#include <QImage>
#include <QMap>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

class QScreen;

namespace qv {

class DesktopPictureSetter;

// Draws the generated wallpapers, keeps them as PNG files in the data folder's
// "Wallpapers" folder, and gives them to the desktop through its own call,
// remembering the picture each screen had before so that it can go back.
namespace WallpaperRenderer {

// A screen as the renderer needs it.
struct Target {
    QString id;        // manufacturer, model and serial; else the connector
    QString connector; // the output's name
    QSize pixels;      // geometry × device pixel ratio
};

inline const QString previousKey = QStringLiteral("quorvane.wallpaper.previous");
inline const QString activeKey = QStringLiteral("qvn_active_wallpaper");
inline const QString picturesCopyName = QStringLiteral("Merrowin Wallpaper.png");
inline constexpr int maxCachedImages = 32;

// The wallpaper drawn at `pixels` (rounded); none for a size that rounds to
// nothing or is too large to draw.
std::optional<QImage> image(const Wallpaper& wallpaper, QSizeF pixels);
// `image` through a bounded cache shared by all threads.
std::optional<QImage> cachedImage(const Wallpaper& wallpaper, QSizeF pixels);
// "<id>|<W>x<H>", the sizes truncated.
QString cacheKey(const Wallpaper& wallpaper, QSizeF pixels);
// Pictures drawn since start (for tests and figures).
int imagesDrawn();

QString screenID(const QScreen* screen);
QList<Target> screens();
QString folder();

// The PNG file of `wallpaper` at `pixels`: the existing regular file, or a
// freshly drawn one. None when it could not be drawn or written.
std::optional<QString> renderedFile(const Wallpaper& wallpaper, QSize pixels);

// Sets `wallpaper` on every target; the number of screens set. `problem`
// receives the desktop's one-line reason when none could be set.
int applyEverywhere(const Wallpaper& wallpaper, const QList<Target>& targets, const DesktopPictureSetter& setter,
                    QString* problem = nullptr);
int applyEverywhere(const Wallpaper& wallpaper, QString* problem = nullptr);

// The recorded pictures: screen id to a file URI; anything else reads as empty.
QMap<QString, QString> previous();
bool canRestorePrevious();
int restorePrevious(const QList<Target>& targets, const DesktopPictureSetter& setter, QString* problem = nullptr);
int restorePrevious(QString* problem = nullptr);

// Every wallpaper as "<id>.png" in `folder`; the number written.
int writeAll(const QString& folder, QSizeF pixels);

} // namespace WallpaperRenderer
} // namespace qv
