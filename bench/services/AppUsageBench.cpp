// The App Time view's question: the top six applications of the last 7 days
// over a full ledger (193 hours, 40 applications each). Aim: at most 1 ms.
#include "services/appusage/AppUsageLedger.h"

#include <benchmark/benchmark.h>

using namespace qv;

static void BM_AppUsageSummaryFullLedger(benchmark::State& state)
{
    AppUsageLedger ledger;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 hour = now.toSecsSinceEpoch() / 3600;
    for (qint64 h = hour - 192; h <= hour; ++h)
        for (int a = 0; a < 40; ++a)
            ledger.buckets[h].insert(QStringLiteral("app.number.%1").arg(a), 30.0 + a);
    for (int a = 0; a < 40; ++a)
        ledger.names.insert(QStringLiteral("app.number.%1").arg(a), QStringLiteral("App %1").arg(a));
    const auto category = [](const QString& id) { return id.endsWith(u'1') ? AppCategory::work : AppCategory::other; };
    const bool byCategory = state.range(0) == 1;
    for (auto _ : state) {
        if (byCategory)
            benchmark::DoNotOptimize(ledger.topCategories(6, now, AppUsageRange::last7Days, category));
        else
            benchmark::DoNotOptimize(ledger.top(6, now, AppUsageRange::last7Days));
    }
}
// 0: by application, 1: by category.
BENCHMARK(BM_AppUsageSummaryFullLedger)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
