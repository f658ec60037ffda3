/*
 * Measures text look-ups and number and date formatting, setting the reuse of earlier work against
 * building it anew. The look-up cases ask for their keys once before the loop, except the
 * formatted one, whose first iteration carries any first-time cost. The formatter cases come in
 * pairs that differ only in a clearing call inside the loop.
 */
#include "settings/Formatters.h"
#include "settings/LocalizedStringCache.h"
#include "settings/Localization.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace qv;

// One million look-ups of a text that is already cached.
static void BM_CachedLookup(benchmark::State& state)
{
    const QString key = QStringLiteral("energy.saver.title");
    const QString english = QStringLiteral("Energy Saver");
    L(key, english);
    for (auto _ : state)
        benchmark::DoNotOptimize(L(key, english));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedLookup)->Iterations(1000000);

// Look-ups spread over 1000 cached keys, as a settings pane makes them.
static void BM_CachedLookupManyKeys(benchmark::State& state)
{
    QList<QString> keys;
    // The keys are built and looked up once here, so the loop times neither the making of strings
    // nor a first look-up.
    for (int i = 0; i < 1000; ++i) {
        keys << QStringLiteral("bench.key.%1").arg(i);
        L(keys.last(), QStringLiteral("Text"));
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(L(keys[i], QStringLiteral("Text")));
        // Wraps from 999 to 0, so the million iterations ask for each key 1000 times.
        i = (i + 1) % 1000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedLookupManyKeys)->Iterations(1000000);

static void BM_FormattedLookup(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(L(QStringLiteral("bench.count"), QStringLiteral("%1 of %2 widgets"), 3, 12));
}
BENCHMARK(BM_FormattedLookup);

// A number through the shared formatter...
static void BM_DecimalReused(benchmark::State& state)
{
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Formatters::decimal(v, 2));
        // A new value each time (1234.50, 1234.75, 1235.00) keeps a repeated result from standing
        // in for the formatting.
        v += 0.25;
    }
}
BENCHMARK(BM_DecimalReused);

// ...against building the formatter for every call.
static void BM_DecimalBuiltEachTime(benchmark::State& state)
{
    double v = 1234.5;
    for (auto _ : state) {
        // The clearing runs inside the timed loop, so its own cost counts towards this case too.
        Formatters::clearForTesting();
        benchmark::DoNotOptimize(Formatters::decimal(v, 2));
        v += 0.25;
    }
}
BENCHMARK(BM_DecimalBuiltEachTime);

static void BM_DatePatternReused(benchmark::State& state)
{
    // Read once, so the loop does not time the system clock.
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(Formatters::date(QStringLiteral("EEE d MMM HH:mm"))->format(now));
}
BENCHMARK(BM_DatePatternReused);

static void BM_DatePatternBuiltEachTime(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        Formatters::clearForTesting();
        benchmark::DoNotOptimize(Formatters::date(QStringLiteral("EEE d MMM HH:mm"))->format(now));
    }
}
BENCHMARK(BM_DatePatternBuiltEachTime);
