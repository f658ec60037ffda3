#include "widgets/activity/ActivityView.h"
#include "widgets/activity/ActivityWidget.h"

#include "../BenchDesk.h"
#include "host/TileContentShadow.h"
#include "services/activity/ActivityService.h"
#include "widgets/WidgetViews.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QThread>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cmath>

using namespace qv;

namespace {

// A quiet desktop's reading of a fixed list of programs: twelve cores a few
// per cent busy, each moving a little every time; the memory growing by a
// megabyte a reading (its figure now and then); six programs whose shares
// move by a point or so, the first two trading places now and then, their
// memory standing. With `fewAtTimes`, every other reading finds only two
// programs busy, as a desktop near idle does: the list a row short. With
// `inTicks`, each core busy a few of its 200 ticks of the two seconds, as a
// near idle machine reads: the loads come back to values they had.
ActivitySnapshot quietReading(int step, const QDateTime& at, bool fewAtTimes = false, bool inTicks = false)
{
    ActivitySnapshot s;
    s.sampledAt = at;
    s.cpuInterval = 2.0;
    for (int c = 0; c < 12; ++c)
        s.cores << (inTicks ? double((step * 5 + c * 3) % 7 + 2 * (c % 3)) / 200
                            : std::clamp(0.08 + 0.05 * std::sin(step * 0.9 + c * 1.7) + 0.02 * (c % 3), 0.0, 1.0));
    s.memTotal = 32e9;
    s.memApp = 9.2e9 + 1e6 * step;
    s.memWired = 2.1e9;
    s.memCompressed = 0.3e9;
    static const char* const names[] = {"editor", "browser", "compositor", "terminal", "player", "shell"};
    for (int i = 0; i < 6; ++i) {
        const int at = (step / 4 % 2 && i < 2) ? 1 - i : i;
        const double cpu = 0.12 / (i + 1) + 0.01 * std::sin(step * 0.7 + i);
        s.byCPU << ActivityProcess{100 + at, QString::fromLatin1(names[at]), cpu, qint64(4e8 / (at + 1))};
    }
    if (fewAtTimes && step % 2)
        s.byCPU.resize(2);
    for (int i = 0; i < 6; ++i)
        s.byMemory << ActivityProcess{100 + i, QString::fromLatin1(names[i]), 0.01, qint64(2e9 / (i + 1))};
    return s;
}

} // namespace

// One reading of a hosted Activity tile on the desktop (frosted glass, its
// content's shadow), the readings those of a fixed list of programs on a
// quiet desktop (above). Per reading: the view takes it and the window
// repaints what it marked (and the shadow's ring around). Under callgrind
// (--instr-atstart=no) only the readings are counted, all threads.
void BM_ActivityHostedReading(benchmark::State& state, WidgetSize size, bool fewAtTimes = false, bool inTicks = false)
{
    registerBuiltInWidgetViews();
    int step = 0;
    ActivityService activity(
        [&step, fewAtTimes, inTicks](const QDateTime& at) { return quietReading(step, at, fewAtTimes, inTicks); });
    WidgetInstance instance;
    instance.id = QUuid::createUuid();
    instance.kind = ActivityWidget::kind;
    instance.size = size;
    instance.settings = WidgetSettings{};
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.reduceMotion = true; // as the counted desktop: the numbers show at once
    env.hardwareSamplingAllowed = false; // the bench's readings only
    env.animationPace = AnimationPace::smooth(); // each reading shows when it comes
    env.services.activity = &activity;
    const auto host = bench::deskHost(instance, env);
    auto* view = qobject_cast<ActivityView*>(host->contentView());
    auto* shadow = view ? qobject_cast<TileContentShadow*>(view->graphicsEffect()) : nullptr;
    if (!view || !shadow) {
        state.SkipWithError("no hosted Activity view with a content shadow");
        return;
    }
    QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const auto next = [&] {
        ++step;
        at = at.addSecs(2);
        activity.refreshIfStale(at);
        QElapsedTimer waited;
        waited.start();
        while (activity.isReading() && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        bench::settleEvents();
    };
    // A full history first, as a tile shown for a while has.
    for (int i = 0; i < 61; ++i)
        next();
    bench::countHostedReadings(state, *view, *shadow, [view] { return view->layouts(); }, next);
}
BENCHMARK_CAPTURE(BM_ActivityHostedReading, large, WidgetSize::large)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ActivityHostedReading, huge, WidgetSize::huge)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ActivityHostedReading, wideTall, WidgetSize::wideTall)->Iterations(20)->Unit(benchmark::kMillisecond);
// The busy desktop's large tile: its list a row short every other reading,
// each of them laid out and drawn whole.
BENCHMARK_CAPTURE(BM_ActivityHostedReading, largeRowsChanging, WidgetSize::large, true)->Iterations(20)->Unit(benchmark::kMillisecond);
// A near idle machine's large tile: each core's load whole ticks of a few.
BENCHMARK_CAPTURE(BM_ActivityHostedReading, largeInTicks, WidgetSize::large, false, true)->Iterations(20)->Unit(benchmark::kMillisecond);
