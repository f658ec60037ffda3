/*
 * Measures what custom tiles cost to lay out and paint, and what examining a definition,
 * suggesting a path and finding comfortable sizes cost without a view. The redraw benchmarks hand
 * a definition to the view through a callback, size the view to its tile's room, then lay it out
 * and paint it into an image in each iteration. They use an environment with a fixed time, whereas
 * the counter benchmark builds a live one with a runtime and stores and drives it by mouse
 * presses. One benchmark reports the growth of resident memory through a counter.
 */
#include "custom/runtime/CustomDoctor.h"
#include "custom/runtime/CustomPathSuggestion.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/stores/CustomStores.h"
#include "platform/DesktopNotifier.h"
#include "services/custom/CustomVariables.h"
#include "settings/Preferences.h"
#include "custom/values/CustomJSON.h"
#include "custom/view/CustomTileMetrics.h"
#include "custom/view/CustomWidgetMeasure.h"
#include "custom/view/CustomWidgetView.h"
#include "host/ViewEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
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
    // Nine rows of a label, a spacer and a value, the values running from 0.5 to 296.5 in steps of
    // 37.
    for (int i = 0; i < 9; ++i) {
        CustomElement label(CustomElementType::text, QStringLiteral("Row %1").arg(i));
        CustomElement value(CustomElementType::value, QStringLiteral("%1.5").arg(i * 37));
        value.suffix = QStringLiteral(" ms");
        d.rows.append(CustomRow({label, CustomElement(CustomElementType::spacer), value}));
    }
    // The tenth row is a container: six gauges in three columns give two lines of cells, with
    // values from 0 to 75. Its cells are rows themselves, so the layout has a nested level to fit.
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

// The time is pinned, so what a tile shows does not depend on when the benchmark runs.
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
    // The callback holds its own copy of the definition and returns it for whichever kind is
    // asked.
    sources.definition = [d](const QString&) { return std::optional<CustomWidgetDefinition>(d); };
    CustomWidgetView v(d.kind(), WidgetSize::large, still(), sources);
    v.resize(CustomTileMetrics::tileRoom(WidgetSize::large).toSize());
    // Made once, after the resize that gives the view its size, so that allocating the image is
    // not timed.
    QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        v.relayout(); // the full fit search, container scales included
        // The painter ends with each iteration; an image can have only one active painter at a
        // time.
        QPainter p(&img);
        v.bodyLayout().paint(p);
    }
}
BENCHMARK(BM_LargeTileRedraw)->Unit(benchmark::kMillisecond);

void BM_ComfortableSizes(benchmark::State& state)
{
    // The ten rows with a choice of three items added to the first, so the measure also has to
    // find room for that element.
    CustomWidgetDefinition d = tenRows();
    CustomElement choice(CustomElementType::choice);
    choice.name.emplace(QStringLiteral("mode")); // `=` draws a false GCC 12 warning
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
    // Spreads 600 fields over 30 groups of 20. Indexing a missing key creates it, so the groups
    // need no setup.
    for (int i = 0; i < 600; ++i)
        doc["group" + std::to_string(i % 30)]["fieldName" + std::to_string(i)] = i;
    const CustomJSON answer(doc);
    CustomWidgetDoctor::Reference ref;
    // Three slips away from group7.fieldName307, which exists because 307 % 30 is 7: an o and an i
    // are missing and a letter o stands for the zero. No exact lookup can find it, so the search
    // has to compare names.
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
        // A row is added only when it holds ten elements. The hundred references divide evenly;
        // with a count that is not a multiple of ten, the last elements would be dropped.
        if (row.size() == 10) {
            d.rows.append(CustomRow(row));
            row.clear();
        }
    }
    nlohmann::json doc = nlohmann::json::object();
    // Only even numbers get a value, so half of the references find nothing. Number 12 finds
    // group2.field12, while 13 asks for group3, a group that is absent altogether.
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
    // The second field of statm is the resident size in pages; the first is the whole address
    // space. A file that cannot be opened or is too short gives 0.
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
        // The warm-up lets first-use allocations and caches settle before the starting figure is
        // read, so that they do not count as growth.
        for (int i = 0; i < 200; ++i)
            v.relayout();
        const long before = residentPages();
        for (int i = 0; i < 10000; ++i)
            v.relayout();
        // Pages are counted as 4 KiB each, so 25 more pages show as 100. The figure is negative if
        // the process shrank.
        state.counters["grownKiB"] = double(residentPages() - before) * 4;
    }
}
// One iteration already holds 10,200 layouts. The time reported covers the warm-up too; the
// counter is the result to read.
BENCHMARK(BM_RedrawMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// A heatmap of 182 cells beside curve, bars and a checklist: the fit search and one paint.
void BM_HeatmapRedraw(benchmark::State& state)
{
    CustomWidgetDefinition d;
    d.sizes = {WidgetSize::large};
    CustomElement heat(CustomElementType::heatmap);
    QStringList cells;
    // 37 and 91 share no factor, so the values 0, 37, 74, 20 and so on visit everything from 0 to
    // 90 before repeating. Over 182 cells each value occurs exactly twice.
    for (int i = 0; i < 182; ++i)
        cells.append(QString::number((i * 37) % 91));
    heat.items = cells;
    CustomElement bars(CustomElementType::bars);
    bars.items = cells.mid(0, 24);
    CustomElement list(CustomElementType::checklist);
    list.items = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The heatmap has a row to itself, while the bars, which take the first 24 of its values,
    // share the next one with the checklist.
    d.rows.append(CustomRow({heat}));
    d.rows.append(CustomRow({bars, list}));
    CustomWidgetView::Sources sources;
    sources.definition = [d](const QString&) { return std::optional<CustomWidgetDefinition>(d); };
    CustomWidgetView v(d.kind(), WidgetSize::large, still(), sources);
    v.resize(CustomTileMetrics::tileRoom(WidgetSize::large).toSize());
    QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        v.relayout();
        QPainter p(&img);
        v.bodyLayout().paint(p);
    }
}
BENCHMARK(BM_HeatmapRedraw)->Unit(benchmark::kMillisecond);

