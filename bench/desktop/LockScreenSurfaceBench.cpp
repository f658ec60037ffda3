/*
 * Times a lock screen surface painting itself into an image at one and at two pixels per point.
 * The tiles, surface and image are built once, and each timed iteration opens a painter and
 * renders.
 */
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "desktop/LockScreenSurface.h"
#include "look/ThemeStore.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

using namespace qv;

namespace {

// A 1440×900 surface with 24 small tiles on a free grid, with backdrop and
// the imitated interface, painted into a picture at `scale` pixels per point.
void BM_LockSurfacePaint(benchmark::State& state)
{
    const double scale = double(state.range(0));
    ThemeStore theme(ThemeStore::Illustration{}, Theme::defaultTheme());
    LockScreenContext context;
    context.screens = {QRectF(0, 0, 1440, 900)};
    context.snapToGrid = false;
    context.keepSystemAreasClear = false;
    QList<WidgetInstance> tiles;
    for (int i = 0; i < 24; ++i) {
        WidgetInstance w(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small);
        // Positions are fractions of the screen kept as text, in three rows of eight: i = 10 gives
        // x 0.31 and y 0.5.
        w.setSetting(LockScreenLayout::xKey, QString::number(0.06 + (i % 8) * 0.125));
        w.setSetting(LockScreenLayout::yKey, QString::number(0.3 + (i / 8) * 0.2));
        tiles.append(w);
    }
    ViewEnvironment environment;
    environment.snapshotMode = true;
    // A plain pointer, so the theme store must outlive the surface; declaring it earlier ensures
    // that.
    environment.themeStore = &theme;
    LockScreenSurface::Config config;
    config.showsSystemUI = true;
    LockScreenSurface surface(tiles, config, environment, context);
    surface.resize(1440, 900);
    QImage image(int(1440 * scale), int(900 * scale), QImage::Format_RGB32);
    // At scale 2 the image has 2880 × 1800 pixels, yet the painter still works in 1440 × 900
    // points.
    image.setDevicePixelRatio(scale);
    for (auto _ : state) {
        QPainter painter(&image);
        surface.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    state.counters["tiles"] = double(surface.tiles().size());
}
BENCHMARK(BM_LockSurfacePaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
