/*
 * Times the value language at several depths: parsing a large JSON answer and listing its paths,
 * rendering token texts, evaluating a formula and formatting a time in a zone. Inputs are built
 * outside the timed loops. The typical render and the zone format also run once beforehand, so the
 * loops measure repeated use and not the first call.
 */
#include "custom/values/CustomCalc.h"
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "custom/values/CustomZones.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

QByteArray twoMegabyteAnswer()
{
    QByteArray big = "{\"items\": [";
    int i = 0;
    // The size is tested before each item, so the text ends slightly above 2 MiB, by less than one
    // item and the closing characters.
    while (big.size() < 2 * 1024 * 1024) {
        big += "{\"id\": " + QByteArray::number(i) + ", \"title\": \"Item number " + QByteArray::number(i)
            + "\", \"price\": 12.5, \"tags\": [\"a\", \"b\"]},";
        ++i;
    }
    // Every item leaves a comma behind, and JSON allows none before a closing bracket; the empty
    // object takes the place after the last one.
    big += "{}]}";
    return big;
}

// About sixty tokens, as a busy widget's texts hold them.
QString typicalTexts()
{
    QString t;
    const char* const tokens[] = {
        "{time}", "{date}", "{weekday}", "{cpu}", "{ram}", "{disk}", "{battery}", "{battery.state}",
        "{weather.temp}°", "{weather.condition}", "{weather.high}", "{weather.low}", "{event.title}", "{event.in}",
        "{music.title}", "{music.artist}", "{progress.day|round:1}", "{count:water}", "{var:mood|upper}",
        "{data:items.0.title|cut:30}", "{data:series.@avg|round:1}", "{data:hourly.temperature_2m.@max}",
        "{data.a:bitcoin.eur|currency:eur}", "{calc:[cpu] * 2}", "{calc:round([data:bitcoin.eur] / 1000, 1)}",
        "{time:HH:mm@Tokyo}", "{date:EEEE@nyc}", "{greeting}", "{moon.phase}", "{net.down|bytes}",
    };
    // Two rounds over the 30 tokens make the sixty. They are read as UTF-8 because the degree sign
    // takes two bytes, which Latin-1 would turn into two characters.
    for (int round = 0; round < 2; ++round)
        for (const char* token : tokens)
            t += QString::fromUtf8(token) + u' ';
    return t;
}

} // namespace

static void BM_ParseAndWalk2MiB(benchmark::State& state)
{
    const QByteArray answer = twoMegabyteAnswer();
    for (auto _ : state) {
        const auto doc = CustomJSON::fromJSON(answer);
        QStringList paths;
        CustomJSON::walk(doc->root(), QString(), paths, 200);
        benchmark::DoNotOptimize(paths);
    }
}
BENCHMARK(BM_ParseAndWalk2MiB)->Unit(benchmark::kMillisecond);

static void BM_RenderTypicalWidget(benchmark::State& state)
{
    const CustomValueBag bag = CustomValueBag::preview(QDateTime::currentDateTime());
    const QString texts = typicalTexts();
    CustomTokens::render(texts, bag);
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomTokens::render(texts, bag));
}
BENCHMARK(BM_RenderTypicalWidget)->Unit(benchmark::kMicrosecond);

// A token whose eight replace stages would make 2×10^8 characters: each
// stage stops at the longest value.
static void BM_TokenOfEightGrowingStagesAtTheCap(benchmark::State& state)
{
    const CustomValueBag bag = CustomValueBag::preview(QDateTime::currentDateTime());
    // The default supplies two letters for the first stage, which makes 20 of them, the second
    // 200, and so on until the limit holds.
    QString token = QStringLiteral("{data:x|default:oo");
    for (int i = 0; i < 8; ++i)
        token += QStringLiteral("|replace:o=oooooooooo");
    token += QLatin1Char('}');
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomTokens::render(token, bag));
    // Rendered once more outside the loop, so the reported length costs no measured time.
    state.counters["characters"] = double(CustomTokens::render(token, bag).size());
}
BENCHMARK(BM_TokenOfEightGrowingStagesAtTheCap)->Unit(benchmark::kMicrosecond);

static void BM_Formula240(benchmark::State& state)
{
    QString formula = QStringLiteral("max([a], [b]) * 2");
    // The start has 17 characters and each term adds 16, so 13 terms fit and the formula ends at
    // 225: one more would make 241.
    while (formula.size() + 16 <= 240)
        formula += QStringLiteral(" + round([a], 2)");
    // Every name resolves to the same constant, which keeps the lookup's share of the time
    // negligible.
    const auto resolve = [](const QString&) -> std::optional<double> { return 1.5; };
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomCalc::evaluate(formula, resolve));
}
BENCHMARK(BM_Formula240)->Unit(benchmark::kMicrosecond);

static void BM_CachedZoneFormat(benchmark::State& state)
{
    const QTimeZone tokyo = *CustomZones::zone(QStringLiteral("Tokyo"));
    const QDateTime now = QDateTime::currentDateTime();
    CustomZones::format(now, QStringLiteral("HH:mm"), tokyo);
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomZones::format(now, QStringLiteral("HH:mm"), tokyo));
}
BENCHMARK(BM_CachedZoneFormat)->Unit(benchmark::kMicrosecond);
