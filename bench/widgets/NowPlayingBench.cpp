#include "host/ViewEnvironment.h"
#include "time/PacedTimelineView.h"
#include "widgets/nowplaying/NowPlayingView.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A tile of the demo, playing, on a live surface at the smooth pace.
std::unique_ptr<NowPlayingView> playingTile(WidgetSize size, QSize content)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    WidgetInstance instance;
    instance.kind = QStringLiteral("nowplaying");
    instance.size = size;
    instance.settings = WidgetSettings{{QStringLiteral("mode"), QStringLiteral("manual")}};
    env.widgetInstance = instance;
    auto view = std::make_unique<NowPlayingView>(size, env);
    view->resize(content);
    view->show();
    view->togglePlay();
    return view;
}

// One frame of the glow and the equalizer: what the timeline repaints, the cover and the bars, at 2x.
void BM_PlayingLargeTileGlowFrame(benchmark::State& state)
{
    auto view = playingTile(WidgetSize::large, QSize(184, 184));
    const QRect art = view->partFrame(QStringLiteral("art"))->toAlignedRect().adjusted(-9, -9, 9, 12);
    const QRect eq = view->partFrame(QStringLiteral("eq"))->toAlignedRect().adjusted(-1, -1, 1, 1);
    QImage img(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view->render(&img, art.topLeft(), QRegion(art));
        view->render(&img, eq.topLeft(), QRegion(eq));
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["glow_fps"] = 1.0 / view->glowTimeline()->interval();
}

// The whole playing tile drawn at once (a tick that changes the track), at 2x.
void BM_PlayingLargeTileWhole(benchmark::State& state)
{
    auto view = playingTile(WidgetSize::large, QSize(184, 184));
    QImage img(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view->render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// One frame of a scrolling title (the demo's second track is wider than the large tile's box), at 2x.
void BM_PlayingLargeTileTitleFrame(benchmark::State& state)
{
    auto view = playingTile(WidgetSize::large, QSize(184, 184));
    view->skipNext();
    if (!view->scrolls(QStringLiteral("title"))) {
        state.SkipWithError("the title fits its box");
        return;
    }
    const QRect title = view->partFrame(QStringLiteral("title"))->toAlignedRect();
    QImage img(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view->render(&img, title.topLeft(), QRegion(title));
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["title_fps"] = 1.0 / view->marqueeTimeline()->interval();
}

// A paused tile and one under Reduce Motion run no timer.
void BM_PausedTileTimers(benchmark::State& state)
{
    auto view = playingTile(WidgetSize::large, QSize(184, 184));
    view->togglePlay();
    for (auto _ : state)
        benchmark::DoNotOptimize(view->glowRunning());
    state.counters["glow_paused"] = view->glowTimeline() && view->glowTimeline()->paused() ? 1 : 0;
    state.counters["marquee_running"] = view->marqueeRunning() ? 1 : 0;
}

} // namespace

BENCHMARK(BM_PlayingLargeTileGlowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingLargeTileWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingLargeTileTitleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PausedTileTimers);
