#include "host/TileContentShadow.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "look/ThemeStore.h"
#include "../BenchDesk.h"
#include "widgets/WidgetViews.h"
#include "time/Cadence.h"
#include "time/TickCoordinator.h"
#include "widgets/network/NetworkView.h"
#include "widgets/network/NetworkWidget.h"
#include "widgets/speedtest/SpeedTestView.h"
#include "widgets/speedtest/SpeedTestWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>
#include <cmath>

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

// A tick of the hosted tile, through to the window's repaint (measured apart
// from the warm-up's under callgrind's --toggle-collect).
void tickOnDesk(NetworkView& view, const NetSample& sample)
{
    view.tick(sample);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
[[gnu::noinline]] void warmNetworkSecond(NetworkView& view, const NetSample& sample) { tickOnDesk(view, sample); }
[[gnu::noinline]] void networkSecond(NetworkView& view, const NetSample& sample) { tickOnDesk(view, sample); }

// One second of a live Network tile (large unless named) hosted as on the desktop: a sample
// (a fixed pattern of traffic, so that every run draws the same, with
// range 1 a quiet network, with range 2 a few packets every fourth second,
// with range 3 steady traffic whose rates' texts stay, with range 4 the same
// receiving with nothing sent), the body
// laid out again, and the window's repaint through the content's shadow.
// The chart is full (60 pairs) before the measure starts. The seconds are
// half a second apart or more, as readings come.
void BM_NetworkSecondOnDesk(benchmark::State& state, WidgetSize size)
{
    registerBuiltInWidgetViews();
    Cadence cadence;
    TickCoordinator ticker(cadence);
    WidgetInstance instance;
    instance.id = QUuid::createUuid();
    instance.kind = NetworkWidget::kind;
    instance.size = size;
    ViewEnvironment env = kindEnvironment(NetworkWidget::kind, true, &ticker);
    const auto host = bench::deskHost(instance, env);
    QCoreApplication::processEvents();
    auto* view = qobject_cast<NetworkView*>(host->contentView());
    auto* shadow = view ? qobject_cast<TileContentShadow*>(view->graphicsEffect()) : nullptr;
    if (!view || !shadow) {
        state.SkipWithError("no hosted network view with a content shadow");
        return;
    }
    NetSample sample;
    sample.time = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    int step = 0;
    bool warm = true;
    const auto second = [&] {
        ++step;
        if (state.range(0) == 0) {
            sample.rx += quint64(40'000 + 30'000 * std::sin(step * 0.7) + 9'000 * (step % 7));
            sample.tx += quint64(6'000 + 4'000 * std::cos(step * 1.3));
        } else if (state.range(0) == 2 && step % 4 == 0) {
            sample.rx += quint64(300 + 40 * (step % 3)); // a few packets now and then
            sample.tx += 120;
        } else if (state.range(0) >= 3) {
            // Steady traffic: the rates' texts stay ("39 KB/s", "6 KB/s"), the chart moves.
            sample.rx += quint64(40'000 + (step * 2'654'435'761u >> 7) % 240); // not repeating
            if (state.range(0) == 3)
                sample.tx += quint64(6'000 + 30 * (step % 3));
        }
        sample.time = sample.time.addSecs(1);
        sample.monotonicMs += 1000;
        sample.each[QStringLiteral("eth0")] = {sample.rx, sample.tx};
        (warm ? warmNetworkSecond : networkSecond)(*view, sample);
    };
    // QV_BENCH_MORE_WARM=N warms up N more seconds: two runs' difference
    // under callgrind counts N seconds over every thread (the chart is painted
    // in the pool, which --toggle-collect does not follow).
    const int warmSeconds = NetworkWidget::historyLength + 1 + qEnvironmentVariableIntValue("QV_BENCH_MORE_WARM");
    for (int i = 0; i < warmSeconds; ++i)
        second();
    warm = false;
    QCoreApplication::processEvents();
    const int renders = shadow->renders(), parts = shadow->partRenders(), blurs = shadow->blurs();
    // Under callgrind (--instr-atstart=no) only the measured seconds count, every thread.
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        state.PauseTiming();
        QThread::msleep(510);
        state.ResumeTiming();
        second();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    // The window after the readings, to compare builds: QVN_NET_PNG=PREFIX writes PREFIX<size><range>.png.
    if (const QByteArray out = qgetenv("QVN_NET_PNG"); !out.isEmpty())
        host->grab().toImage().save(QString::fromLocal8Bit(out) + rawValue(size) + QString::number(state.range(0))
                                    + QStringLiteral(".png"));
    const double n = double(state.iterations());
    state.counters["whole_renders"] = (shadow->renders() - renders) / n;
    state.counters["part_renders"] = (shadow->partRenders() - parts) / n;
    state.counters["blurs"] = (shadow->blurs() - blurs) / n;
    state.counters["repainted_share"] = double(view->tickArea().width() * view->tickArea().height())
        / double(view->width() * view->height());
}
void BM_NetworkLargeSecondOnDesk(benchmark::State& state) { BM_NetworkSecondOnDesk(state, WidgetSize::large); }
BENCHMARK(BM_NetworkLargeSecondOnDesk)->DenseRange(0, 4)->Iterations(12)->Unit(benchmark::kMillisecond);
// The other sizes, with moving traffic.
BENCHMARK_CAPTURE(BM_NetworkSecondOnDesk, small, WidgetSize::small)->Arg(0)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetworkSecondOnDesk, wide, WidgetSize::wide)->Arg(0)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetworkSecondOnDesk, banner, WidgetSize::banner)->Arg(0)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetworkSecondOnDesk, huge, WidgetSize::huge)->Arg(0)->Iterations(12)->Unit(benchmark::kMillisecond);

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
