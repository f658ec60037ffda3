// What a custom tile costs over a large answer, rendered against the
// document itself: the 60 tokens of bench/custom-idle.sh's large tile over a
// 2 MiB answer of 26,785 items (first render after a new answer, and every
// render after it), the answer held (its tree and what its parse left
// behind), a gauge's and a clock face's redraw, and a tick of a tile whose
// definition holds 80 or 75,000 rows. Aims: first render under 50 ms, later ones under 1 ms, held under 8 MB.
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/view/CustomFigures.h"
#include "custom/view/CustomTileMetrics.h"
#include "custom/view/CustomWidgetView.h"
#include "host/ViewEnvironment.h"
#include "kit/Kit.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <optional>

using namespace qv;

namespace {

// The answer bench/custom-answers.py serves: about 78 bytes an item.
QByteArray itemsAnswer(int items)
{
    QByteArray out = "{\"items\":[";
    for (int i = 0; i < items; ++i) {
        if (i)
            out += ',';
        out += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"Item " + QByteArray::number(i).rightJustified(5, '0')
            + "\",\"price\":" + QByteArray::number(double((i * 7919) % 100000) / 100, 'f', 2) + ",\"tag\":\"t"
            + QByteArray::number(i % 9973).rightJustified(4, '0') + "\",\"note\":\"n"
            + QByteArray::number(i * 31 % 99991).rightJustified(5, '0') + "\"}";
    }
    return out + "]}";
}

// The large tile's texts: the count, 40 item fields, three aggregates, two
// more fields and 14 machine and clock values.
QStringList sixtyTokens()
{
    const char* const fields[] = {"name", "price", "id", "tag"};
    QStringList t{QStringLiteral("{data:items.@count}")};
    for (int i = 0; i < 40; ++i)
        t << QStringLiteral("{data:items.%1.%2}").arg(i % 10).arg(QLatin1String(fields[i % 4]));
    t << QStringLiteral("{data:items.@avg.price}") << QStringLiteral("{data:items.@max.price}")
      << QStringLiteral("{data:items.@sum.id}") << QStringLiteral("{data:items.10.name}")
      << QStringLiteral("{data:items.11.price}");
    for (const char* m : {"{cpu}", "{ram}", "{ram.used}", "{ram.total}", "{disk}", "{disk.free}", "{host}", "{user}",
                          "{uptime}", "{time}", "{date}", "{weekday}", "{date:EEEE d MMMM}", "{time:HH:mm:ss}"})
        t << QString::fromLatin1(m);
    // As the tile holds them: five to a row's text.
    QStringList rows;
    for (qsizetype i = 0; i < t.size(); i += 5)
        rows << t.mid(i, 5).join(u' ');
    return rows;
}

CustomValueBag bagOver(const CustomJSON& answer)
{
    CustomValueBag bag = CustomValueBag::empty(QDateTime::currentDateTime());
    bag.data = answer;
    SystemSnapshot s;
    s.sampledAt = bag.now;
    s.cpu = 0.23;
    s.ramUsed = 6e9;
    s.ramTotal = 16e9;
    s.diskFree = 1e11;
    s.diskTotal = 5e11;
    bag.system = s;
    bag.host = QStringLiteral("desk");
    bag.user = QStringLiteral("me");
    bag.uptime = 90000;
    return bag;
}

QString renderAll(const QStringList& texts, const CustomValueBag& bag)
{
    QString all;
    for (const QString& t : texts)
        all += CustomTokens::render(t, bag);
    return all;
}

double privateMegabytes()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    double kb = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            kb += line.simplified().split(' ').value(1).toDouble();
    return kb / 1024;
}

} // namespace

// The first render after an answer arrives: its aggregates are worked out.
static void BM_SixtyTokensFirstRender2MiB(benchmark::State& state)
{
    const QByteArray body = itemsAnswer(26785);
    const QStringList texts = sixtyTokens();
    for (auto _ : state) {
        state.PauseTiming();
        const CustomValueBag bag = bagOver(*CustomJSON::fromJSON(body));
        state.ResumeTiming();
        benchmark::DoNotOptimize(renderAll(texts, bag));
    }
    state.counters["answer_MiB"] = double(body.size()) / 1048576;
}
BENCHMARK(BM_SixtyTokensFirstRender2MiB)->Unit(benchmark::kMillisecond);