// The same heatmap beside a list backed by 100,000 entries (four shown): the fit search and one
// paint; with the argument 1 the list is sorted.
void BM_HeatmapBesideLongListRedraw(benchmark::State& state)
{
    CustomWidgetDefinition d;
    d.sizes = {WidgetSize::large};
    CustomElement heat(CustomElementType::heatmap);
    QStringList cells;
    for (int i = 0; i < 182; ++i)
        cells.append(QString::number((i * 37) % 91));
    heat.items = cells;
    CustomElement list(CustomElementType::list);
    list.path = QStringLiteral("items");
    list.text = QStringLiteral("{item:title}");
    list.limit = 4;
    if (state.range(0) == 1) // sorted: every entry is read
        list.sort = QStringLiteral("n");
    d.rows.append(CustomRow({heat}));
    d.rows.append(CustomRow({list}));
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i)
        items.push_back({{"title", "Entry " + std::to_string(i)}, {"n", i}});
    CustomValueBag bag = CustomValueBag::preview(QDateTime(QDate(2026, 3, 14), QTime(9, 41)));
    // The answer is written out and parsed before the loop, so neither step is part of the
    // measured redraw.
    bag.data = CustomJSON::fromJSON(QByteArray::fromStdString(nlohmann::json{{"items", items}}.dump()));
    // This view gets no runtime; its values come in through the context instead.
    CustomRenderContext context;
    context.customLabValues = bag;
    CustomWidgetView::Sources sources;
    sources.definition = [d](const QString&) { return std::optional<CustomWidgetDefinition>(d); };
    CustomWidgetView v(d.kind(), WidgetSize::large, still(), sources, context);
    v.resize(CustomTileMetrics::tileRoom(WidgetSize::large).toSize());
    QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        v.relayout();
        QPainter p(&img);
        v.bodyLayout().paint(p);
    }
}
BENCHMARK(BM_HeatmapBesideLongListRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

namespace {
// Stands in for the notifier the stores are built with and drops every post, so a run puts nothing
// on the desktop.
struct QuietNotices : platform::DesktopNotifier {
    void post(const QString&, const QString&) override {}
};
} // namespace

// A click on a live counter's plus until the tile is laid out and painted again.
void BM_CounterClickToRepaint(benchmark::State& state)
{
    // The order of these objects matters: each is handed to ones made after it, and destruction
    // runs backwards, so the view goes first and the folder last.
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    CustomVariables variables(prefs);
    QuietNotices notices;
    CustomStores stores(prefs, variables, notices, dir.path());
    CustomWidgetRuntime::Options options;
    options.samplers = false;
    options.stores = &stores;
    CustomWidgetRuntime runtime(options);
    CustomWidgetDefinition d;
    d.sizes = {WidgetSize::large};
    CustomElement counter(CustomElementType::counter);
    counter.name = QStringLiteral("cups");
    counter.max = 8;
    d.rows.append(CustomRow({counter}));
    ViewEnvironment env;
    // Both flags are set, unlike in the still environment, because the press has to act on a live
    // tile.
    env.isLiveSurface = env.fetchesLiveData = true;
    env.widgetTheme = Theme::appChromeDark();
    CustomWidgetView::Sources sources;
    sources.definition = [d](const QString&) { return std::optional<CustomWidgetDefinition>(d); };
    sources.runtime = &runtime;
    sources.stores = &stores;
    CustomWidgetView v(d.kind(), WidgetSize::large, env, sources);
    v.resize(CustomTileMetrics::tileRoom(WidgetSize::large).toSize());
    v.relayout();
    QWidget* plus = nullptr;
    // The button is found by its accessible name. If that text is changed or translated, the
    // search finds nothing and the benchmark is skipped with an error.
    for (QWidget* w : v.clickAreas())
        if (w->accessibleName() == QStringLiteral("Increase"))
            plus = w;
    if (!plus) {
        state.SkipWithError("no plus");
        return;
    }
    QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
    // The middle of the button in its own coordinates; the event also needs the same point on the
    // screen.
    const QPointF at(plus->width() / 2.0, plus->height() / 2.0);
    for (auto _ : state) {
        // Only a press is sent, with no release, so what is timed is the action a press sets off.
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack.
        QMouseEvent press(QEvent::MouseButtonPress, at, plus->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plus, &press);
        QCoreApplication::processEvents(); // the store's change redraws the tile
        QPainter p(&img);
        v.bodyLayout().paint(p);
    }
}
BENCHMARK(BM_CounterClickToRepaint)->Unit(benchmark::kMillisecond);
