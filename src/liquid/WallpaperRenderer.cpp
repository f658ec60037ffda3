/*
 * Paints Wallpaper recipes (sky, glows, stars) into images and puts them on the desktop, keeping a
 * record from which the user's own pictures can be restored. image does the drawing; cachedImage
 * keeps results in memory, while renderedFile keeps them as PNG files in folder(). applyEverywhere
 * renders a file and records the picture shown so far for each screen, then passes the whole list
 * to the setter in one call; restorePrevious reads that record back and shortens it. The record
 * and the active id live in Preferences, and when either direction has changed a screen it ends in
 * published().
 */
#include "liquid/WallpaperRenderer.h"

#include "liquid/DesktopWallpaper.h"
#include "liquid/LiquidWallpaper.h"
#include "platform/DesktopPictureSetter.h"
#include "platform/DesktopPictureSource.h"
#include "settings/AppPaths.h"
#include "settings/Preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QRadialGradient>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>
#include <atomic>
#include <cmath>
#include <sys/stat.h>

namespace qv::WallpaperRenderer {

namespace {

Q_LOGGING_CATEGORY(lcWallpaperRenderer, "quorvane.wallpaper.renderer", QtWarningMsg)

constexpr double kMaxSide = 16384;
// Counts the images painted by image(). Requests refused before painting, cache hits and reused
// files do not raise it.
std::atomic<int> g_drawn{0};

// `alpha` replaces the colour's own opacity rather than multiplying it; a caller that wants the
// opacity kept passes it in, as the sky does.
QColor colorOf(const ThemeColor& c, double alpha)
{
    return QColor::fromRgbF(float(std::clamp(c.red, 0.0, 1.0)), float(std::clamp(c.green, 0.0, 1.0)),
                            float(std::clamp(c.blue, 0.0, 1.0)), float(std::clamp(alpha, 0.0, 1.0)));
}

// A stable seed, never zero: the same stars in every launch.
quint64 starSeed(const QString& id)
{
    quint64 h = 1469598103934665603ull;
    for (const char byte : id.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would give other stars on other platforms.
        h ^= quint8(byte);
        h *= 1099511628211ull;
    }
    // The generator in image() shifts and xors its state, so from zero it would yield zero
    // forever. Setting the lowest bit rules that out.
    return h | 1u;
}

// Without `followLinks` a symbolic link is judged as itself and is not regular, even if it points
// to a regular file. A path that cannot be examined counts as not regular.
bool isRegular(const QString& path, bool followLinks)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    const int r = followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    return r == 0 && S_ISREG(st.st_mode);
}

// Uses lstat, so a link whose target is gone still counts as existing and writePNG gets to remove
// it.
bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool writePNG(const QImage& image, const QString& path)
{
    // Whatever stands at the name (a link, a folder) is replaced, never
    // followed: the save would otherwise write through a link.
    if (exists(path) && !isRegular(path, false)) {
        // A link is simply removed, which leaves its target alone. Anything else that is not a
        // regular file goes to AppPaths::quarantineUnreadable, whose empty answer is taken as
        // failure.
        const QFileInfo info(path);
        if (info.isSymLink()) {
            if (!QFile::remove(path))
                return false;
        } else if (AppPaths::quarantineUnreadable(path).isEmpty()) {
            return false;
        }
    }
    // QSaveFile writes to a temporary file and puts it in place at commit. Each early return below
    // skips the commit, so an existing picture survives a failed save.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG"))
        return false;
    return file.commit();
}

// Whether `path` lies inside `dir`, by whole path components.
bool inside(const QString& path, const QString& dir)
{
    // The trailing slash makes the match end at a whole component: /a/Wallpapers2/x.png is not
    // inside /a/Wallpapers. Links are not resolved; the comparison is on the cleaned text alone.
    const QString d = QDir::cleanPath(dir) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(d);
}

QString uriOfRaw(const QString& raw)
{
    const QString path = DesktopPictureSource::pathOf(raw);
    return path.isEmpty() ? QString() : DesktopPictureSetter::fileURI(path);
}

// A recorded URI usable for restoring: a file URI of an existing regular file.
QString restorablePath(const QString& uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    // Only local files qualify, so a host other than localhost is refused. Links are followed
    // below, because the user's own picture may well be one.
    if (!url.isValid() || url.scheme() != u"file" || !(url.host().isEmpty() || url.host() == u"localhost"))
        return {};
    const QString path = url.toLocalFile();
    return isRegular(path, true) ? path : QString();
}

void storePrevious(const QMap<QString, QString>& map)
{
    Preferences& p = Preferences::standard();
    // An empty record is removed rather than stored as an empty map, so the key exists only while
    // there is something to restore.
    if (map.isEmpty()) {
        p.remove(previousKey);
    } else {
        QVariantMap out;
        for (auto it = map.begin(); it != map.end(); ++it)
            out.insert(it.key(), it.value());
        p.setValue(previousKey, out);
    }
}

// Replaces this screen's entry and keeps those of the other screens. Must run before the new
// picture is set, while `raw` still names the old one.
void rememberPrevious(const Target& target, const QString& raw)
{
    const QString uri = uriOfRaw(raw);
    if (uri.isEmpty())
        return;
    // One of ours on the screen: the user's own picture stays recorded.
    if (inside(QUrl(uri).toLocalFile(), folder()))
        return;
    QMap<QString, QString> map = previous();
    map.insert(target.id, uri);
    storePrevious(map);
}

// The user's copy in the Pictures folder is refreshed only when it exists,
// through a temporary file so that a failed copy loses nothing.
void refreshPicturesCopy(const QString& file)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return;
    const QString copy = QDir(pictures).filePath(picturesCopyName);
    // Links are not followed, so a link of that name in the Pictures folder is left as it is.
    if (!isRegular(copy, false))
        return;
    QFile source(file);
    QSaveFile target(copy);
    if (source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly)) {
        target.write(source.readAll());
        target.commit();
    }
}