// Every later render of the same answer (a tick whose seconds moved).
static void BM_SixtyTokensLaterRender2MiB(benchmark::State& state)
{
    const CustomValueBag bag = bagOver(*CustomJSON::fromJSON(itemsAnswer(26785)));
    const QStringList texts = sixtyTokens();
    renderAll(texts, bag);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderAll(texts, bag));
}
BENCHMARK(BM_SixtyTokensLaterRender2MiB)->Unit(benchmark::kMicrosecond);

static void BM_SixtyTokensLaterRender20(benchmark::State& state)
{
    const CustomValueBag bag = bagOver(*CustomJSON::fromJSON(itemsAnswer(20)));
    const QStringList texts = sixtyTokens();
    renderAll(texts, bag);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderAll(texts, bag));
}
BENCHMARK(BM_SixtyTokensLaterRender20)->Unit(benchmark::kMicrosecond);

// The answer held: the tree's own bytes, and what the process's private
// memory gained once the body and the parse's memory are gone.
static void BM_HeldAnswer2MiB(benchmark::State& state)
{
    std::optional<CustomJSON> held;
    double gained = 0;
    for (auto _ : state) {
        held.reset();
        ::malloc_trim(0);
        const double before = privateMegabytes();
        {
            const QByteArray body = itemsAnswer(26785);
            held = CustomJSON::fromJSON(body);
        }
        ::malloc_trim(0);
        gained = privateMegabytes() - before;
    }
    state.counters["tree_MB"] = double(held->heldBytes()) / 1e6;
    state.counters["private_MB"] = gained;
}
BENCHMARK(BM_HeldAnswer2MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// A gauge's redraw: its view made, laid out and painted, as a new reading does.
static void BM_HalfGaugeRedraw(benchmark::State& state)
{
    QImage img(200, 140, QImage::Format_ARGB32_Premultiplied);
    kit::Layout layout;
    double fraction = 0.2;
    for (auto _ : state) {
        fraction = fraction > 0.9 ? 0.1 : fraction + 0.01;
        const kit::View v = CustomFigures::halfGauge(fraction, {QColor(59, 216, 255), QColor(255, 59, 107)},
                                                     QColor(255, 255, 255, 40), Qt::white, 180,
                                                     QString::number(int(fraction * 100)));
        layout.run(v.frame(200, 140), QSizeF(200, 140));
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        layout.paint(p);
    }
}
BENCHMARK(BM_HalfGaugeRedraw)->Unit(benchmark::kMicrosecond);

// A clock face's redraw for its next second.
static void BM_ClockFaceRedraw(benchmark::State& state)
{
    QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
    kit::Layout layout;
    QDateTime at(QDate(2026, 3, 14), QTime(10, 8, 30));
    const QTimeZone zone = *CustomFigures::zoneNamed(QStringLiteral("Europe/London"));
    for (auto _ : state) {
        at = at.addSecs(1);
        const kit::View v = CustomFigures::clockFace(at, zone, 110, QColor(255, 149, 0), Qt::white);
        layout.run(v.frame(120, 120), QSizeF(120, 120));
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        layout.paint(p);
    }
}
BENCHMARK(BM_ClockFaceRedraw)->Unit(benchmark::kMicrosecond);

// One tick of a live tile whose definition holds ROWS rows of a text with a
// token each (built in memory, past the 80 rows sanitising keeps): the
// runtime's refresh and the tile's check of what it shows, nothing laid out.
// A tick costs what the drawn rows cost, not what the definition holds.
static void BM_TickOfRows(benchmark::State& state)
{
    CustomWidgetDefinition d;
    d.sizes = {WidgetSize::large};
    for (int i = 0; i < state.range(0); ++i)
        d.rows.append(CustomRow({CustomElement(CustomElementType::text, QStringLiteral("Row %1: {cpu} %").arg(i))}));
    CustomWidgetRuntime::Options options;
    options.samplers = false;
    CustomWidgetRuntime runtime(options);
    ViewEnvironment env;
    env.isLiveSurface = env.fetchesLiveData = true;
    env.widgetTheme = Theme::appChromeDark();
    CustomWidgetView::Sources sources;
    sources.runtime = &runtime;
    sources.definition = [d](const QString&) { return std::optional<CustomWidgetDefinition>(d); };
    CustomWidgetView v(d.kind(), WidgetSize::large, env, sources);
    v.resize(CustomTileMetrics::tileRoom(WidgetSize::large).toSize());
    v.relayout();
    for (auto _ : state)
        v.refresh();
    state.counters["layouts"] = v.layouts();
}
BENCHMARK(BM_TickOfRows)->Arg(80)->Arg(75000)->Unit(benchmark::kMicrosecond);
