#include "../BenchDesk.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "settings/AnimationPace.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/WidgetViews.h"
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

// A running large Timer hosted as on the desktop (its content shadow on), a
// second at a time: the program's clock a second later each iteration, a
// second of the event loop run. CPU time over every thread.
void BM_TimerRunningSecondOnDesk(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    QDateTime now(QDate(2026, 3, 16), QTime(10, 0, 30), Qt::UTC);
    SnapshotClock::setSystemSource([&now] { return now; });
    TickCoordinator ticker;
    ViewEnvironment env;
    env.tickerReference = &ticker;
    // Range 0: the balanced mode's desktop, the pointer away (a frame a
    // second); 1: the smooth pace, the pointer on the tile.
    env.animationPace = state.range(0) ? AnimationPace::smooth() : AnimationPace::paused();
    const auto host = bench::deskHost(WidgetInstance(QUuid::createUuid(), QStringLiteral("timer"), WidgetSize::large), env);
    auto* view = qobject_cast<TimerWidgetView*>(host->contentView());
    if (!view) {
        state.SkipWithError("no timer view");
        SnapshotClock::setSystemSource({});
        return;
    }
    view->engine().setPreset(5);
    if (!view->engine().running())
        view->engine().toggle();
    // Its frames come at its own pace (once a second at rest): a second of the event loop.
    const auto second = [&] {
        now = now.addSecs(1);
        ticker.fire();
        bench::runSecond();
    };
    for (int i = 0; i < 3; ++i)
        second();
    const int frames = view->framesDrawn();
    for (auto _ : state)
        second();
    state.counters["frames"] = double(view->framesDrawn() - frames) / double(state.iterations());
    SnapshotClock::setSystemSource({});
}
BENCHMARK(BM_TimerRunningSecondOnDesk)->Arg(0)->Arg(1)->Iterations(10)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace
