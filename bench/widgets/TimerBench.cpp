#include "host/ViewEnvironment.h"
#include "time/TickCoordinator.h"
#include "widgets/timer/TimerWidgetView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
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

// Frames drawn over ten clock ticks, with 50 ms of the event loop after each:
// an idle tile (0) keeps its timeline paused and draws none; a running one
// (1) draws at its pace, which shows the counter counts.
void BM_TimerFramesOverTenTicks(benchmark::State& state)
{
    TickCoordinator ticker;
    TimerWidgetView view(WidgetSize::large, timerEnvironment(&ticker));
    if (state.range(0))
        view.engine().setPreset(5);
    view.show();
    QCoreApplication::processEvents();
    const int before = view.framesDrawn();
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            ticker.fire();
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    state.counters["frames_over_10_ticks"] = double(view.framesDrawn() - before) / double(state.iterations());
}
BENCHMARK(BM_TimerFramesOverTenTicks)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
