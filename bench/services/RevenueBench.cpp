// The Revenue store's refreshes that are not due (every tile asks each
// minute), and folding the most a Stripe span reads: 60 pages of 100 charges.
// Aims: 10,000 refreshes under 10 ms with no key read; the fold under 100 ms.
#include "services/revenue/RevenueService.h"
#include "services/revenue/RevenueStore.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace qv;

static void BM_RevenueRefreshNotDue(benchmark::State& state)
{
    qputenv("QVX_NO_KEYCHAIN", "1");
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The clock is read through a reference to now, which stays put, so no time passes for the
    // store between refreshes.
    RevenueStore store(&RevenueTransport::live(), [&now] { return now; });
    int reads = 0;
    // Answers at once with no key, calling done before it returns, so no event loop has to run.
    store.setKeyReader([&reads](QObject*, const QString&, std::function<void(std::optional<QString>)> done) {
        ++reads;
        done(std::nullopt);
    });
    const RevenueStore::Query query{RevenueProvider::stripe, RevenuePeriod::days30, {}};
    store.refresh(query); // checked once: missing key
    // Drops the read made by the first check; the counter then holds just those of the timed loop.
    reads = 0;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            store.refresh(query);
    state.counters["keyReads"] = reads;
}
BENCHMARK(BM_RevenueRefreshNotDue)->Unit(benchmark::kMillisecond);

static void BM_RevenueFoldStripe60Pages(benchmark::State& state)
{
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    QList<QByteArray> pages;
    for (int p = 0; p < 60; ++p) {
        // Page 59, the last, says has_more false, which marks the end of the list.
        QByteArray page = p < 59 ? R"({"has_more":true,"data":[)" : R"({"has_more":false,"data":[)";
        for (int c = 0; c < 100; ++c) {
            // Runs from 0 to 5,999 across the pages, so ids stay unique and created falls by one
            // second per charge. The oldest is 5,999 s before start, well inside the 100,000 s
            // span asked for below.
            const int n = p * 100 + c;
            page += (c ? "," : "") + QStringLiteral(R"({"id":"ch_%1","currency":"%2","amount_captured":%3,"amount_refunded":%4,"paid":true,"captured":true,"livemode":true,"disputed":false,"created":%5})")
                                         .arg(n)
                                         .arg(n % 3 ? "eur" : "usd")
                                         .arg(1000 + n)
                                         .arg(n % 7 ? 0 : 250)
                                         .arg(start - n)
                                         .toUtf8();
        }
        pages << page + "]}";
    }
    for (auto _ : state) {
        // Starts again at the first page for each pass. The fetch ignores its query and serves
        // pages in order.
        int next = 0;
        RevenueService::PageFetch fetch = [&](RevenueQuery) -> QCoro::Task<RevenueOutcome<QByteArray>> {
            co_return RevenueOutcome<QByteArray>::ok(pages.at(next++));
        };
        // Waits for the task to finish, which keeps fetch and next alive for as long as the
        // coroutine uses their references.
        const auto got = QCoro::waitFor(RevenueService::sales(RevenueProvider::stripe, QDateTime::fromSecsSinceEpoch(start - 100000), std::nullopt,
                                                              {}, 60, fetch, nullptr));
        // n % 3 is non-zero for two charges in three: 6,000 × 2 / 3 = 4,000 in EUR. A lost page or
        // a double count changes that number.
        if (!got || got.value->first().byCurrency.value("EUR").payments != 4000)
            state.SkipWithError("the fold did not count every charge");
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_RevenueFoldStripe60Pages)->Unit(benchmark::kMillisecond);
