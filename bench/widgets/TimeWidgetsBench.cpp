#include "host/ViewEnvironment.h"
#include "time/TickCoordinator.h"
#include "widgets/worldclock/WorldClockSettingsView.h"
#include "widgets/worldclock/WorldClockView.h"
#include "widgets/yearprogress/YearProgressView.h"

#include <QImage>
#include <QRegion>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

ViewEnvironment timeWidgetEnvironment(TickCoordinator* ticker)
{
    ViewEnvironment env;
    env.animationPace = AnimationPace::efficient(); // hands redrawn at the clock's ticks
    env.tickerReference = ticker;
    return env;
}

// The grand world clock's minute: the twelve cities' texts and layout built
// again, and the whole tile painted at 2x.
void BM_GrandWorldClockMinute(benchmark::State& state)
{
    TickCoordinator ticker;
    const ViewEnvironment env = timeWidgetEnvironment(&ticker);
    WorldClockView view(WidgetSize::grand, env);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.setEnvironment(env);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// One second of the grand world clock: only the twelve dials repainted.
void BM_GrandWorldClockSecond(benchmark::State& state)
{
    TickCoordinator ticker;
    WorldClockView view(WidgetSize::grand, timeWidgetEnvironment(&ticker));
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    QRegion dials;
    for (const QRectF& r : view.dialRects())
        dials += r.toAlignedRect().adjusted(-2, -2, 2, 2);
    for (auto _ : state) {
        ticker.fire();
        view.render(&img, QPoint(), dials);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["dials"] = double(view.dialRects().size());
}

// The settings search for one keystroke over the whole zone catalogue.
void BM_WorldClockMatchesPerKeystroke(benchmark::State& state)
{
    const QStringList listed{QStringLiteral("Asia/Tokyo")};
    for (auto _ : state)
        benchmark::DoNotOptimize(WorldClockSettingsView::matches(QStringLiteral("new"), listed));
}

// The large year progress tile's four rows laid out and painted at 2x.
void BM_YearProgressAllSpansPaint(benchmark::State& state)
{
    TickCoordinator ticker;
    const ViewEnvironment env = timeWidgetEnvironment(&ticker);
    YearProgressView view(WidgetSize::large, env);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.setEnvironment(env);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_GrandWorldClockMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrandWorldClockSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldClockMatchesPerKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearProgressAllSpansPaint)->Unit(benchmark::kMillisecond);
