// The text comparison's costs: two 4,000-line texts that need more than 2,500
// line edits end in the fallback (aim < 0.5 s, the search's trace < 26 MB);
// the same texts with 100 scattered changed lines (aim < 50 ms); and how soon
// a comparison that is cancelled while it searches gives up (aim: within one
// round of the search).
#include "services/textdiff/TextDiff.h"

#include <QStringList>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>
#include <thread>

using namespace qv;

namespace {

QString numbered(int from, int to, int step)
{
    QStringList lines;
    for (int i = from; i != to; i += step)
        lines << QStringLiteral("Line %1 of the long text, with some words on it").arg(i);
    return lines.join(QLatin1Char('\n'));
}

long maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_TextDiffFallbackOver2500Edits(benchmark::State& state)
{
    // Every line on both sides, in the opposite order: about 8,000 edits.
    const QString a = numbered(0, 4000, 1), b = numbered(3999, -1, -1);
    const long before = maxRssKb();
    int lines = 0;
    for (auto _ : state) {
        const auto outcome = TextDiff::compare(a, b);
        lines = outcome ? int(outcome->result.lines.size()) : -1;
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["lines"] = lines;
    // The search's trace: 2d + 3 32-bit values for every round d up to 2,500.
    double values = 0;
    for (int d = 0; d <= TextDiff::maxLineEdits; ++d)
        values += 2 * d + 3;
    state.counters["trace_mb"] = values * 4 / 1e6;
    state.counters["peak_rss_growth_mb"] = double(maxRssKb() - before) / 1024;
}
BENCHMARK(BM_TextDiffFallbackOver2500Edits)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextDiff100ScatteredChanges(benchmark::State& state)
{
    const QString a = numbered(0, 4000, 1);
    QStringList changed = a.split(QLatin1Char('\n'));
    for (int k = 0; k < 100; ++k)
        changed[k * 40 + 17] = QStringLiteral("Line %1 of the long text, with other words on it").arg(k * 40 + 17);
    const QString b = changed.join(QLatin1Char('\n'));
    int added = 0;
    for (auto _ : state) {
        const auto outcome = TextDiff::compare(a, b);
        added = outcome ? outcome->result.added : -1;
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["added"] = added;
}
BENCHMARK(BM_TextDiff100ScatteredChanges)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TextDiffCancelledWhileSearching(benchmark::State& state)
{
    const QString a = numbered(0, 4000, 1), b = numbered(3999, -1, -1);
    double worst = 0;
    for (auto _ : state) {
        std::atomic_bool cancel{false};
        std::atomic<std::chrono::steady_clock::time_point::rep> ended{0};
        std::thread worker([&] {
            const auto outcome = TextDiff::compare(a, b, {}, [&] { return cancel.load(std::memory_order_relaxed); });
            benchmark::DoNotOptimize(outcome);
            ended = std::chrono::steady_clock::now().time_since_epoch().count();
        });
        // Well into the edit search.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto asked = std::chrono::steady_clock::now();
        cancel = true;
        worker.join();
        const double ms = double(ended.load() - asked.time_since_epoch().count()) / 1e6;
        worst = std::max(worst, ms);
    }
    state.counters["stop_ms_worst"] = worst;
}
BENCHMARK(BM_TextDiffCancelledWhileSearching)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
