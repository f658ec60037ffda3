/*
 * Times three wallpaper jobs: painting a built-in wallpaper at 4K, making a desktop thumbnail from
 * a large photo, and checking for a changed picture. The last two first go through
 * useChosenPicture, which points the process-wide environment and the shared Preferences at a
 * picture made once in a temporary folder. Those settings outlast the benchmark that made them, so
 * a benchmark that depends on them has to set them itself.
 */
#include "liquid/DesktopWallpaper.h"
#include "liquid/LiquidWallpaper.h"
#include "liquid/WallpaperRenderer.h"
#include "settings/Preferences.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <sys/resource.h>

using namespace qv;

namespace {

QTemporaryDir& wallpaperFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// On Linux ru_maxrss is in KiB and is the high-water mark of the whole process. It never falls, so
// a reading includes whatever ran earlier.
long wallpaperPeakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const QString& photo()
{
    static const QString path = [] {
        const QString p = wallpaperFolder().filePath(QStringLiteral("photo.jpg"));
        QImage image(6000, 4000, QImage::Format_Grayscale8);
        QPainter painter(&image);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(220, 220, 220));
        g.setColorAt(1, QColor(20, 20, 20));
        // QImage leaves new pixels uninitialised, so the fill has to cover the whole rectangle.
        painter.fillRect(image.rect(), g);
        painter.end();
        image.save(p, "JPEG", 85);
        return p;
    }();
    return path;
}

void useChosenPicture(const QString& path, bool sky)
{
    // Comes before the reset, so that whatever looks up the config folder from here on finds the
    // temporary one and not the user's.
    qputenv("XDG_CONFIG_HOME", wallpaperFolder().filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "none");
    Preferences::resetStandard();
    Preferences::standard().setVolatileOverlay(true);
    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), path);
    Preferences::standard().setValue(QStringLiteral("quorvane.livebg.enabled"), sky);
}

// Midnight at 3840 x 2160: the sky, two glows and 160 stars.
void BM_WallpaperAt4K(benchmark::State& state)
{
    for (auto _ : state) {
        const auto image = WallpaperRenderer::image(Wallpaper::midnight(), QSizeF(3840, 2160));
        benchmark::DoNotOptimize(image->constBits());
    }
}

// A 400-pixel thumbnail of a 6000 x 4000 photo on the desktop, made afresh each time.
void BM_DesktopThumbnail400(benchmark::State& state)
{
    useChosenPicture(photo(), false);
    for (auto _ : state) {
        DesktopWallpaper::dropCaches();
        const auto image = DesktopWallpaper::thumbnail(400);
        benchmark::DoNotOptimize(image->constBits());
    }
    state.counters["peakRSS_MiB"] = double(wallpaperPeakKiB()) / 1024;
}

// A change check while the sky is behind the desktop: keys only, no decode.
void BM_SkyChangeCheck(benchmark::State& state)
{
    useChosenPicture(photo(), true);
    LiquidWallpaper& wallpaper = LiquidWallpaper::shared();
    wallpaper.checkForChange(false);
    // Read after the untimed first check, so a decode made by that check is not counted. If the
    // count is 1 here and still 1 after the loop, the counter shows 0.
    const int before = wallpaper.decodeCount();
    for (auto _ : state)
        wallpaper.checkForChange(true);
    state.counters["decodes"] = wallpaper.decodeCount() - before;
}

} // namespace

BENCHMARK(BM_WallpaperAt4K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopThumbnail400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkyChangeCheck)->Unit(benchmark::kMicrosecond);
