/*
 * Finds the picture each screen's desktop shows and turns it into an image plus a transform from
 * screen points to image pixels. backdrop() is the way in: it answers from the entry kept for the
 * screen, or else finds the picture, picks the file, decodes it and lays it out. The first call
 * also starts the watching. Timers, folder events and system signals then lead to
 * checkForChange(), which compares the present keys with the last ones and, on a difference, drops
 * the kept images and announces a new revision.
 */
#include "liquid/LiquidWallpaper.h"

#include "liquid/DynamicFrames.h"
#include "liquid/FilmStills.h"
#include "platform/DesktopPictureSource.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/PortalColorScheme.h"
#include "platform/SleepWatcher.h"
#include "settings/Preferences.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace qv {

// Warnings and above show by default, so the qCInfo() lines below need a logging rule that turns
// them on.
Q_LOGGING_CATEGORY(lcWallpaper, "quorvane.liquid.wallpaper", QtWarningMsg)

namespace {

const QString kChosenFile = QStringLiteral("quorvane.desktopPicture.file");
const QString kChosenPlacement = QStringLiteral("quorvane.desktopPicture.placement");
const QString kChosenColor = QStringLiteral("quorvane.desktopPicture.color");

// Reads the preferences anew on each call, so a changed choice shows up in the next lookup and the
// next check.
DesktopPictureSource::Chosen chosenPicture()
{
    Preferences& p = Preferences::standard();
    return {p.stringValue(kChosenFile), p.stringValue(kChosenPlacement), p.stringValue(kChosenColor)};
}

// Converts the screen's size from points to pixels, rounding to the nearest: 1536 points at a
// ratio of 1.25 are 1920 pixels.
QSize devicePixels(const QScreen* screen)
{
    const double s = screen->devicePixelRatio();
    return QSize(int(std::lround(screen->geometry().width() * s)), int(std::lround(screen->geometry().height() * s)));
}

// The result need not start at 0,0: a screen to the left of the primary one gives it a negative
// left edge.
QRectF unionOfScreens()
{
    QRectF all;
    for (const QScreen* s : QGuiApplication::screens())
        all = all.united(QRectF(s->geometry()));
    return all;
}

QString sizeText(QSizeF s)
{
    return QString::number(s.width()) + QLatin1Char('x') + QString::number(s.height());
}

} // namespace

// Made on first use and never deleted, so the reference holds until the process ends.
LiquidWallpaper& LiquidWallpaper::shared()
{
    static LiquidWallpaper* instance = new LiquidWallpaper;
    return *instance;
}

LiquidWallpaper::LiquidWallpaper()
{
    m_poll.setInterval(pollMs);
    m_poll.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_poll, &QTimer::timeout, this, [this] { checkForChange(true); });
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { checkForChange(true); });
    // Each event restarts the single-shot timer, so a burst of file changes leads to one check,
    // debounceMs after the last of them.
    const auto restart = [this] { m_debounce.start(); };
    connect(&m_folders, &platform::FileWatch::directoryChanged, this, restart);
    connect(&m_folders, &platform::FileWatch::fileChanged, this, restart);
    // A still cut from the desktop's film: every tile asks again and finds it.
    connect(&FilmStills::shared(), &FilmStills::ready, this, [this] { invalidate(); });
}

// Both maps are emptied before the signal goes out, so a listener that calls backdrop() straight
// from it gets a freshly made picture.
void LiquidWallpaper::invalidate()
{
    m_cache.clear();
    m_current.clear();
    ++m_revision;
    emit revisionChanged(m_revision);
}

QString LiquidWallpaper::screenID(const QScreen* screen)
{
    const QString name = screen ? screen->name() : QString();
    return name.isEmpty() ? QStringLiteral("main") : name;
}

bool LiquidWallpaper::systemIsDark()
{
    // In the portal's setting 0 means no preference, which leaves the answer to the GNOME setting,
    // as does a missing value. 1 is dark; other values count as light.
    if (const auto scheme = platform::PortalColorScheme::shared().scheme(); scheme && *scheme != 0)
        return *scheme == 1;
    return DesktopPictureSource::gnomePrefersDark();
}

