#include "tools/PromoCaptures.h"
#include "tools/PromoScenes.h"
#include "tools/promo/AdScenes.h"
#include "tools/promo/LockShot.h"
#include "tools/promo/StoreShots.h"
#include "widgets/WidgetViews.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace qv;

namespace {

double storeShotPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One store shot at the default scale 1.6 (2560 × 1600 px): aim under 3 s.
void BM_StoreShot(benchmark::State& state, const char* kind)
{
    registerBuiltInWidgetViews();
    StoreShots::install();
    LockShot::install();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.png"));
    for (auto _ : state) {
        const CaptureResult r = QLatin1String(kind) == QLatin1String("lockshot")
            ? PromoCaptures::renderLockShot(path, QStringLiteral("en"), 1.6)
            : PromoCaptures::renderStoreShot(path, QString::fromLatin1(kind), QStringLiteral("en"), 1.6);
        if (!r.ok)
            state.SkipWithError("the shot was not written");
    }
    state.counters["peakMiB"] = storeShotPeakMiB();
}
BENCHMARK_CAPTURE(BM_StoreShot, themes, "themes")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_StoreShot, lockshot, "lockshot")->Unit(benchmark::kMillisecond)->Iterations(3);

// The live store shot at scale 1 (1600 × 1000 px) and 0.5, in the order
// 1, 0.5, 0.5, 1 (the second of a pair reads dearer): the half-size picture,
// drawn whole and resampled, aims to be no slower than the full one.
void BM_StoreShotScale(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    StoreShots::install();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.png"));
    const double scale = double(state.range(0)) / 100;
    for (auto _ : state)
        if (!PromoCaptures::renderStoreShot(path, QStringLiteral("live"), QStringLiteral("en"), scale).ok)
            state.SkipWithError("the shot was not written");
}
BENCHMARK(BM_StoreShotScale)
    ->ArgsProduct({{100}, {0}})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({100, 1})
    ->ArgNames({"percent", "round"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// An advertising picture at scale 2 (3200 × 1800 px): two boards of real tiles.
void BM_AdPicture(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    AdScenes::install();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    for (auto _ : state)
        if (!PromoCaptures::renderAd(path, state.range(0), std::nullopt, 2).ok)
            state.SkipWithError("the picture was not written");
    state.counters["peakMiB"] = storeShotPeakMiB();
}
BENCHMARK(BM_AdPicture)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
