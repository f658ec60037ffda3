// The stock service's parse of a 100 KB chart answer (aim: at most 2 ms),
// and the crypto history's parse and thinning of a week at one point an hour.
#include "services/markets/CryptoService.h"
#include "services/markets/StockService.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace qv;

// The body is built once, ahead of the timed loop, so the time covers parse alone.
static void BM_StockParse100KB(benchmark::State& state)
{
    QByteArray closes;
    // Stops at the first entry that reaches 102,400 bytes. A number takes 9 bytes with its comma
    // and a null 5, which gives about 11,700 closes.
    for (int i = 0; closes.size() < 100 * 1024; ++i)
        closes += (i ? "," : "") + (i % 17 == 0 ? QByteArray("null") : QByteArray::number(400 + 10 * std::sin(i / 7.0), 'f', 4));
    const QByteArray body = R"({"chart":{"result":[{"meta":{"currency":"USD","symbol":"MSFT","regularMarketPrice":412.37,)"
                            R"("chartPreviousClose":408.1},"indicators":{"quote":[{"close":[)" + closes + "]}]}}]}}";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qsizetype points = 0;
    for (auto _ : state) {
        const auto q = StockService::parse(body, QStringLiteral("MSFT"), now);
        // Falls to 0 when parse returns nothing, so a refused body shows in the counter.
        points = q ? q->series.size() : 0;
        benchmark::DoNotOptimize(q);
    }
    state.counters["bytes"] = double(body.size());
    state.counters["points"] = double(points);
}
BENCHMARK(BM_StockParse100KB)->Unit(benchmark::kMillisecond);

static void BM_CryptoHistoryWeek(benchmark::State& state)
{
    QByteArray body = R"({"prices":[)";
    // 7 × 24 = 168 points, 3,600,000 ms apart: the last lies 167 hours after the first.
    for (int i = 0; i < 168; ++i)
        body += (i ? "," : "") + QByteArray("[") + QByteArray::number(1772000000000LL + i * 3600000LL) + ","
                + QByteArray::number(59000 + 800 * std::sin(i / 9.0), 'f', 2) + "]";
    body += "]}";
    for (auto _ : state)
        benchmark::DoNotOptimize(CryptoService::parseHistory(body, 56));
}
BENCHMARK(BM_CryptoHistoryWeek)->Unit(benchmark::kMicrosecond);