std::optional<DesktopPicture> LiquidWallpaper::pictureFor(const QScreen* screen, const QDateTime& now)
{
    if (!screen)
        return std::nullopt;
    const DesktopPictureSource source;
    const bool dark = systemIsDark();
    const auto chosen = chosenPicture();
    auto picture = source.picture({screenID(screen), devicePixels(screen), dark}, chosen, now);
    // A picture that follows the day takes its light or dark version from the
    // sun, not from the system's appearance.
    if (picture && DynamicFrames::mode(picture->style) == DynamicFrames::Mode::dynamic) {
        // An altitude of -0.9 is night and -0.5 is still day. The source is asked a second time
        // only when this disagrees with the system's appearance.
        const bool night = DynamicFrames::approximateSun(now, QTimeZone::systemTimeZone()).altitude < -0.833;
        if (night != dark) {
            auto again = source.picture({screenID(screen), devicePixels(screen), night}, chosen, now);
            // The second answer replaces the first only if it has the same style; otherwise the
            // first one stands.
            if (again && again->style == picture->style)
                picture = again;
        }
    }
    return picture;
}

namespace {

// A film as the desktop's picture: its still, once cut.
QString filmStill(const QString& path)
{
    if (!DesktopPictureSource::isRegularFile(path) || !DesktopPictureSource::isFilm(path))
        return {};
    return FilmStills::shared().stillFor(path);
}

} // namespace

// Gives the path of the image file to decode, or an empty string when there is none. Without a
// timetable that is the picture's own file, or the still of a film. With one, the frame is chosen
// by style, appearance and time, so the answer can change with `now` alone.
QString LiquidWallpaper::fileShown(const DesktopPicture& picture, const QDateTime& now)
{
    if (picture.byTime.isEmpty())
        return picture.file.isEmpty() ? filmStill(DesktopPictureSource::pathOf(picture.raw)) : picture.file;
    DynamicFrames frames;
    for (const auto& [time, index] : picture.byTime)
        frames.byTime.append({time, index});
    const int i = DynamicFrames::frameIndex(frames, int(picture.frames.size()), picture.frame, picture.style,
                                            systemIsDark(), now, QTimeZone::systemTimeZone());
    // value() yields an empty string for an index outside the list, where operator[] would assert.
    const QString file = picture.frames.value(i);
    if (!DesktopPictureSource::isRegularFile(file))
        return {};
    return DesktopPictureSource::isFilm(file) ? filmStill(file) : file;
}

// Builds a text that changes when the picture shown on this screen does. `screen` must not be
// null. The screen's ID has to stay the first part, followed by a bar, because backdrop() finds a
// screen's old entries by that prefix.
QString LiquidWallpaper::key(const QScreen* screen, const DesktopPicture& picture, const QDateTime& now) const
{
    const QString file = fileShown(picture, now);
    const QFileInfo info(file);
    // The modification time gives a new key to a file that was overwritten under the same name.
    const QString mtime = info.exists() ? QString::number(info.lastModified().toMSecsSinceEpoch()) : QStringLiteral("0");
    QString frame = QStringLiteral("one");
    // A file that is not itself in the list, such as a film's still, gives -1 from indexOf() and
    // is counted as frame 0.
    if (picture.frames.size() > 1)
        frame = QString::number(std::max<qsizetype>(0, picture.frames.indexOf(file)));
    return QStringList{screenID(screen), file, mtime, sizeText(screen->geometry().size()),
                       systemIsDark() ? QStringLiteral("true") : QStringLiteral("false"), frame,
                       placementName(picture.placement) + picture.color.name() + QLatin1Char('/') + picture.stamp,
                       QString::number(screen->devicePixelRatio())}
        .join(QLatin1Char('|'));
}

