/*
 * Times the designer on ready-made widgets: making variants, inspecting a widget and refining a
 * design. The inputs differ in the work they cause, from a plain template to a widget that shows
 * each value three times. Two benchmarks form a pair on the dashboard template: one calls
 * variants, the other spells out three builds by hand, and the difference in time is what variants
 * adds around them. Inputs are made before the loops, so their cost stays out of the readings.
 */
#include "custom/designer/CustomDesignKit.h"
#include "custom/looks/CustomLooks.h"
#include "custom/templates/CustomWidgetTemplates.h"

#include <benchmark/benchmark.h>

using namespace qv;
using namespace qv::CustomAIDesigner;

namespace {

// The result of find is used at once, so a template of this name has to exist.
CustomWidgetDefinition systemTemplate() { return CustomWidgetTemplates::find(QStringLiteral("system"))->make().sanitized(); }

// Each value has a gauge and a sparkline of it: the first attempt shows one
// visual only, so every design needs the retries.
CustomWidgetDefinition needsRetries()
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Meters");
    d.sizes = WidgetSizes::standardSizes();
    d.source = CustomSource{};
    d.source->url = QStringLiteral("https://example.org/m.json");
    // Row 0 shows m0 as a value, a gauge and a sparkline, row 1 does so with m1, and so on: four
    // rows, 12 elements.
    for (int i = 0; i < 4; ++i) {
        const QString path = QStringLiteral("m%1").arg(i);
        QList<CustomElement> els;
        for (auto type : {CustomElementType::value, CustomElementType::gauge, CustomElementType::sparkline}) {
            CustomElement e(type);
            e.path = path;
            els.append(e);
        }
        d.rows.append(CustomRow(els));
    }
    return d;
}

// A widget with findings: too many plain lines for its small size.
CustomWidgetDefinition withFindings()
{
    CustomWidgetDefinition d = systemTemplate();
    // Replaces the template's own sizes, while the ten lines below are added after the rows it
    // already has.
    d.sizes = {WidgetSize::small, WidgetSize::wide, WidgetSize::large};
    for (int i = 0; i < 10; ++i)
        d.rows.append(CustomRow({CustomElement(CustomElementType::text, QStringLiteral("{data:line%1} and words").arg(i))}));
    return d;
}

void BM_DesignVariantsTemplate(benchmark::State& state)
{
    const CustomWidgetDefinition d = systemTemplate();
    for (auto _ : state)
        benchmark::DoNotOptimize(variants(d, QStringLiteral("my computer"), CustomDesignDetail::detailed));
}
BENCHMARK(BM_DesignVariantsTemplate)->Unit(benchmark::kMillisecond);

// The dashboard's variants with the score guard, and the same three builds
// without it: run with --benchmark_enable_random_interleaving to compare.
CustomWidgetDefinition dashboard() { return CustomWidgetTemplates::find(QStringLiteral("dashboard"))->make().sanitized(); }

void BM_DesignVariantsDashboardGuarded(benchmark::State& state)
{
    const CustomWidgetDefinition d = dashboard();
    for (auto _ : state)
        benchmark::DoNotOptimize(variants(d, QString(), CustomDesignDetail::detailed));
}
BENCHMARK(BM_DesignVariantsDashboardGuarded)->Unit(benchmark::kMillisecond);

void BM_DesignVariantsDashboardUnguarded(benchmark::State& state)
{
    const CustomWidgetDefinition d = dashboard();
    for (auto _ : state) {
        // Worked out inside the loop, so that topic, anatomy and recipe count towards the pass
        // like the builds they feed.
        const Recipe r = recipe(topic(d, anatomy(d), QString()));
        Options o;
        QList<CustomWidgetDefinition> out;
        // Cards takes the look chosen for the widget itself; hero and list take the looks the
        // recipe names.
        for (const auto& [arrangement, look] : {std::pair{Arrangement::cards, lookFor(d, QString())},
                                                std::pair{Arrangement::hero, CustomLooks::named(r.heroLook)},
                                                std::pair{Arrangement::list, CustomLooks::named(r.listLook)}}) {
            // The other options keep their defaults; the arrangement is all that changes from one
            // build to the next.
            o.arrangement = arrangement;
            out.append(build(d, QString(), o, look));
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_DesignVariantsDashboardUnguarded)->Unit(benchmark::kMillisecond);

void BM_DesignVariantsAllAttempts(benchmark::State& state)
{
    const CustomWidgetDefinition d = needsRetries();
    for (auto _ : state)
        benchmark::DoNotOptimize(variants(d, QString(), CustomDesignDetail::rich));
}
BENCHMARK(BM_DesignVariantsAllAttempts)->Unit(benchmark::kMillisecond);

void BM_DesignInspectWithFindings(benchmark::State& state)
{
    const CustomWidgetDefinition d = withFindings();
    for (auto _ : state)
        benchmark::DoNotOptimize(inspect(d));
}
BENCHMARK(BM_DesignInspectWithFindings)->Unit(benchmark::kMillisecond);

void BM_DesignRefine(benchmark::State& state)
{
    // Refining starts from a design already built, with default options and no look given, not
    // from the bare template.
    const CustomWidgetDefinition d = build(systemTemplate(), QString(), {}, std::nullopt);
    const auto r = static_cast<CustomRefinement>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(refine(d, r, QString()));
}
// Gives nine runs, with the arguments 0 to 8, which the benchmark casts to CustomRefinement. Keep
// the range in step with that enum: a refinement numbered above 8 would not be measured.
BENCHMARK(BM_DesignRefine)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

} // namespace
