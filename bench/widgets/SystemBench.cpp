#include "widgets/system/SystemTileModel.h"
#include "widgets/system/SystemView.h"
#include "widgets/system/SystemWidget.h"

#include "../BenchDesk.h"
#include "host/TileContentShadow.h"
#include "kit/Layout.h"
#include "services/activity/ActivityService.h"
#include "services/system/SystemDataService.h"
#include "time/Cadence.h"
#include "widgets/WidgetViews.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cmath>

using namespace qv;

namespace {

ViewEnvironment systemPicture(WidgetSize size)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance i;
    i.kind = QStringLiteral("system");
    i.size = size;
    i.settings = WidgetSettings{};
    env.widgetInstance = i;
    return env;
}

// The grand tile with four full 40-point series (the demo history): one
// paint of the laid-out dashboard (aim < 4 ms).
void BM_SystemGrandPaint(benchmark::State& state)
{
    SystemView view(WidgetSize::grand, systemPicture(WidgetSize::grand));
    view.resize(698, 330);
    QImage image(698 * 2, 330 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        view.bodyLayout().paint(p);
    }
}
BENCHMARK(BM_SystemGrandPaint)->Unit(benchmark::kMillisecond);

// A new reading on the grand tile: the whole body laid out again.
void BM_SystemGrandRelayout(benchmark::State& state)
{
    SystemView view(WidgetSize::grand, systemPicture(WidgetSize::grand));
    view.resize(698, 330);
    const ViewEnvironment env = systemPicture(WidgetSize::grand);
    for (auto _ : state)
        view.setEnvironment(env);
}
BENCHMARK(BM_SystemGrandRelayout)->Unit(benchmark::kMillisecond);

// A clock delivery with no sample due: a few comparisons, no request.
void BM_SystemDeliveryNotDue(benchmark::State& state)
{
    ViewEnvironment env = systemPicture(WidgetSize::large);
    env.snapshotMode = false;
    env.isLiveSurface = env.fetchesLiveData = true;
    SystemTileModel model(WidgetSize::large, env);
    const SystemTileModel::Window visible{true, true, false, false};
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    const auto r = model.deliver(t0, visible);
    SystemSnapshot s;
    s.sampledAt = t0;
    model.accept(r->generation, SystemHistoryPoint(s, nullptr));
    const QDateTime soon = t0.addMSecs(500);
    int requests = 0;
    for (auto _ : state)
        requests += model.deliver(soon, visible).has_value();
    state.counters["requests"] = requests;
}
BENCHMARK(BM_SystemDeliveryNotDue);

// Deliveries 2 s apart to a covered tile for an hour: the seconds between
// samples (at least 9.75).
void BM_SystemCoveredInterval(benchmark::State& state)
{
    ViewEnvironment env = systemPicture(WidgetSize::large);
    env.snapshotMode = false;
    env.isLiveSurface = env.fetchesLiveData = true;
    const SystemTileModel::Window covered{true, true, false, true};
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    double secondsPerSample = 0;
    for (auto _ : state) {
        SystemTileModel model(WidgetSize::large, env);
        int samples = 0;
        for (int i = 0; i < 1800; ++i) {
            const QDateTime t = t0.addSecs(2 * i);
            if (const auto r = model.deliver(t, covered)) {
                ++samples;
                SystemSnapshot s;
                s.sampledAt = t;
                model.accept(r->generation, SystemHistoryPoint(s, nullptr));
            }
        }
        secondsPerSample = 3600.0 / samples;
    }
    state.counters["secondsPerSample"] = secondsPerSample;
}
BENCHMARK(BM_SystemCoveredInterval)->Unit(benchmark::kMicrosecond);

// One reading of a hosted tile on the desktop (frosted glass, its content's
// shadow), the readings made here as a quiet desktop's: the CPU a few per
// cent moving every time, the memory a little (its figure now and then), the
// GPU and disk staying. Per reading: the view takes it, the
// window repaints what it marked (and the shadow's ring around). Under
// callgrind (--instr-atstart=no) only the readings are counted, all threads.
// `swinging`: a busy machine's CPU instead, 5 to 35 per cent, its figure
// going from one digit to two and back and passing the memory's 25.
void BM_SystemHostedReading(benchmark::State& state, WidgetSize size, bool swinging = false)
{
    registerBuiltInWidgetViews();
    int step = 0;
    const auto reading = [&step](const QDateTime& at) {
        SystemSnapshot s;
        s.sampledAt = at;
        s.gpu = 0.5;
        s.ramUsed = (4.0 + 0.001 * step + 0.1 * double(step / 5 % 3)) * (1 << 30);
        s.ramTotal = 16.0 * (1 << 30);
        s.diskFree = 100.0 * (1 << 30);
        s.diskTotal = 500.0 * (1 << 30);
        return s;
    };
    SystemDataService data(reading);
    // The CPU figure is the process sample's, taken at the same moment.
    ActivityService activity([&step, swinging](const QDateTime& at) {
        ActivitySnapshot a;
        a.sampledAt = at;
        const double cpu = swinging ? 0.2 + 0.15 * std::sin(step * 0.9) : 0.04 + 0.015 * std::sin(step * 0.9);
        a.cores = {cpu - 0.01, cpu + 0.01};
        a.cpuInterval = 2.0;
        a.memTotal = 16e9;
        return a;
    });
    WidgetInstance instance;
    instance.id = QUuid::createUuid();
    instance.kind = SystemWidget::kind;
    instance.size = size;
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.reduceMotion = true; // as the counted desktop: the numbers show at once
    const auto host = bench::deskHost(instance, env);
    auto* view = qobject_cast<SystemView*>(host->contentView());
    auto* shadow = view ? qobject_cast<TileContentShadow*>(view->graphicsEffect()) : nullptr;
    if (!view || !shadow) {
        state.SkipWithError("no hosted System view with a content shadow");
        return;
    }
    QObject::disconnect(&Cadence::shared(), &Cadence::twoSeconds, view, nullptr);
    view->useServices(&data, &activity);
    QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const auto next = [&] {
        ++step;
        at = at.addSecs(2);
        view->deliver(at);
        QElapsedTimer waited;
        waited.start();
        while (view->model().snap().sampledAt != at && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        bench::settleEvents();
    };
    // A full history first, as a tile shown for a while has.
    for (int i = 0; i < 45; ++i)
        next();
    bench::countHostedReadings(state, *view, *shadow, [view] { return view->layouts(); }, next);
}
BENCHMARK_CAPTURE(BM_SystemHostedReading, large, WidgetSize::large)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SystemHostedReading, wideTall, WidgetSize::wideTall)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SystemHostedReading, huge, WidgetSize::huge)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SystemHostedReading, grand, WidgetSize::grand)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SystemHostedReading, largeSwinging, WidgetSize::large, true)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
