#include "widgets/system/SystemTileModel.h"
#include "widgets/system/SystemView.h"

#include "kit/Layout.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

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

} // namespace
