/*
 * Draws the lock-screen scenes off screen and writes each frame as a PNG. Both writers follow one
 * path: make the capture stores, take a demo set, drop the tiles the lock policy does not show,
 * find a unit centre for each tile, store the centres as tile settings and hand the tiles to a
 * LockScreenSurface. writeLock saves that surface directly, while writeLockMac renders it to an
 * image and sends it through inLaptop first. Centres are matched to tiles by id, so the list that
 * was arranged must also be the list that is placed.
 */
#include "tools/WhatsNewFilm.h"

#include "desktop/LockScreenSurface.h"
#include "look/Theme.h"
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "model/LockScreenPolicy.h"
#include "model/WidgetShowcase.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/whatsnew/LaptopFrame.h"

#include <QPainter>
#include <cmath>

namespace qv::SnapshotFilm {

namespace {

// A scene uses its size for the arrangement, the policy context, the surface design and the widget
// size alike. These have to agree, because the centres are fractions of that size.
const QSizeF kLockScreen(1440, 900);
const QSizeF kLaptopScreen(1512, 982);
// Room around the laptop: sides, top, bottom.
constexpr double kLaptopSide = 60, kLaptopTop = 50, kLaptopBottom = 90;

// The id is new on each call, so two calls of a demo-set function give tiles with different ids,
// and centres made for one set match nothing in the other. The column matters to the "lockweb"
// scene, where webLockCentres picks a side by it.
WidgetInstance demoInstance(const char* kind, WidgetSize size, int col = -1)
{
    const QString name = QString::fromLatin1(kind);
    return WidgetInstance(QUuid::createUuid(), name, size, 0, 0, col, -1, std::nullopt, std::nullopt,
                          WidgetShowcase::filmSettings(name));
}

// Includes the instance's own scale, so a rescaled tile takes up its real room in the columns.
QSizeF extent(const WidgetInstance& instance) { return nominalPoints(instance.size) * instance.scale(); }

LockScreenContext contextFor(const QSizeF& screen)
{
    return LockScreenContext::fromPreferences({QRectF(QPointF(), screen)}, &LockScreenContext::registryAllowedSizes);
}

// Shown instances, with "lockX"/"lockY" from their centres; one without a centre is left out.
QList<WidgetInstance> placed(const QList<WidgetInstance>& instances, const QHash<QUuid, QPointF>& centres)
{
    QList<WidgetInstance> out;
    // The loop variable is a copy, so the caller's instances keep their settings.
    for (WidgetInstance instance : instances) {
        const auto at = centres.constFind(instance.id);
        if (at == centres.constEnd())
            continue;
        // Four decimals are fine enough here: 214 / 1512 is stored as "0.1415", which reads back
        // as 213.95 points.
        instance.setSetting(LockScreenLayout::xKey, QString::asprintf("%.4f", at->x()));
        instance.setSetting(LockScreenLayout::yKey, QString::asprintf("%.4f", at->y()));
        out.append(instance);
    }
    return out;
}

// Runs before the arranging step, so a tile that is not shown reserves no room.
QList<WidgetInstance> shownOnLock(const QList<WidgetInstance>& instances)
{
    QList<WidgetInstance> kept;
    for (const WidgetInstance& i : instances)
        if (LockScreenPolicy::shows(i))
            kept.append(i);
    return kept;
}

// The environment keeps plain pointers to the theme store and the clock. The stores must therefore
// outlive the surface, which both writers ensure by declaring them first.
ViewEnvironment lockEnvironment(const CaptureStores& stores)
{
    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = stores.theme.get();
    environment.tickerReference = stores.clock.get();
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();
    environment.chrome = Theme::appChromeDark();
    environment.colorScheme = ColorScheme::dark;
    return environment;
}

LockScreenSurface::Config lockConfig(const QSizeF& design, double fps)
{
    LockScreenSurface::Config config;
    config.showsSystemUI = true;
    config.showsSystemRegions = false;
    config.showsBackdrop = true;
    config.dim = 0.16;
    config.usesAppWallpaper = true;
    config.design = design;
    config.wallpaperPixelCap = 3200;
    config.fps = fps;
    return config;
}

} // namespace

QList<WidgetInstance> lockDemoInstances()
{
    return {demoInstance("weather", WidgetSize::large),  demoInstance("system", WidgetSize::wideTall),
            demoInstance("network", WidgetSize::large),  demoInstance("battery", WidgetSize::wide),
            demoInstance("countdown", WidgetSize::wide), demoInstance("currency", WidgetSize::wide),
            demoInstance("timer", WidgetSize::small),    demoInstance("crypto", WidgetSize::small)};
}

QList<WidgetInstance> webLockInstances()
{
    return {demoInstance("weather", WidgetSize::large, 0), demoInstance("battery", WidgetSize::wide, 0),
            demoInstance("system", WidgetSize::wideTall, 1), demoInstance("countdown", WidgetSize::wide, 1)};
}

QHash<QUuid, QPointF> webLockCentres(const QList<WidgetInstance>& instances, const QSizeF& screen)
{
    QHash<QUuid, QPointF> centres;
    // Guards the divisions below. A screen without area gives an empty map, and placed then
    // returns no tiles.
    if (screen.width() <= 0 || screen.height() <= 0)
        return centres;
    // The next free top edge of each column, moved on separately, so tiles stack in list order
    // within their own side. A 300 × 200 tile in column 0 on a 1512 × 982 screen gets the centre
    // (214, 270), stored as about (0.1415, 0.2749), and the next one on the left starts at 170 +
    // 200 + 16 = 386.
    double left = 170, right = 170;
    for (const WidgetInstance& instance : instances) {
        const QSizeF e = extent(instance);
        const bool onLeft = instance.col == 0;
        double& top = onLeft ? left : right;
        const double x = onLeft ? 64 + e.width() / 2 : screen.width() - 64 - e.width() / 2;
        const double y = top + e.height() / 2;
        top += e.height() + 16;
        centres.insert(instance.id, QPointF(x / screen.width(), y / screen.height()));
    }
    return centres;
}

bool writeLock(const QString& path, const std::optional<QString>& themeID, double scale, QString* why)
{
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    const std::optional<CaptureStores> stores = CaptureStores::make(spec, why);
    if (!stores)
        return false;
    const QList<WidgetInstance> kept = shownOnLock(lockDemoInstances());
    const QList<WidgetInstance> list = placed(kept, LockScreenLayout::autoArrange(kept, kLockScreen, contextFor(kLockScreen)));
    LockScreenSurface surface(list, lockConfig(kLockScreen, 0), lockEnvironment(*stores), contextFor(kLockScreen));
    surface.setAttribute(Qt::WA_DontShowOnScreen);
    surface.resize(kLockScreen.toSize());
    return PictureWriter::writePNG(&surface, path, scale, true, why);
}

bool writeLockMac(const QString& path, const std::optional<QString>& themeID, double scale, double fps, bool forWeb, QString* why)
{
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    const std::optional<CaptureStores> stores = CaptureStores::make(spec, why);
    if (!stores)
        return false;
    const QList<WidgetInstance> kept = shownOnLock(forWeb ? webLockInstances() : lockDemoInstances());
    // Both branches work on the filtered list, whose ids the placed call below looks up again.
    const QHash<QUuid, QPointF> centres = forWeb ? webLockCentres(kept, kLaptopScreen)
                                                 : LockScreenLayout::autoArrange(kept, kLaptopScreen, contextFor(kLaptopScreen));
    ViewEnvironment environment = lockEnvironment(*stores);
    if (forWeb)
        environment.glassClearOverride = true;
    LockScreenSurface surface(placed(kept, centres), lockConfig(kLaptopScreen, fps), environment, contextFor(kLaptopScreen));
    surface.setAttribute(Qt::WA_DontShowOnScreen);
    surface.resize(kLaptopScreen.toSize());
    // A failed render has been given `why` already, so the null picture only needs to end the
    // call.
    const QImage screen = PictureWriter::render(&surface, scale, true, why);
    if (screen.isNull())
        return false;

    // The same scale must go to both steps, so that the screen's pixels match the canvas they are
    // drawn on. At scale 2 the 1512 × 982 screen is 3024 × 1964 pixels.
    const QImage picture = inLaptop(screen, scale);
    return PictureWriter::writeImage(picture, path, false, why);
}

QImage inLaptop(const QImage& screen, double scale)
{
    if (screen.isNull())
        return {};
    const LaptopFrame::Measures m = LaptopFrame::measures(kLaptopScreen);
    const QSizeF canvas(m.size.width() + 2 * kLaptopSide, m.size.height() + kLaptopTop + kLaptopBottom);
    // Rounded up, so a fractional canvas loses no edge: 1800.5 points at scale 1 become 1801
    // pixels.
    QImage picture(QSize(int(std::ceil(canvas.width() * scale)), int(std::ceil(canvas.height() * scale))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is returned. After the scaling,
        // coordinates are in points.
        QPainter p(&picture);
        p.scale(scale, scale);
        LaptopFrame::paint(p, QPointF(kLaptopSide, kLaptopTop), kLaptopScreen,
                           [&screen](QPainter& painter, const QRectF& rect) { painter.drawImage(rect, screen); });
    }
    return picture;
}

} // namespace qv::SnapshotFilm
