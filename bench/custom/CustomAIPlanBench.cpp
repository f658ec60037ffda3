/*
 * Times three steps of planning on fixed inputs: reading a plan out of a long answer, laying out
 * lines as a widget, and running the wish readers over a long wish. The inputs are built before
 * the timed loops, so their making is not counted. Results pass through DoNotOptimize, which keeps
 * the compiler from dropping calls whose results nothing uses.
 */
#include "custom/planner/CustomAIPlanLayout.h"
#include "custom/planner/CustomAIPlanReaders.h"
#include "custom/planner/CustomAIPlanReading.h"
#include "custom/planner/DateDetector.h"

#include <benchmark/benchmark.h>

using namespace qv;
using namespace qv::CustomAIPlan;

namespace {

// An answer at the size limit, full of small objects none of which is a plan
// until the last: every candidate is parsed.
QString answerOfSmallObjects()
{
    QString out = QStringLiteral("Here are the parts: ");
    // Distinct objects, so that none is dropped as a repeat.
    for (int i = 0; out.size() < largestAnswer - 200; ++i)
        out += QStringLiteral("{\"a\":%1,\"b\":\"x\"} ").arg(i);
    // The loop stops with about 200 characters left, its last object overshooting by fewer than
    // 30. The plan has 29, so the cut below does not reach it.
    out += QStringLiteral("{\"pieces\":[{\"kind\":\"clock\"}]}");
    return out.left(largestAnswer);
}

void BM_ReadLargeAnswer(benchmark::State& state)
{
    const QString answer = answerOfSmallObjects();
    for (auto _ : state) {
        auto plan = read(answer);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_ReadLargeAnswer)->Unit(benchmark::kMillisecond);

void BM_LayoutTwentyLines(benchmark::State& state)
{
    QList<Line> lines;
    const Address a{QStringLiteral("https://a.org/x"), 900, false};
    for (int i = 0; i < 20; ++i) {
        Line line;
        line.label = QStringLiteral("Line %1").arg(i);
        line.symbol = QStringLiteral("star");
        line.accent = QStringLiteral("#5B8DEF");
        line.shape = Shapes::Number{QStringLiteral("v%1").arg(i), Digits::fixed(1), std::nullopt, QStringLiteral(" %"), false};
        // Odd lines get a ring and even ones stay plain, so the layout meets both looks; all the
        // lines share one address.
        line.look = i % 2 ? Look::ring : Look::plain;
        line.address = a;
        line.link = QStringLiteral("https://a.org");
        lines.append(line);
    }
    for (auto _ : state) {
        auto laid = layout(lines, QStringLiteral("Twenty"), {a});
        benchmark::DoNotOptimize(laid);
    }
}
BENCHMARK(BM_LayoutTwentyLines)->Unit(benchmark::kMicrosecond);

void BM_ReadersOverALongWish(benchmark::State& state)
{
    QString wish;
    while (wish.size() < 2000)
        wish += QStringLiteral("show the weather and a 25 minute timer for my desk with prices in euro and stars ");
    // Cutting to 1,980 first leaves room for the tail, which stays whole. It brings the text's
    // only capital letter and only slash, so these stand at the very end.
    wish = wish.left(1980) + QStringLiteral(" in Berlin acme/tools");
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
    // Made once, outside the loop, so that its construction is not counted.
    const DateDetector detector(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(currencyIn(wish));
        benchmark::DoNotOptimize(place(wish));
        benchmark::DoNotOptimize(repository(wish));
        benchmark::DoNotOptimize(minutes(wish));
        benchmark::DoNotOptimize(date(wish, wish, now, QTimeZone::utc(), detector));
        benchmark::DoNotOptimize(coin(wish));
        benchmark::DoNotOptimize(countryCode(wish));
        benchmark::DoNotOptimize(currency(wish));
    }
}
BENCHMARK(BM_ReadersOverALongWish)->Unit(benchmark::kMicrosecond);

} // namespace
