// The Look page's figures.
// - The live strip repainted while preview motion is held (a live scroll or
//   resize of the settings window): each repaint draws three tiles and
//   renders no new wallpaper picture (counter "wallpaperRenders", aim 0).
// - Match my wallpaper on a 4K desktop picture, read and sampled off the main
//   thread: the aim is under 150 ms.
#include "host/WidgetWallpaper.h"
#include "liquid/WallpaperPalette.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "ui/appearance/GlassPreviewStrip.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

static void BM_StripRepaintWhileHeld(benchmark::State& state)
{
    qv::ThemeStore store(qv::ThemeStore::Illustration{}, qv::Theme::defaultTheme());
    qv::GlassLooks::apply(store, qv::GlassLook::liquid);
    qv::ViewEnvironment env;
    env.themeStore = &store;
    env.snapshotMode = true;
    qv::GlassPreviewStrip strip(env, false);
    strip.resize(700, 148);
    strip.setHeld(true);
    QImage target(1400, 296, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    const int before = qv::WidgetWallpaper::renderedCount();
    int width = 700;
    for (auto _ : state) {
        strip.resize(width = width == 700 ? 690 : 700, 148); // a live resize
        strip.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["wallpaperRenders"] = qv::WidgetWallpaper::renderedCount() - before;
}
BENCHMARK(BM_StripRepaintWhileHeld)->Unit(benchmark::kMillisecond);

static void BM_WallpaperTheme4K(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("desk.jpg"));
    QImage picture(3840, 2160, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient g(0, 0, 3840, 2160);
    g.setColorAt(0, QColor(20, 40, 120));
    g.setColorAt(0.6, QColor(200, 90, 40));
    g.setColorAt(1, QColor(240, 220, 200));
    p.fillRect(picture.rect(), g);
    p.end();
    picture.save(file, "JPG", 90);
    const QString png = dir.filePath(QStringLiteral("desk.png"));
    if (state.range(0) == 1)
        picture.save(png);
    const QString path = state.range(0) == 1 ? png : file;
    for (auto _ : state) {
        const auto result = qv::WallpaperPalette::fromFile(path);
        benchmark::DoNotOptimize(result.theme);
    }
    state.SetLabel(state.range(0) == 1 ? "PNG" : "JPEG");
}
BENCHMARK(BM_WallpaperTheme4K)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
