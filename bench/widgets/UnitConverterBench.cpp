#include "host/ViewEnvironment.h"
#include "widgets/unitconverter/UnitConversion.h"
#include "widgets/unitconverter/UnitConverterView.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

WidgetSettings twelveOfEach()
{
    QString units, refs;
    for (int i = 0; i < 12; ++i) {
        units += QStringLiteral("Measure %1 (m%1) = %2/7\n").arg(i).arg(i + 1);
        refs += QStringLiteral("%1 m%1 -> m%2\n").arg(i).arg((i + 1) % 12);
    }
    return {{QStringLiteral("units"), units}, {QStringLiteral("refs"), refs}, {QStringLiteral("cat"), QStringLiteral("Own")}};
}

// What a frame derives with 12 own units and 12 reference lines: the offered
// categories, the units, the result and amount texts and the three rows.
void BM_ConverterModelPerFrame(benchmark::State& state)
{
    UnitConverterModel m;
    m.settings = twelveOfEach();
    m.restore();
    m.category = ConversionCategory::own;
    m.ownValue = 12.5;
    for (auto _ : state) {
        int n = int(m.availableCategories().size()) + int(m.currentUnits().size());
        QString text = m.valueText() + m.resultText();
        for (const ReferenceRow& r : m.referenceRows())
            text += m.referenceLeft(r) + m.referenceResult(r);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(text);
    }
}

// A large converter laid out and painted whole at 2x.
void BM_LargeConverterFrame(benchmark::State& state)
{
    ViewEnvironment env;
    WidgetInstance instance;
    instance.kind = QStringLiteral("unitconverter");
    instance.size = WidgetSize::large;
    instance.settings = twelveOfEach();
    env.widgetInstance = instance;
    UnitConverterView view(WidgetSize::large, env);
    view.resize(354, 354);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    int i = 0;
    for (auto _ : state) {
        // Each frame another amount, as a scrub gives them.
        view.scrubTo(++i % 40);
        img.fill(Qt::transparent);
        view.render(&img);
    }
    view.endScrub();
}

} // namespace

BENCHMARK(BM_ConverterModelPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeConverterFrame)->Unit(benchmark::kMillisecond);