QString currentRaw(const DesktopPictureSource& source, const Target& target)
{
    const auto picture = source.picture({target.connector.isEmpty() ? QStringLiteral("main") : target.connector,
                                         target.pixels, LiquidWallpaper::systemIsDark()},
                                        {}, QDateTime::currentDateTime());
    return picture ? picture->raw : QString();
}

// Call after the desktop picture has changed; what is cached about the old one is dropped here.
void published()
{
    LiquidWallpaper::shared().invalidate();
    DesktopWallpaper::dropCaches();
}

} // namespace

QString cacheKey(const Wallpaper& wallpaper, QSizeF pixels)
{
    // Sides are cut to whole numbers, giving for instance id|1920x1080. Non-finite sides become 0,
    // since converting them to an integer is undefined; image() refuses such sizes anyway.
    const auto whole = [](double v) { return std::isfinite(v) ? QString::number(qint64(std::trunc(v))) : QStringLiteral("0"); };
    return wallpaper.id + QLatin1Char('|') + whole(pixels.width()) + QLatin1Char('x') + whole(pixels.height());
}

int imagesDrawn()
{
    return g_drawn.load();
}

// Returns nothing for non-finite sizes, sides that round to 0 or exceed kMaxSide, a recipe without
// sky colours, or a failed allocation. The size is checked before the conversion to int below.
std::optional<QImage> image(const Wallpaper& wallpaper, QSizeF pixels)
{
    if (!std::isfinite(pixels.width()) || !std::isfinite(pixels.height()))
        return std::nullopt;
    const double w = std::round(pixels.width());
    const double h = std::round(pixels.height());
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || wallpaper.sky.isEmpty())
        return std::nullopt;
    QImage out(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return std::nullopt;
    ++g_drawn;
    // A new QImage holds uninitialised memory. The black base also makes the result opaque where
    // sky colours are translucent.
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    QLinearGradient sky(0, 0, 0, h);
    const qsizetype n = wallpaper.sky.size();
    // Colours are spread evenly from top to bottom: three of them sit at 0, 0.5 and 1. A single
    // colour goes to 0, which avoids dividing by n - 1 = 0.
    for (qsizetype i = 0; i < n; ++i)
        sky.setColorAt(n == 1 ? 0 : double(i) / double(n - 1), colorOf(wallpaper.sky[i], wallpaper.sky[i].opacity));
    p.fillRect(QRectF(0, 0, w, h), sky);

    const double longer = std::max(w, h);
    for (const Wallpaper::Glow& glow : wallpaper.glows) {
        const double radius = glow.radius * longer;
        // Written as a negation so that a NaN radius is skipped along with zero and negative ones.
        if (!(radius > 0))
            continue;
        QRadialGradient g(QPointF(glow.x * w, glow.y * h), radius);
        g.setColorAt(0, colorOf(glow.color, glow.opacity));
        // The outer stop keeps the glow's colour at alpha 0. A gradient continues its last stop
        // beyond the radius, so filling the whole picture leaves the area outside the glow
        // unchanged.
        g.setColorAt(1, colorOf(glow.color, 0));
        p.fillRect(QRectF(0, 0, w, h), g);
    }

    if (wallpaper.stars > 0) {
        quint64 s = starSeed(wallpaper.id);
        // A xorshift generator on `s`; each call advances it and returns a value from 0 to 0.99999
        // in steps of 0.00001.
        const auto step = [&s] {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            return double(s % 100000) / 100000.0;
        };
        for (int i = 0; i < wallpaper.stars; ++i) {
            // The four draws happen in this order for each star. Adding, removing or swapping one
            // changes the whole sky of existing wallpapers. Positions are fractions of the size,
            // so the pattern is the same at each resolution.
            const double fx = step(), fy = step(), fr = step(), fa = step();
            // Star size follows the longer side: at 2000 pixels the radius runs from 0.6 to just
            // under 2, at 4000 from 1.2 to just under 4.
            const double r = (longer / 2000) * (0.6 + 1.4 * fr);
            p.setBrush(QColor::fromRgbF(1, 1, 1, float(0.18 + 0.35 * fa)));
            // The recipe measures from the bottom edge.
            p.drawEllipse(QRectF(fx * w, h - fy * h - 2 * r, 2 * r, 2 * r));
        }
    }
    // Painting has to end before `out` is moved into the result, as the painter would otherwise
    // outlive the image it draws on.
    p.end();
    return out;
}

