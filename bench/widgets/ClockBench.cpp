#include "host/ViewEnvironment.h"
#include "parts/SecondHandView.h"
#include "scene/MediaClock.h"
#include "settings/Formatters.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "parts/ClockDial.h"
#include "widgets/clock/ClockWidgetView.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

ViewEnvironment tileEnvironment(TickCoordinator* ticker, const WidgetSettings& settings, bool live)
{
    ViewEnvironment env;
    env.isLiveSurface = live;
    env.animationPace = AnimationPace::efficient();
    env.tickerReference = ticker;
    WidgetInstance i;
    i.kind = QStringLiteral("clock");
    i.settings = settings;
    env.widgetInstance = i;
    return env;
}

// One application-clock tick of a large tile at 2x: the new time, the body
// laid out again where a text changed, and what the tick asked to repaint
// painted, as the window's backing store would.
void tick(benchmark::State& state, const WidgetSettings& settings)
{
    TickCoordinator ticker;
    ClockWidgetView view(WidgetSize::large, tileEnvironment(&ticker, settings, false));
    view.show(); // a hidden tile defers its work until it is drawn
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    const int faces = ClockDial::faceRenders();
    const int formatters = Formatters::dateCacheSize();
    const int passes = view.layoutPasses();
    for (auto _ : state) {
        ticker.fire();
        if (!view.tickRegion().isEmpty())
            view.render(&img, QPoint(), view.tickRegion());
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["layouts_per_tick"] = double(view.layoutPasses() - passes) / double(state.iterations());
    state.counters["faces_drawn"] = ClockDial::faceRenders() - faces;
    state.counters["formatters_made"] = Formatters::dateCacheSize() - formatters;
}

void BM_LargeAnalogTick(benchmark::State& state) { tick(state, {}); }
void BM_LargeDigitalTick(benchmark::State& state) { tick(state, {{QStringLiteral("style"), QStringLiteral("digital")}}); }

// A sweeping second hand's frame on a live large tile at 2x: what the hand's
// view paints between ticks, while the tile itself stays untouched.
void BM_SecondHandFrame(benchmark::State& state)
{
    TickCoordinator ticker;
    ClockWidgetView view(WidgetSize::large, tileEnvironment(&ticker, {}, true));
    SecondHandView* hand = view.secondHand();
    if (!hand) {
        state.SkipWithError("no second hand");
        return;
    }
    const int passes = view.layoutPasses();
    QImage frame(hand->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        MediaClock::setOverride(t);
        hand->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    MediaClock::setOverride(std::nullopt);
    state.counters["tile_layouts"] = view.layoutPasses() - passes;
}

} // namespace

BENCHMARK(BM_LargeAnalogTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeDigitalTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondHandFrame)->Unit(benchmark::kMicrosecond);