// Reads an image with its longer side reduced to at most `longest` pixels, and reports through
// `original` the full size as seen upright. Returns a null image for films, for anything but
// regular files, and when the size or the pixels cannot be read.
QImage LiquidWallpaper::decode(const QString& path, int longest, QSize* original)
{
    if (!DesktopPictureSource::isRegularFile(path) || DesktopPictureSource::isFilm(path))
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // size() is the stored size, before the orientation is applied. The Rotate90 bit is set in all
    // transformations that swap the sides, so a stored 4000x3000 photo turned by 90 degrees
    // reports 3000x4000.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (original)
        *original = turned ? size.transposed() : size;
    // Scaling happens before the turn, so the stored size is the right one here. A 6000x4000
    // picture with `longest` 3000 is read as 3000x2000; expandedTo() keeps a very thin picture
    // from reaching a side of 0.
    if (std::max(size.width(), size.height()) > longest)
        reader.setScaledSize(size.scaled(longest, longest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    // Formats that cannot decode scaled (PNG) are read whole first: allow that
    // up to a bound, whatever limit another part of the process left behind
    // (the limit is process-wide).
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(maxWholeDecodeMiB);
    QImage image = reader.read();
    // Restored before the null test, so that a failed read puts the old limit back as well.
    QImageReader::setAllocationLimit(previousLimit);
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Works in screen points from the top-left corner. sx and sy are points per pixel of the original,
// ox and oy the place of the picture's corner. A picture that covers the screen is returned as
// decoded, with a transform that does the placing; otherwise a canvas of the screen is painted
// with the fill colour and the picture on it.
LiquidWallpaper::Layout LiquidWallpaper::laidOut(const QImage& decoded, QSize original, PicturePlacement placement,
                                                 const QColor& fill, QSizeF screen, double scale, QRectF area)
{
    const double w = original.width(), h = original.height();
    const double W = std::max(1.0, w), H = std::max(1.0, h);
    const double Fw = screen.width(), Fh = screen.height();
    const double k = std::max(scale, 1.0);
    double sx = 1, sy = 1, ox = 0, oy = 0;
    switch (placement) {
    case PicturePlacement::centre:
    case PicturePlacement::tile:
        // One picture pixel per device pixel: at scale 2, a picture 1000 pixels wide takes 500
        // points.
        sx = sy = 1 / k;
        break;
    case PicturePlacement::stretch:
        sx = Fw / W;
        sy = Fh / H;
        break;
    case PicturePlacement::fill:
        // The larger ratio leaves no gap: 3000x2000 on 1920x1080 has ratios 0.64 and 0.54, so it
        // becomes 1920x1280 and oy is -100.
        sx = sy = std::max(Fw / W, Fh / H);
        break;
    case PicturePlacement::fit:
        // The smaller ratio shows the whole picture: the same example at 0.54 becomes 1620x1080,
        // with ox 150 and bars at the sides.
        sx = sy = std::min(Fw / W, Fh / H);
        break;
    case PicturePlacement::span: {
        // `area` holds this screen's offset within all screens, but the size of all of them
        // together. Without it the single screen is used.
        const QSizeF all = area.isValid() ? area.size() : screen;
        sx = sy = std::max(all.width() / W, all.height() / H);
        break;
    }
    }
    if (placement == PicturePlacement::span && area.isValid()) {
        // Centres the picture over all screens, then shifts it by this screen's offset. With a
        // 3840x1080 picture over two 1920x1080 screens side by side, the right one gets ox -1920.
        // Tiles take neither branch and start at 0,0.
        ox = (area.width() - W * sx) / 2 - area.x();
        oy = (area.height() - H * sy) / 2 - area.y();
    } else if (placement != PicturePlacement::tile) {
        ox = (Fw - W * sx) / 2;
        oy = (Fh - H * sy) / 2;
    }
    // Picture pixels of the decoded image per pixel of the original.
    const double rx = decoded.width() / W, ry = decoded.height() / H;
    // Half a point of slack on each side keeps rounding from forcing a canvas where the picture in
    // effect fills the screen.
    const bool covers = ox <= 0.5 && oy <= 0.5 && Fw - 0.5 <= sx * w + ox && Fh - 0.5 <= sy * h + oy;
    // Maps a screen point to a decoded pixel, x to (x - ox) * rx / sx. In the fill example, read
    // at full size, the screen's top edge falls on row 100 / 0.64 = 156.25.
    const QTransform plain(rx / sx, 0, 0, ry / sy, -ox * rx / sx, -oy * ry / sy);
    if (covers)
        return {decoded, plain};

    const double m = std::max(Fw, Fh);
    // Canvas pixels per point: the screen's scale, lowered where the longer side would otherwise
    // exceed maxDecode.
    const double G = m > 1 ? std::min(k, maxDecode / m) : std::min(k, double(maxDecode));
    const QSize canvasSize(int(std::lround(Fw * G)), int(std::lround(Fh * G)));
    // Without a usable canvas the picture is still returned, just without the fill colour around
    // it.
    if (canvasSize.width() < 1 || canvasSize.height() < 1)
        return {decoded, plain};
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {decoded, plain};
    canvas.fill(fill.isValid() ? fill.toRgb() : QColor(Qt::black));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(ox * G, oy * G, sx * w * G, sy * h * G);
    if (placement == PicturePlacement::tile) {
        // The brush repeats its image pixel for pixel, so the piece must first be brought to its
        // size on the canvas. Sides of at least 1 keep scaled() from returning a null image.
        const QImage piece = decoded.scaled(std::max(1, int(std::lround(target.width()))),
                                            std::max(1, int(std::lround(target.height()))),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.fillRect(canvas.rect(), QBrush(piece));
    } else {
        p.drawImage(target, decoded);
    }
    p.end();
    // The placing is already painted into the canvas, so only the scale is left for the transform.
    return {canvas, QTransform::fromScale(G, G)};
}

// Returns nothing when there is no screen, no picture or no readable file. Such failures are not
// stored, so the next call tries again.
std::optional<LiquidWallpaper::Backdrop> LiquidWallpaper::backdrop(QScreen* screen, bool pollForChanges)
{
    startWatching(pollForChanges);
    if (!screen)
        return std::nullopt;
    const QString id = screenID(screen);
    // This answer touches neither settings nor files, and stays the same until invalidate()
    // empties the map.
    if (const auto it = m_current.constFind(id); it != m_current.constEnd())
        return *it;
    const QDateTime now = QDateTime::currentDateTime();
    const auto picture = pictureFor(screen, now);
    if (!picture)
        return std::nullopt;
    const QString file = fileShown(*picture, now);
    if (file.isEmpty())
        return std::nullopt;
    const QString k = key(screen, *picture, now);
    if (const auto it = m_cache.constFind(k); it != m_cache.constEnd())
        return *it;

    const QRectF everything = unionOfScreens();
    const bool span = picture->placement == PicturePlacement::span;
    // A spanning picture is shared by all screens, so its resolution has to suit their whole width
    // and height, not one screen's.
    const QSizeF points = span ? everything.size() : QSizeF(screen->geometry().size());
    // A longer side of 2560 points at a ratio of 2 asks for 5120 pixels, then held between
    // minDecode and maxDecode.
    const int longest = std::clamp(int(std::floor(screen->devicePixelRatio())) * int(std::ceil(std::max(points.width(), points.height()))),
                                   minDecode, maxDecode);
    QSize original;
    // Counts attempts, including those that fail.
    ++m_decodes;
    const QImage decoded = decode(file, longest, &original);
    if (decoded.isNull()) {
        qCInfo(lcWallpaper) << "wallpaper of screen" << id << "not readable as an image; liquid glass draws without a backdrop";
        return std::nullopt;
    }
    // Moves the screen's place so that it counts from the corner of all screens: with screens at x
    // -1920 and 0, the second one is at 1920.
    const QRectF area = span ? QRectF(screen->geometry()).translated(-everything.topLeft()) : QRectF();
    const QRectF spanArea = span ? QRectF(area.topLeft(), everything.size()) : QRectF();
    const Layout layout = laidOut(decoded, original, picture->placement, picture->color,
                                  screen->geometry().size(), screen->devicePixelRatio(), spanArea);
    const Backdrop made{layout.image, layout.transform, k};
    // Drops this screen's older pictures, so that each screen keeps one. The bar in the prefix
    // stops DP-1 from matching the keys of DP-10.
    for (auto it = m_cache.begin(); it != m_cache.end();)
        it = it.key().startsWith(id + QLatin1Char('|')) ? m_cache.erase(it) : std::next(it);
    m_cache.insert(k, made);
    m_current.insert(id, made);
    return made;
}

// Takes a snapshot for checkForChange() to compare. A screen without a picture has no entry, so a
// picture that comes or goes also counts as a change, and "store" catches a new choice in the
// preferences even when no screen shows it.
QMap<QString, QString> LiquidWallpaper::checkMap()
{
    QMap<QString, QString> map;
    const auto chosen = chosenPicture();
    map.insert(QStringLiteral("store"), chosen.file + QLatin1Char('|') + chosen.placement + QLatin1Char('|') + chosen.color);
    const QDateTime now = QDateTime::currentDateTime();
    for (QScreen* screen : QGuiApplication::screens()) {
        const auto picture = pictureFor(screen, now);
        if (picture && !fileShown(*picture, now).isEmpty())
            map.insert(screenID(screen), key(screen, *picture, now));
    }
    return map;
}

void LiquidWallpaper::checkForChange(bool publish)
{
    const QMap<QString, QString> map = checkMap();
    if (map == m_lastSeen)
        return;
    QStringList ids = map.keys();
    ids.removeOne(QStringLiteral("store"));
    qCInfo(lcWallpaper) << "wallpaper change noticed (publish" << publish << "), screens with a picture:" << ids;
    // Remembered even when nothing is published, which lets the first check serve as the baseline.
    m_lastSeen = map;
    if (publish)
        invalidate();
}

// Can be called any number of times; the signals are connected once.
void LiquidWallpaper::startWatching(bool pollForChanges)
{
    // Stands before the early return, so a caller that wants polling gets it even if an earlier
    // one started the watching without.
    if (pollForChanges && !m_poll.isActive())
        m_poll.start();
    if (m_watching)
        return;
    m_watching = true;
    const auto recheck = [this] { checkForChange(true); };
    const auto watchScreen = [this, recheck](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, recheck);
        connect(s, &QScreen::physicalDotsPerInchChanged, this, recheck);
        connect(s, &QScreen::logicalDotsPerInchChanged, this, recheck);
    };
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // A screen plugged in later needs the same connections as those present at the start,
        // which the loop below covers.
        connect(app, &QGuiApplication::screenAdded, this, [watchScreen, recheck](QScreen* s) {
            watchScreen(s);
            recheck();
        });
        connect(app, &QGuiApplication::screenRemoved, this, recheck);
        for (QScreen* s : QGuiApplication::screens())
            watchScreen(s);
    }
    connect(&platform::PortalColorScheme::shared(), &platform::PortalColorScheme::changed, this, recheck);
    connect(&platform::SleepWatcher::shared(), &platform::SleepWatcher::didWake, this, recheck);
    connect(&platform::DesktopWindowSystem::current(), &platform::DesktopWindowSystem::currentDesktopChanged, this,
            recheck);
    for (const QString& folder : DesktopPictureSource().watchedFolders())
        if (QFileInfo(folder).isDir())
            m_folders.addPath(folder);
    // Records the present state without announcing it, so that the first backdrop() call does not
    // trigger a new revision.
    checkForChange(false);
}

// Describes in plain text, screen by screen, what the desktop reports and what the glass reads. It
// goes through pictureFor() and fileShown() as backdrop() does, so both choose the file by the
// same path.
QString LiquidWallpaper::probeReport()
{
    QStringList lines;
    const QDateTime now = QDateTime::currentDateTime();
    // Comes before systemIsDark() and the lookups, which depend on the colour scheme.
    platform::PortalColorScheme::shared().readNow();
    const bool dark = systemIsDark();
    for (QScreen* screen : QGuiApplication::screens()) {
        const auto picture = pictureFor(screen, now);
        lines << QStringLiteral("screen: ") + screenID(screen);
        QString reports = picture ? picture->raw : QStringLiteral("nothing");
        if (picture) {
            const QString path = DesktopPictureSource::pathOf(picture->raw);
            if (!path.isEmpty() && DesktopPictureSource::isRegularFile(path) && DesktopPictureSource::isFilm(path))
                reports += QStringLiteral("  (a film)");
        }
        lines << QStringLiteral("  desktop reports: ") + reports;
        lines << QStringLiteral("  source:        ") + (picture ? picture->source : QStringLiteral("none"));
        lines << QStringLiteral("  picked style:  ")
                     + (picture && !picture->style.isEmpty() ? picture->style : QStringLiteral("none (follows the system)"))
                     + QStringLiteral("   system is ") + (dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString file = picture ? fileShown(*picture, now) : QString();
        lines << QStringLiteral("  glass reads:   ")
                     + (file.isEmpty() ? QStringLiteral("no picture, the glass is drawn on its own") : file);
        // A file that is not empty implies a picture, so the dereference holds. The index counts
        // from 0: the first of 16 frames reads "0 of 16".
        if (!file.isEmpty() && picture->frames.size() > 1)
            lines << QStringLiteral("  frame:         %1 of %2").arg(picture->frames.indexOf(file)).arg(picture->frames.size());
        lines << QStringLiteral("  placement:     ")
                     + (picture ? placementName(picture->placement) + QStringLiteral(", fill colour ")
                                      + (picture->color.isValid() ? picture->color.name() : QStringLiteral("not given"))
                                : QStringLiteral("not given"));
        lines << QStringLiteral("  config entry:  ")
                     + (picture && !picture->entry.isEmpty() ? picture->entry : QStringLiteral("not read"));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace qv
