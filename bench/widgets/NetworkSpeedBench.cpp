#include "host/ViewEnvironment.h"
#include "time/Cadence.h"
#include "time/TickCoordinator.h"
#include "widgets/network/NetworkView.h"
#include "widgets/network/NetworkWidget.h"
#include "widgets/speedtest/SpeedTestView.h"
#include "widgets/speedtest/SpeedTestWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

ViewEnvironment kindEnvironment(const QString& kind, bool live, TickCoordinator* ticker = nullptr)
{
    ViewEnvironment env;
    env.snapshotMode = !live;
    env.fetchesLiveData = live;
    env.tickerReference = ticker;
    WidgetInstance i;
    i.kind = kind;
    i.settings = WidgetSettings{};
    env.widgetInstance = i;
    return env;
}

// One clock tick of a live wide Network tile: the shared sample, the rates,
// the body laid out again and the changed area painted at 2x.
void BM_NetworkTick(benchmark::State& state)
{
    Cadence cadence;
    TickCoordinator ticker(cadence);
    NetworkView view(WidgetSize::wide, kindEnvironment(NetworkWidget::kind, true, &ticker));
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        ticker.fire();
        view.render(&img, view.tickArea().topLeft(), QRegion(view.tickArea()));
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["repainted_share"] = double(view.tickArea().width() * view.tickArea().height())
        / double(view.width() * view.height());
}
BENCHMARK(BM_NetworkTick)->Unit(benchmark::kMillisecond);

// The 60-pair chart of a large tile, painted alone.
void BM_NetworkChartPaint(benchmark::State& state)
{
    NetworkView view(WidgetSize::large, kindEnvironment(NetworkWidget::kind, false));
    const QRect chart = view.bodyLayout().frame(QStringLiteral("chart"))->toAlignedRect();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.render(&img, chart.topLeft(), QRegion(chart));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_NetworkChartPaint)->Unit(benchmark::kMillisecond);

// The dial of a large Speed Test tile during the example's download, painted alone.
void BM_SpeedDialPaint(benchmark::State& state)
{
    SpeedTestView view(WidgetSize::large, kindEnvironment(SpeedTestWidget::kind, false));
    view.press();
    const QRect dial = view.dialRect().toAlignedRect();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.render(&img, dial.topLeft(), QRegion(dial));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_SpeedDialPaint)->Unit(benchmark::kMillisecond);

// Dial paints a second of a shown tile: while the example runs, and at rest.
void BM_SpeedDialPaintsPerSecond(benchmark::State& state)
{
    const bool running = state.range(0) != 0;
    for (auto _ : state) {
        ViewEnvironment env = kindEnvironment(SpeedTestWidget::kind, false);
        env.snapshotMode = false;
        SpeedTestView view(WidgetSize::large, env);
        view.show();
        if (running)
            view.press();
        const int before = view.dialPaints();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        state.counters["dial_paints_per_s"] = (view.dialPaints() - before) / (clock.elapsed() / 1000.0);
    }
}
BENCHMARK(BM_SpeedDialPaintsPerSecond)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
