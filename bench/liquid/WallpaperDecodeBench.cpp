/*
 * Times picture decoding (a large JPEG and an SVG), change checks, a 4K wallpaper and a desktop
 * thumbnail, and reports memory or decode counts beside the times. The pictures are made on first
 * use in one temporary folder and then shared by the benchmarks. Those that need a chosen desktop
 * picture write it to the shared Preferences before their loop. Memory figures come from a
 * process-wide peak, so the order in which benchmarks run affects them.
 */
#include "liquid/DesktopWallpaper.h"
#include "liquid/LiquidWallpaper.h"
#include "liquid/WallpaperRenderer.h"
#include "settings/Preferences.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <sys/resource.h>

using namespace qv;

namespace {

// Made at the first call and removed at exit. The picture functions call it while their own static
// path is being initialised, so the folder is finished before the path and outlives it.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The peak of the whole process so far, in KiB on Linux. It can only rise, so a benchmark that
// needs less memory than an earlier one still reports the earlier peak.
long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The static runs the lambda once, so the slow painting and JPEG encoding are paid by the first
// caller. Callers fetch the path before their timed loop to keep that cost out of the result.
const QString& bigJpeg()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("big.jpg"));
        // Grey while made (24 MiB), so the peak shows the decode, not the
        // fixture: a whole decode would take 92 MiB.
        QImage image(6000, 4000, QImage::Format_Grayscale8);
        QPainter painter(&image);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(240, 240, 240));
        g.setColorAt(1, QColor(30, 30, 30));
        painter.fillRect(image.rect(), g);
        // The painter has to finish with the image before it is saved.
        painter.end();
        image.save(p, "JPEG", 85);
        return p;
    }();
    return path;
}

const QString& widescreenSvg()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("desktop.svg"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080' viewBox='0 0 1920 1080'>"
                         "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#0b2a4a'/>"
                         "<stop offset='1' stop-color='#3b7bbf'/></linearGradient></defs>"
                         "<rect width='1920' height='1080' fill='url(#g)'/>";
        // Adds 40 faint curves that overlap, so the drawing holds more than a plain gradient. The
        // first runs from y 500 to 450, and the last (i = 39) from 968 to 840, so both ends stay
        // inside the height of 1080.
        for (int i = 0; i < 40; ++i)
            svg += "<path d='M0 " + QByteArray::number(500 + i * 12) + " C 600 " + QByteArray::number(300 + i * 9)
                   + ", 1300 " + QByteArray::number(800 - i * 7) + ", 1920 " + QByteArray::number(450 + i * 10)
                   + "' stroke='white' stroke-opacity='0.08' fill='none' stroke-width='3'/>";
        // The closing tag is added only here. The file is closed, and so flushed, when f goes out
        // of scope at the return, before a caller can use the path.
        f.write(svg + "</svg>");
        return p;
    }();
    return path;
}

// A 6000 x 4000 JPEG for a 2560-px screen: decoded scaled, never whole.
void BM_DecodeLargeJpegForScreen(benchmark::State& state)
{
    const QString& path = bigJpeg();
    // Lives outside the loop so that the size of the last decode can be reported afterwards; the
    // width shows whether the picture was scaled down from 6000.
    QSize decoded;
    for (auto _ : state) {
        QSize original;
        const QImage image = LiquidWallpaper::decode(path, 2560, &original);
        decoded = image.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["decodedWidth"] = decoded.width();
    state.counters["peakRSS_MiB"] = double(peakKiB()) / 1024;
}

// A desktop SVG drawn at 2560 px.
void BM_DecodeSvgAt2560(benchmark::State& state)
{
    const QString& path = widescreenSvg();
    for (auto _ : state) {
        QSize original;
        const QImage image = LiquidWallpaper::decode(path, 2560, &original);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["peakRSS_MiB"] = double(peakKiB()) / 1024;
}

// Change checks with nothing changed, counting the decodes they caused.
void checkRepeatedly(benchmark::State& state)
{
    // The first check runs untimed and before the count is read, so a decode it causes is left out
    // of both the time and the counter. The counter is the total over all iterations, not a rate:
    // one decode in a thousand checks shows as 1.
    LiquidWallpaper& wallpaper = LiquidWallpaper::shared();
    wallpaper.checkForChange(false);
    const int before = wallpaper.decodeCount();
    for (auto _ : state)
        wallpaper.checkForChange(true);
    state.counters["decodes"] = wallpaper.decodeCount() - before;
}

// A change check with nothing changed: no decode.
void BM_UnchangedCheck(benchmark::State& state)
{
    qputenv("XDG_CONFIG_HOME", folder().filePath(QStringLiteral("config")).toUtf8());
    Preferences::resetStandard();
    Preferences::standard().setVolatileOverlay(true);
    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), bigJpeg());
    checkRepeatedly(state);
}

void useChosenPicture(const QString& path, bool sky)
{
    qputenv("XDG_CONFIG_HOME", folder().filePath(QStringLiteral("config")).toUtf8());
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

// A 400-pixel thumbnail of the 6000 x 4000 photo on the desktop, made afresh each time.
void BM_DesktopThumbnail400(benchmark::State& state)
{
    useChosenPicture(bigJpeg(), false);
    // Taken after useChosenPicture has made the JPEG, so the cost of making it is not counted.
    // Growth is measured against the earlier peak: if that was 300 MiB and the thumbnails reach
    // 250, it reads 0.
    const long before = peakKiB();
    for (auto _ : state) {
        DesktopWallpaper::dropCaches();
        const auto image = DesktopWallpaper::thumbnail(400);
        benchmark::DoNotOptimize(image->constBits());
    }
    state.counters["peakGrowth_MiB"] = double(peakKiB() - before) / 1024;
}

// A change check while the sky is behind the desktop: keys only, no decode.
void BM_SkyChangeCheck(benchmark::State& state)
{
    useChosenPicture(bigJpeg(), true);
    checkRepeatedly(state);
}

} // namespace

// Benchmarks run in the order they are registered unless told otherwise, so the JPEG decode reads
// its peak before the SVG and thumbnail benchmarks can raise it.
BENCHMARK(BM_DecodeLargeJpegForScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSvgAt2560)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WallpaperAt4K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopThumbnail400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkyChangeCheck)->Unit(benchmark::kMicrosecond);