std::optional<QImage> cachedImage(const Wallpaper& wallpaper, QSizeF pixels)
{
    static QMutex lock;
    static QHash<QString, QImage> cache;
    static QStringList order; // least recently used first
    const QString key = cacheKey(wallpaper, pixels);
    // Held while drawing as well, so two threads asking for the same picture draw it once. The
    // price is that a request for another picture waits too.
    QMutexLocker hold(&lock);
    if (const auto it = cache.constFind(key); it != cache.constEnd()) {
        // A hit moves the key to the end, which makes the front of `order` the next to go.
        order.removeOne(key);
        order.append(key);
        return *it;
    }
    auto made = image(wallpaper, pixels);
    // A failure is not remembered; the next call tries to draw again.
    if (!made)
        return std::nullopt;
    cache.insert(key, *made);
    order.append(key);
    // `order` and `cache` hold the same keys, so dropping the front key from both keeps them in
    // step. `made` is still valid if its own entry goes, because QImage shares its data by
    // reference count.
    while (order.size() > maxCachedImages)
        cache.remove(order.takeFirst());
    return made;
}

QString screenID(const QScreen* screen)
{
    if (!screen)
        return QStringLiteral("main");
    const QString made = (screen->manufacturer() + QLatin1Char(' ') + screen->model() + QLatin1Char(' ')
                          + screen->serialNumber()).simplified();
    // Without a serial number two monitors of the same model would get the same id and share one
    // record entry, so the connector name is used instead.
    if (!made.isEmpty() && !screen->serialNumber().isEmpty())
        return made;
    return screen->name().isEmpty() ? QStringLiteral("main") : screen->name();
}

QList<Target> screens()
{
    QList<Target> out;
    QList<QScreen*> list = QGuiApplication::screens();
    // The primary screen first: GNOME-like desktops take its picture for all.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && list.removeOne(primary))
        list.prepend(primary);
    for (QScreen* screen : list) {
        const double s = screen->devicePixelRatio();
        // Qt reports geometry in device-independent units: 1536x864 at a ratio of 1.25 becomes
        // 1920x1080 pixels.
        const QSize pixels(int(std::trunc(screen->geometry().width() * s)), int(std::trunc(screen->geometry().height() * s)));
        out.append({screenID(screen), screen->name(), pixels});
    }
    return out;
}

// Besides being where the PNG files go, this folder is how rememberPrevious recognises the app's
// own pictures. Files written elsewhere would be recorded as the user's.
QString folder()
{
    return QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("Wallpapers"));
}

std::optional<QString> renderedFile(const Wallpaper& wallpaper, QSize pixels)
{
    const QString dir = folder();
    const QString path = QDir(dir).filePath(QStringLiteral("%1-%2x%3.png").arg(wallpaper.id).arg(pixels.width()).arg(pixels.height()));
    // Reuse goes by id and size in the name; the content is not compared with the recipe. An empty
    // file or a link does not count and is drawn afresh.
    if (isRegular(path, false) && QFileInfo(path).size() > 0)
        return path;
    const auto drawn = image(wallpaper, QSizeF(pixels));
    if (!drawn) {
        qCWarning(lcWallpaperRenderer).noquote() << "wallpaper: could not draw" << wallpaper.id;
        return std::nullopt;
    }
    if (!QDir().mkpath(dir) || !writePNG(*drawn, path)) {
        qCWarning(lcWallpaperRenderer).noquote() << "wallpaper: could not write" << wallpaper.id;
        return std::nullopt;
    }
    return path;
}

