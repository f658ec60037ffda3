/*
 * Times the parts of the designer that look at a widget and lay out a single part. One benchmark
 * puts a big nested widget through anatomy and findings; the other prepares a kit and a part from
 * a one-line widget, then calls single for the standard sizes. Both widgets are put together in
 * code, so no template or file plays a part.
 */
#include "custom/designer/CustomDesignKit.h"

#include <benchmark/benchmark.h>

using namespace qv;
using namespace qv::CustomAIDesigner;

namespace {

CustomElement designText(const QString& text, std::optional<CustomTextStyle> style = std::nullopt)
{
    CustomElement e(CustomElementType::text);
    e.text = text;
    e.style = style;
    return e;
}

// 80 rows as a large widget has them: 20 containers of a caption row, a value
// row with its gauge, and a caption-style detail row, offered at all 9 sizes.
CustomWidgetDefinition eightyRows()
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Dashboard");
    d.sizes = WidgetSizes::standardSizes();
    // Each box counts as one row and holds three more, so 20 boxes make 80. For i = 3 the texts
    // are "Value 3", "{data.v3} %" and "{data.v3.change}", and the gauge reads "{data.v3}".
    for (int i = 0; i < 20; ++i) {
        const QString ref = QStringLiteral("data.v%1").arg(i);
        CustomRow caption({designText(QStringLiteral("Value %1").arg(i), CustomTextStyle::caption)});
        CustomElement gauge(CustomElementType::gauge);
        gauge.text = u'{' + ref + u'}';
        CustomRow value({designText(u'{' + ref + QStringLiteral("} %")), gauge});
        CustomRow detail({designText(u'{' + ref + QStringLiteral(".change}"), CustomTextStyle::caption)});
        CustomRow box;
        box.rows = QList<CustomRow>{caption, value, detail};
        box.layout = CustomLayoutKind::column;
        d.rows.append(box);
    }
    return d;
}

void BM_DesignerAnatomyAndFindings(benchmark::State& state)
{
    const CustomWidgetDefinition d = eightyRows();
    for (auto _ : state) {
        // Both calls are in one pass, so the reported time is their sum.
        benchmark::DoNotOptimize(anatomy(d));
        benchmark::DoNotOptimize(findings(d));
    }
}
BENCHMARK(BM_DesignerAnatomyAndFindings)->Unit(benchmark::kMillisecond);

void BM_DesignerSingleAllSizes(benchmark::State& state)
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Battery");
    d.sizes = WidgetSizes::standardSizes();
    d.rows = {CustomRow({designText(QStringLiteral("Battery")), designText(QStringLiteral("{battery} %"))})};
    const Anatomy a = anatomy(d);
    Options options;
    const Kit kit{d, a, recipe(topic(d, a, QString())), options, QStringLiteral("#3FA2FF"), WidgetSize::small};
    // Needs at least one part: the widget above must keep something that anatomy lists as one.
    const Part part = a.parts.first();
    // One pass goes through all the standard sizes, so the time covers them together. The size
    // handed to single changes, while the kit keeps small.
    for (auto _ : state)
        for (WidgetSize size : WidgetSizes::standardSizes())
            benchmark::DoNotOptimize(single(kit, part, size, false));
}
BENCHMARK(BM_DesignerSingleAllSizes)->Unit(benchmark::kMicrosecond);

} // namespace
