#include "custom/templates/CustomWidgetTemplates.h"

#include <benchmark/benchmark.h>

using namespace qv;

// Aim: at most 0.5 ms; builds and localises the list, runs no maker.
static void BM_TemplatesAll(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomWidgetTemplates::all());
}
BENCHMARK(BM_TemplatesAll)->Unit(benchmark::kMicrosecond);

// Aim: at most 30 ms for all 39, the 21 JSON texts read included.
static void BM_TemplatesMakeAll(benchmark::State& state)
{
    const QList<CustomWidgetTemplates::Template> all = CustomWidgetTemplates::all();
    for (auto _ : state)
        for (const CustomWidgetTemplates::Template& t : all)
            benchmark::DoNotOptimize(t.make());
}
BENCHMARK(BM_TemplatesMakeAll)->Unit(benchmark::kMillisecond);
