#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "time/Cadence.h"
#include "time/TickCoordinator.h"
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/pomodoro/PomodoroView.h"
#include "widgets/stopwatch/StopwatchView.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// One lap with `state.range(0)` laps already in the book: reload, parse the
// book, add the lap, store it and save grid.json.
void BM_StopwatchAddLap(benchmark::State& state)
{
    QTemporaryDir dir;
    GridStore store(dir.path() + QStringLiteral("/grid.json"));
    const QUuid id = store.addFree(QStringLiteral("stopwatch"), WidgetSize::small)->id;
    StopwatchLapBook book;
    for (qint64 i = 1; i <= state.range(0); ++i)
        book.addLap(i, double(i), double(i - 1));
    store.updateInstance(id, [&](WidgetInstance& w) {
        WidgetSettings s;
        book.store(s);
        w.settings = s;
    });
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    ViewEnvironment env;
    env.widgetInstance = *store.layout().find(id);
    env.gridStore = &store;
    StopwatchEngine engine(env, true, [&] { return now; });
    engine.restore();
    engine.toggle();
    for (auto _ : state) {
        now = now.addMSecs(1500);
        engine.addLap();
    }
}
BENCHMARK(BM_StopwatchAddLap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A running large tile painted at 2x, as each frame of its timeline does.
void BM_StopwatchRunningFrame(benchmark::State& state)
{
    ViewEnvironment env;
    WidgetInstance instance(QUuid::createUuid(), QStringLiteral("stopwatch"), WidgetSize::large);
    instance.settings = WidgetSettings{{QStringLiteral("swAnchor"), QStringLiteral("1800000000.0")},
                                       {QStringLiteral("swLaps"), QStringLiteral("20.5,41.25")}};
    env.widgetInstance = instance;
    StopwatchView view(WidgetSize::large, env);
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        view.render(&p);
    }
}
BENCHMARK(BM_StopwatchRunningFrame)->Unit(benchmark::kMillisecond);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A stopped tile on screen, under a running application clock as on the
// desktop, for as long as ten ticks of its running timeline take: counter
// "paints" is the repaints it made meanwhile (0 expected).
template<typename View>
void stoppedTilePaints(benchmark::State& state, const QString& kind, double tickSeconds)
{
    Cadence cadence;
    TickCoordinator ticker(cadence);
    ticker.setActive(true);
    ViewEnvironment env;
    env.tickerReference = &ticker;
    env.isLiveSurface = true;
    WidgetInstance instance(QUuid::createUuid(), kind, WidgetSize::wide);
    instance.settings = WidgetSettings{};
    env.widgetInstance = instance;
    for (auto _ : state) {
        View view(WidgetSize::wide, env);
        view.show();
        const auto wait = [](int ms) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        };
        wait(100); // the first exposure
        PaintCounter counter;
        view.installEventFilter(&counter);
        wait(int(10 * tickSeconds * 1000));
        state.counters["paints"] = counter.paints;
    }
}

void BM_StoppedStopwatchTenTicks(benchmark::State& state)
{
    stoppedTilePaints<StopwatchView>(state, QStringLiteral("stopwatch"), 1.0 / 30);
}
BENCHMARK(BM_StoppedStopwatchTenTicks)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StoppedPomodoroTenTicks(benchmark::State& state)
{
    stoppedTilePaints<PomodoroView>(state, QStringLiteral("pomodoro"), 1.0);
}
BENCHMARK(BM_StoppedPomodoroTenTicks)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
