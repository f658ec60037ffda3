#include "liquid/LiquidGlassParams.h"
#include "liquid/LiquidGlassRenderer.h"
#include "look/PreviewWallpaper.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <thread>

#include <sys/resource.h>

using namespace qv;

namespace {

// A 1920 x 1080 painted backdrop, made once.
const QImage& backdrop()
{
    static const QImage image = [] {
        QImage i(1920, 1080, QImage::Format_RGBA8888_Premultiplied);
        i.fill(Qt::transparent);
        QPainter p(&i);
        PreviewWallpaper::paint(p, QSizeF(1920, 1080));
        return i;
    }();
    return image;
}

LiquidGlassParams params(double w, double h, double scale, double frost)
{
    LiquidGlassParams p;
    p.size = QSizeF(w, h);
    p.scale = scale;
    p.frost = frost;
    return p;
}

long peakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Page faults, context switches (voluntary and not) and CPU time (user and
// system, every thread) of the whole process between construction and
// `report`, per iteration: what a render costs beyond its own thread's time.
class SystemCost {
public:
    SystemCost() { getrusage(RUSAGE_SELF, &m_start); }
    void report(benchmark::State& state) const
    {
        rusage end {};
        getrusage(RUSAGE_SELF, &end);
        const auto perRender = benchmark::Counter::kAvgIterations;
        state.counters["faults"] = benchmark::Counter(double(end.ru_minflt + end.ru_majflt - m_start.ru_minflt - m_start.ru_majflt), perRender);
        state.counters["switches"] = benchmark::Counter(
            double(end.ru_nvcsw + end.ru_nivcsw - m_start.ru_nvcsw - m_start.ru_nivcsw), perRender);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        state.counters["cpu_ms"] = benchmark::Counter(
            ms(end.ru_utime) + ms(end.ru_stime) - ms(m_start.ru_utime) - ms(m_start.ru_stime), perRender);
        state.counters["sys_ms"] = benchmark::Counter(ms(end.ru_stime) - ms(m_start.ru_stime), perRender);
    }

private:
    rusage m_start {};
};

// Args: width, height (points), scale, frost x 100. The source is the tile's
// rectangle on a 1920 x 1080 picture at 1 px per point, so scale 2 resamples.
// Rendered on as many threads as the desktop's runner gives it ("bands").
void BM_LiquidRender(benchmark::State& state)
{
    const double w = state.range(0), h = state.range(1), scale = state.range(2), frost = state.range(3) / 100.0;
    const QImage& picture = backdrop();
    const QRectF source(300, 200, w, h);
    const LiquidGlassParams p = params(w, h, scale, frost);
    const int bands = LiquidGlassRenderer::bandsFor(p);
    const SystemCost cost;
    for (auto _ : state)
        benchmark::DoNotOptimize(LiquidGlassRenderer::render(picture, source, p, std::nullopt, bands));
    cost.report(state);
    state.counters["peakRSS_MiB"] = double(peakRssKiB()) / 1024;
    state.counters["bands"] = bands;
}

// The same on one thread: the CPU a frame costs.
void BM_LiquidRenderOneThread(benchmark::State& state)
{
    const double w = state.range(0), h = state.range(1), scale = state.range(2), frost = state.range(3) / 100.0;
    const QImage& picture = backdrop();
    const QRectF source(300, 200, w, h);
    const SystemCost cost;
    for (auto _ : state)
        benchmark::DoNotOptimize(LiquidGlassRenderer::render(picture, source, params(w, h, scale, frost)));
    cost.report(state);
}

// The same source already at the output resolution (no resampling), as a
// desktop picture decoded at screen pixels gives.
void BM_LiquidRenderNative(benchmark::State& state)
{
    const double w = state.range(0), h = state.range(1), scale = state.range(2), frost = state.range(3) / 100.0;
    const QImage& picture = backdrop();
    const QRectF source(100, 100, w * scale, h * scale);
    for (auto _ : state)
        benchmark::DoNotOptimize(LiquidGlassRenderer::render(picture, source, params(w, h, scale, frost)));
}

void BM_LiquidRenderBare(benchmark::State& state)
{
    const double w = state.range(0), h = state.range(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(LiquidGlassRenderer::render({}, {}, params(w, h, 2, 1)));
}

// Two one-thread renders at once, as the gate allows under `splitPixels` (an
// extra-large render takes both places and two threads instead).
void BM_LiquidRenderTwoAtOnce(benchmark::State& state)
{
    const double w = state.range(0), h = state.range(1);
    const QImage& picture = backdrop();
    for (auto _ : state) {
        std::thread other([&] {
            benchmark::DoNotOptimize(LiquidGlassRenderer::render(picture, QRectF(900, 300, w * 2, h * 2), params(w, h, 2, 1)));
        });
        benchmark::DoNotOptimize(LiquidGlassRenderer::render(picture, QRectF(100, 100, w * 2, h * 2), params(w, h, 2, 1)));
        other.join();
    }
    state.counters["peakRSS_MiB"] = double(peakRssKiB()) / 1024;
}

// A desktop of liquid tiles of three sizes rendered in turn (one iteration is
// all three), as a look change or a new wallpaper renders them.
void BM_LiquidRenderThreeSizes(benchmark::State& state)
{
    const QImage& picture = backdrop();
    const LiquidGlassParams sizes[] = { params(96, 96, 2, 1), params(204, 204, 2, 1), params(420, 312, 2, 1) };
    const SystemCost cost;
    for (auto _ : state)
        for (const LiquidGlassParams& p : sizes)
            benchmark::DoNotOptimize(LiquidGlassRenderer::render(picture, QRectF(QPointF(300, 200), p.size), p, std::nullopt,
                                                                 LiquidGlassRenderer::bandsFor(p)));
    cost.report(state);
    state.counters["peakRSS_MiB"] = double(peakRssKiB()) / 1024;
}

} // namespace

BENCHMARK(BM_LiquidRender)->Args({ 96, 96, 2, 100 })->Args({ 204, 204, 2, 100 })->Args({ 420, 312, 2, 100 })
    ->Args({ 204, 204, 2, 0 })->Args({ 204, 204, 1, 100 })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LiquidRenderOneThread)->Args({ 420, 312, 2, 100 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiquidRenderThreeSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LiquidRenderNative)->Args({ 96, 96, 2, 100 })->Args({ 204, 204, 2, 100 })->Args({ 420, 312, 2, 100 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiquidRenderBare)->Args({ 204, 204 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiquidRenderTwoAtOnce)->Args({ 204, 204 })->Args({ 420, 312 })->Unit(benchmark::kMillisecond)->UseRealTime();
