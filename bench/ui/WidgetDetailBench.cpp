#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "ui/detail/WidgetDetailModel.h"
#include "ui/detail/WidgetPreviewStage.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A full desktop: 60 copies of the catalogue's kinds, each within its limit.
void fill(qv::GridStore& grid, int wanted)
{
    int added = 0;
    for (int round = 0; added < wanted && round < 6; ++round) {
        for (const auto& definition : qv::WidgetRegistry::catalog()) {
            if (added >= wanted)
                break;
            if (grid.addFree(definition->kind(), std::nullopt, std::nullopt, QPointF(40 + (added % 10) * 120, 900 - (added / 10) * 120)))
                ++added;
        }
    }
}

} // namespace

// Dragging the free-scale slider of a placed copy writes every step it
// passes: the copy's settings change and grid.json is saved each time.
static void BM_FreeScaleDragOn60Widgets(benchmark::State& state)
{
    QTemporaryDir folder;
    qv::GridStore grid(folder.filePath(QStringLiteral("grid.json")));
    fill(grid, 60);
    qv::WidgetDetailModel model(grid, grid.layout().instances.first().kind);
    for (auto _ : state) {
        for (int step = 0; step < 100; ++step)
            model.setScale(1.0 + (step % 31) * 0.05);
    }
    state.counters["widgets"] = double(grid.layout().instances.size());
    state.counters["step"] = benchmark::Counter(double(state.iterations()) * 100,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreeScaleDragOn60Widgets)->Unit(benchmark::kMillisecond);

// One frame of the page's stage showing a clock at its grand size on a 2×
// screen: the live tile painted through the fit factor over the wallpaper.
static void BM_StageRedrawGrandAt2x(benchmark::State& state)
{
    QTemporaryDir folder;
    qv::GridStore grid(folder.filePath(QStringLiteral("grid.json")));
    qv::ThemeStore theme(qv::ThemeStore::Illustration{}, qv::Theme::defaultTheme());
    qv::WidgetDetailModel model(grid, QStringLiteral("clock"));
    model.selectSize(qv::WidgetSize::grand);
    qv::ViewEnvironment base;
    base.themeStore = &theme;
    qv::WidgetPreviewStage stage(model, base, nullptr);
    stage.resize(920, stage.height());
    stage.refresh();
    QImage frame(stage.size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        stage.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["stageHeight"] = stage.height();
}
BENCHMARK(BM_StageRedrawGrandAt2x)->Unit(benchmark::kMillisecond);

// One frame of the Weather page's stage at rest on a 1x screen: a frame
// repaints the tile's rectangle alone, which the live tile is drawn into.
static void BM_StageFrameWeather(benchmark::State& state)
{
    QTemporaryDir folder;
    qv::GridStore grid(folder.filePath(QStringLiteral("grid.json")));
    qv::ThemeStore theme(qv::ThemeStore::Illustration{}, qv::Theme::defaultTheme());
    qv::WidgetDetailModel model(grid, QStringLiteral("weather"));
    qv::ViewEnvironment base;
    base.themeStore = &theme;
    qv::WidgetPreviewStage stage(model, base, nullptr);
    stage.resize(920, stage.height());
    stage.refresh();
    QImage frame(stage.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    stage.render(&frame);
    const QRegion tile(stage.tileRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    for (auto _ : state) {
        stage.render(&frame, tile.boundingRect().topLeft(), tile);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_StageFrameWeather)->Unit(benchmark::kMillisecond);
