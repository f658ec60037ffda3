#include "time/MoonMath.h"

#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The next principal phase: at most 345 illuminations (aim under 0.5 ms); asked
// once a minute by a tile's detail page, never per frame.
void BM_MoonNextPhase(benchmark::State& state)
{
    QDateTime at(QDate(2026, 2, 20), QTime(0, 0), QTimeZone::utc());
    for (auto _ : state) {
        for (const MoonMath::Phase phase : MoonMath::allPhases())
            benchmark::DoNotOptimize(MoonMath::next(phase, at));
        at = at.addSecs(3600);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_MoonNextPhase)->Unit(benchmark::kMicrosecond);

// Moonrise and moonset of a local day: at most 26 positions (aim under 0.1 ms).
void BM_MoonTimes(benchmark::State& state)
{
    const QTimeZone berlin("Europe/Berlin");
    QDateTime at(QDate(2026, 3, 3), QTime(21, 0), berlin);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoonMath::times(at, 52.52, 13.405, berlin));
        at = at.addDays(1);
    }
}
BENCHMARK(BM_MoonTimes)->Unit(benchmark::kMicrosecond);

} // namespace