int applyEverywhere(const Wallpaper& wallpaper, const QList<Target>& targets, const DesktopPictureSetter& setter,
                    QString* problem)
{
    if (!setter.canSet()) {
        // Setting nothing is a way to obtain the setter's own explanation of why it cannot set.
        if (problem)
            *problem = setter.set({}).problem;
        return 0;
    }
    if (targets.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("there is no screen");
        return 0;
    }
    const DesktopPictureSource source(setter.desktopName());
    QList<DesktopPictureSetter::Screen> screens;
    QList<Target> kept;
    for (const Target& target : targets) {
        // One picture on every screen: drawn at the first (primary) screen's size.
        const QSize pixels = setter.oneForAll() ? targets.first().pixels : target.pixels;
        // A screen whose picture cannot be made is left out and the others go on. With one picture
        // for all, later rounds normally find the file written by the first.
        const auto file = renderedFile(wallpaper, pixels);
        if (!file)
            continue;
        // Recorded before the setter runs, since afterwards the desktop would report the new
        // picture. The entry stays even if setting then fails.
        rememberPrevious(target, currentRaw(source, target));
        screens.append({target.connector, *file});
        kept.append(target);
    }
    if (screens.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("the picture could not be drawn or written");
        return 0;
    }
    refreshPicturesCopy(screens.first().path);
    const auto result = setter.set(screens);
    // One changed screen is enough to count as applied. `problem` is filled only when none
    // changed, so callers should go by the returned count.
    if (result.count > 0) {
        Preferences::standard().setValue(activeKey, wallpaper.id);
        Preferences::standard().sync();
        qCInfo(lcWallpaperRenderer).noquote() << "wallpaper:" << wallpaper.id << "on" << result.count << "screen(s)";
        published();
    } else if (problem) {
        *problem = result.problem;
    }
    return result.count;
}

int applyEverywhere(const Wallpaper& wallpaper, QString* problem)
{
    return applyEverywhere(wallpaper, screens(), DesktopPictureSetter(), problem);
}

QMap<QString, QString> previous()
{
    QMap<QString, QString> out;
    const QVariant stored = Preferences::standard().object(previousKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return out;
    const QVariantMap map = stored.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // The record is taken whole or not at all: one entry that is not a string or not a file
        // URI makes the result empty, and restoring is then not offered.
        if (it.value().typeId() != QMetaType::QString)
            return {};
        const QUrl url(it.value().toString(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != u"file")
            return {};
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

// Tells that a record exists, not that its files still do; restorePrevious may still return 0.
bool canRestorePrevious()
{
    return !previous().isEmpty();
}

int restorePrevious(const QList<Target>& targets, const DesktopPictureSetter& setter, QString* problem)
{
    QMap<QString, QString> record = previous();
    if (record.isEmpty())
        return 0;
    // The fallback for a screen without its own entry: the smallest id's picture.
    const QString fallback = record.first();
    QList<DesktopPictureSetter::Screen> screens;
    QStringList restoredIDs;
    for (const Target& target : targets) {
        const QString uri = record.value(target.id, fallback);
        const QString path = restorablePath(uri);
        // The recorded file may have been moved or deleted since; that screen is skipped and its
        // entry kept.
        if (path.isEmpty())
            continue;
        screens.append({target.connector, path});
        restoredIDs << target.id;
    }
    int count = 0;
    if (!screens.isEmpty()) {
        const auto result = setter.set(screens);
        count = result.count;
        if (count == 0 && problem)
            *problem = result.problem;
    }
    // If nothing was set, the record and the active id stay untouched, so the restore can be tried
    // again. With entries for A and B and screens A and C connected, both get A's picture; A's
    // entry is then removed and B's stays.
    if (count > 0) {
        // Entries of screens that could not be restored stay for a later try.
        for (const QString& id : restoredIDs)
            record.remove(id);
        storePrevious(record);
        Preferences::standard().remove(activeKey);
        Preferences::standard().sync();
        published();
    }
    qCInfo(lcWallpaperRenderer).noquote() << "wallpaper: restored the previous picture on" << count << "screen(s)";
    return count;
}

int restorePrevious(QString* problem)
{
    return restorePrevious(screens(), DesktopPictureSetter(), problem);
}

// Draws directly through image(), leaving the cache and folder() alone. A wallpaper that fails is
// skipped, so the result may be less than the number of wallpapers; files of the same name are
// replaced.
int writeAll(const QString& folderPath, QSizeF pixels)
{
    if (folderPath.isEmpty() || !QDir().mkpath(folderPath))
        return 0;
    int written = 0;
    for (const Wallpaper& wallpaper : Wallpaper::all()) {
        const auto drawn = image(wallpaper, pixels);
        if (drawn && writePNG(*drawn, QDir(folderPath).filePath(wallpaper.id + QStringLiteral(".png"))))
            ++written;
    }
    return written;
}

} // namespace qv::WallpaperRenderer
