#include "custom/runtime/CustomDoctor.h"
#include "custom/runtime/CustomPathSuggestion.h"
#include "custom/values/CustomJSON.h"
#include "custom/view/CustomTileMetrics.h"
#include "custom/view/CustomWidgetMeasure.h"
#include "custom/view/CustomWidgetView.h"
#include "host/ViewEnvironment.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

// A large tile of ten rows and a grid container.
CustomWidgetDefinition tenRows()
{
    CustomWidgetDefinition d;
    d.sizes = {WidgetSize::small, WidgetSize::tall, WidgetSize::wide, WidgetSize::large, WidgetSize::banner,
               WidgetSize::wideTall, WidgetSize::huge, WidgetSize::panorama, WidgetSize::grand, WidgetSize::extraLarge};
    for (int i = 0; i < 9; ++i) {
        CustomElement label(CustomElementType::text, QStringLiteral("Row %1").arg(i));
        CustomElement value(CustomElementType::value, QStringLiteral("%1.5").arg(i * 37));
        value.suffix = QStringLiteral(" ms");
        d.rows.append(CustomRow({label, CustomElement(CustomElementType::spacer), value}));
    }
    CustomRow grid;
    grid.layout = CustomLayoutKind::grid;
    grid.columns = 3;
    QList<CustomRow> cells;
    for (int i = 0; i < 6; ++i)
        cells.append(CustomRow({CustomElement(CustomElementType::gauge, QString::number(i * 15))}));
    grid.rows = cells;
    d.rows.append(grid);
    return d;
}

ViewEnvironment still()
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetTheme = Theme::appChromeDark();
    env.pinnedTime = QDateTime(QDate(2026, 3, 14), QTime(9, 41));
    return env;
}

void BM_LargeTileRedraw(benchmark::State& state)
{
    const CustomWidgetDefinition d = tenRows();
    CustomWidgetView::Sources sources;
    sources.definition = [d](const QString&) { return std::optional<CustomWidgetDefinition>(d); };
    CustomWidgetView v(d.kind(), WidgetSize::large, still(), sources);
    v.resize(CustomTileMetrics::tileRoom(WidgetSize::large).toSize());
    QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        v.relayout(); // the full fit search, container scales included
        QPainter p(&img);
        v.bodyLayout().paint(p);
    }
}
BENCHMARK(BM_LargeTileRedraw)->Unit(benchmark::kMillisecond);

void BM_ComfortableSizes(benchmark::State& state)
{
    CustomWidgetDefinition d = tenRows();
    CustomElement choice(CustomElementType::choice);
    choice.name = QStringLiteral("mode");
    choice.items = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    d.rows.first().elements.append(choice);
    const CustomValueBag values = CustomValueBag::preview(QDateTime(QDate(2026, 3, 14), QTime(9, 41)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomWidgetMeasure::comfortableSizes(d, values, Theme::appChromeDark(), 0.66));
}
BENCHMARK(BM_ComfortableSizes)->Unit(benchmark::kMillisecond);

void BM_SuggestionOver600(benchmark::State& state)
{
    nlohmann::json doc = nlohmann::json::object();
    for (int i = 0; i < 600; ++i)
        doc["group" + std::to_string(i % 30)]["fieldName" + std::to_string(i)] = i;
    const CustomJSON answer(doc);
    CustomWidgetDoctor::Reference ref;
    ref.path = QStringLiteral("data.grup7.feldName3o7");
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomPathSuggestion::suggestion(ref, answer));
}
BENCHMARK(BM_SuggestionOver600)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void BM_Examine100References(benchmark::State& state)
{
    CustomWidgetDefinition d;
    QList<CustomElement> row;
    for (int i = 0; i < 100; ++i) {
        CustomElement e(CustomElementType::text, QStringLiteral("{data:group%1.field%2}").arg(i % 10).arg(i));
        row.append(e);
        if (row.size() == 10) {
            d.rows.append(CustomRow(row));
            row.clear();
        }
    }
    nlohmann::json doc = nlohmann::json::object();
    for (int i = 0; i < 100; i += 2)
        doc["group" + std::to_string(i % 10)]["field" + std::to_string(i)] = i;
    CustomValueBag values = CustomValueBag::empty(QDateTime::currentDateTime());
    values.data = CustomJSON(doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomWidgetDoctor::examine(d, values));
}
BENCHMARK(BM_Examine100References)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

long residentPages()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() : 0;
}

// The resident memory a large tile gains over 10,000 redraws after a warm-up.
void BM_RedrawMemory(benchmark::State& state)
{
    const CustomWidgetDefinition d = tenRows();
    CustomWidgetView::Sources sources;
    sources.definition = [d](const QString&) { return std::optional<CustomWidgetDefinition>(d); };
    CustomWidgetView v(d.kind(), WidgetSize::large, still(), sources);
    v.resize(CustomTileMetrics::tileRoom(WidgetSize::large).toSize());
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i)
            v.relayout();
        const long before = residentPages();
        for (int i = 0; i < 10000; ++i)
            v.relayout();
        state.counters["grownKiB"] = double(residentPages() - before) * 4;
    }
}
BENCHMARK(BM_RedrawMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
