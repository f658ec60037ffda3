#include "host/ViewEnvironment.h"
#include "time/TickCoordinator.h"
#include "widgets/timer/TimerWidgetView.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

ViewEnvironment timerEnvironment(TickCoordinator* ticker)
{
    ViewEnvironment env;
    env.tickerReference = ticker;
    WidgetInstance i;
    i.kind = QStringLiteral("timer");
    env.widgetInstance = i;
    return env;
}

// One frame of a running large tile at 2x.
void BM_TimerRunningFrame(benchmark::State& state)
{
    TickCoordinator ticker;
    TimerWidgetView view(WidgetSize::large, timerEnvironment(&ticker));
    view.engine().setPreset(5);
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_TimerRunningFrame)->Unit(benchmark::kMillisecond);

// An idle tile over ten clock ticks: its timeline stays paused, so nothing is drawn.
void BM_TimerIdleTicks(benchmark::State& state)
{
    TickCoordinator ticker;
    TimerWidgetView view(WidgetSize::large, timerEnvironment(&ticker));
    view.show();
    const int before = view.framesDrawn();
    double paused = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            ticker.fire();
        paused += view.pacedTimeline()->paused() ? 1 : 0;
    }
    state.counters["frames_drawn_over_10_ticks"] =
        double(view.framesDrawn() - before) / double(state.iterations());
    state.counters["timeline_paused"] = paused / double(state.iterations());
}
BENCHMARK(BM_TimerIdleTicks);

} // namespace
