/*
 * Finds the picture file of the primary screen, has LiquidWallpaper decode it, and keeps the
 * results in one process-wide Caches object. current() and thumbnail() look the file up on each
 * call and build a key from its path and modification time, so a decode is needed only when the
 * key or the size is not held. Both first connect the change signals, which lead to dropCaches().
 * Nothing here locks, so the calls must stay on one thread.
 */
#include "liquid/DesktopWallpaper.h"

#include "liquid/LiquidWallpaper.h"
#include "platform/DesktopPictureSource.h"
#include "platform/DesktopWindowSystem.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QScreen>

namespace qv::DesktopWallpaper {

namespace {

Q_LOGGING_CATEGORY(lcDesktopWallpaper, "quorvane.wallpaper", QtWarningMsg)

// The file with its modification time: a rewritten file is a new picture.
struct Caches {
    QString fullKey;
    std::optional<QImage> full; // none after a failed read of fullKey
    QString thumbsKey;
    // Keyed by the requested maxPixelSize, not by the size of the decoded image.
    QHash<int, QImage> thumbs;
    // A running count that dropCaches() leaves alone.
    int made = 0;
    bool watching = false;
};

Caches& caches()
{
    static Caches c;
    return c;
}

QString fileKey(const QString& path)
{
    const QFileInfo info(path);
    // A missing file gets the time 0, so its key changes once the file appears.
    return path + QLatin1Char('|') + QString::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0);
}

void startWatchingIfNeeded()
{
    Caches& c = caches();
    // Without an application there is no context object for the connections; `watching` stays
    // false, so a later call tries again.
    if (c.watching || !QCoreApplication::instance())
        return;
    c.watching = true;
    auto* app = QCoreApplication::instance();
    QObject::connect(&platform::DesktopWindowSystem::current(), &platform::DesktopWindowSystem::currentDesktopChanged,
                     app, [] { dropCaches(); });
    // The backdrop's watch (settings folders, wake, screens) publishes a new
    // revision for every change it notices.
    QObject::connect(&LiquidWallpaper::shared(), &LiquidWallpaper::revisionChanged, app, [] { dropCaches(); });
    LiquidWallpaper::shared().startWatching(false);
}

// The path as the desktop names it, whereas pictureFile() asks which file is shown at a given
// moment. isVideo() judges this one.
QString rawPath()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const auto picture = LiquidWallpaper::pictureFor(screen, QDateTime::currentDateTime());
    return picture ? DesktopPictureSource::pathOf(picture->raw) : QString();
}

} // namespace

QString pictureFile()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // One moment serves both lookups, so the picture and its file cannot come from either side of
    // a change.
    const QDateTime now = QDateTime::currentDateTime();
    const auto picture = LiquidWallpaper::pictureFor(screen, now);
    return picture ? LiquidWallpaper::fileShown(*picture, now) : QString();
}

bool isVideoFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Matching by extension leaves the file unopened: "a.mp4" counts as a film even if it cannot
    // be read.
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(u"video/");
}

bool isVideo()
{
    return isVideoFile(rawPath());
}

std::optional<QImage> current()
{
    startWatchingIfNeeded();
    const QString file = pictureFile();
    if (file.isEmpty())
        return std::nullopt;
    Caches& c = caches();
    const QString key = fileKey(file);
    // Also answers for a failed read: the key matches, `full` is empty, and the caller gets none
    // without another decode.
    if (key == c.fullKey)
        return c.full;
    c.fullKey = key;
    c.full.reset();
    QSize original;
    const QImage image = LiquidWallpaper::decode(file, maxWholeSide, &original);
    if (image.isNull()) {
        // Remembered per file and time, so a redraw does not read it again.
        qCInfo(lcDesktopWallpaper) << "no readable wallpaper at the reported URL";
        return std::nullopt;
    }
    c.full = image;
    return image;
}

std::optional<QImage> thumbnail(int maxPixelSize)
{
    startWatchingIfNeeded();
    if (maxPixelSize < 1)
        return std::nullopt;
    const QString file = pictureFile();
    if (file.isEmpty())
        return std::nullopt;
    Caches& c = caches();
    const QString key = fileKey(file);
    // Thumbnails of one file are held at a time; a new key discards every size of the old one.
    if (key != c.thumbsKey) {
        c.thumbs.clear();
        c.thumbsKey = key;
    }
    if (const auto it = c.thumbs.constFind(maxPixelSize); it != c.thumbs.constEnd())
        return *it;
    const QImage image = LiquidWallpaper::decode(file, maxPixelSize, nullptr);
    // A failure is not stored here, so the next call decodes again.
    if (image.isNull())
        return std::nullopt;
    ++c.made;
    c.thumbs.insert(maxPixelSize, image);
    return image;
}

std::optional<QImage> still(int maxPixelSize)
{
    if (auto image = thumbnail(maxPixelSize))
        return image;
    if (isVideo())
        qCInfo(lcDesktopWallpaper) << "video wallpaper could not be read";
    return std::nullopt;
}

void dropCaches()
{
    Caches& c = caches();
    // The key must go together with the image: with the key kept and `full` empty, current() would
    // take the picture for one that failed to read.
    c.fullKey.clear();
    c.full.reset();
    c.thumbsKey.clear();
    c.thumbs.clear();
}

int thumbnailsMade()
{
    return caches().made;
}

} // namespace qv::DesktopWallpaper
