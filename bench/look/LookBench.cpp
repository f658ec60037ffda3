/*
 * Times the colour lookups a widget makes while it redraws: the resolved theme, a tint and a label
 * ink, with a plain Theme copy for comparison. The store lookups go through BenchStore, which
 * builds a ThemeStore in a fixed state on temporary paths, and are timed in batches of Calls. The
 * other two need no store and are timed one call at a time.
 */
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "settings/Preferences.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A store on a throw-away data folder and preference file, in the state a
// widget redraw meets most: a secondary accent, an override, uniform colours.
struct BenchStore {
    // Must stay above store: members are destroyed in reverse order, so the store goes before its
    // folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<qv::ThemeStore> store;

    explicit BenchStore(bool uniform)
    {
        // Both variables are set before the preferences are reset and the store is made, so that
        // either finds the temporary folders if it looks them up.
        qputenv("QVX_APP_SUPPORT_DIR", (dir.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        qv::Preferences::resetStandard();
        store = std::make_unique<qv::ThemeStore>(dir.path() + QStringLiteral("/theme.json"));
        store->setPersistsPreferences(false);
        qv::Theme t = qv::Theme::ocean();
        t.secondaryAccent = qv::ThemeColor(0.3, 0.6, 0.9);
        store->setCurrent(t);
        store->setAccentOverride(qv::ThemeColor(1, 0.5, 0));
        store->setUniformColors(uniform);
    }
};

// Calls per iteration. One millisecond per iteration therefore means 10 ns a call.
constexpr int Calls = 100000;

void BM_Themed100k(benchmark::State& state)
{
    BenchStore bench(state.range(0) != 0);
    for (auto _ : state) {
        for (int i = 0; i < Calls; ++i) {
            qv::Theme t = bench.store->themed();
            benchmark::DoNotOptimize(t);
        }
    }
    // Reports calls per second rather than batches: 3 iterations count as 300000 items.
    state.SetItemsProcessed(state.iterations() * Calls);
}
BENCHMARK(BM_Themed100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WidgetThemed100k(benchmark::State& state)
{
    BenchStore bench(true);
    const std::optional<qv::Theme> own = qv::Theme::phantom();
    for (auto _ : state) {
        for (int i = 0; i < Calls; ++i) {
            qv::Theme t = bench.store->themed(own);
            benchmark::DoNotOptimize(t);
        }
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}
BENCHMARK(BM_WidgetThemed100k)->Unit(benchmark::kMillisecond);

void BM_Tint100k(benchmark::State& state)
{
    BenchStore bench(state.range(0) != 0);
    const qv::ThemeColor own(0.9, 0.2, 0.1);
    for (auto _ : state) {
        for (int i = 0; i < Calls; ++i) {
            // The index cycles through 0 to 4, so each value gets 20000 of the 100000 calls.
            qv::ThemeColor c = bench.store->tint(own, i % 5);
            benchmark::DoNotOptimize(c);
        }
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}
BENCHMARK(BM_Tint100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ThemeCopy(benchmark::State& state)
{
    const qv::Theme source = qv::Theme::midnight();
    for (auto _ : state) {
        qv::Theme copy = source;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ThemeCopy);

void BM_LabelInkDarkTheme(benchmark::State& state)
{
    const qv::Theme theme = qv::Theme::midnight();
    const qv::ThemeColor ink(0.1, 0.1, 0.3);
    for (auto _ : state) {
        qv::ThemeColor c = theme.labelInk(ink, false);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_LabelInkDarkTheme);

} // namespace
