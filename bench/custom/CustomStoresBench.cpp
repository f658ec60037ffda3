#include "custom/document/CustomElement.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/stores/CustomAlerts.h"
#include "custom/stores/CustomAnswerCache.h"
#include "custom/stores/CustomCollections.h"
#include "custom/stores/CustomHistoryStore.h"
#include "custom/values/CustomValueBag.h"
#include "platform/DesktopNotifier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

// An answer of exactly `bytes` compact bytes: ["xxx…"].
CustomJSON answerOf(qint64 bytes)
{
    return CustomJSON(nlohmann::json::array({std::string(size_t(bytes - 4), 'x')}));
}

// A web answer of objects, as price and feed sources give, of nearly `bytes` compact bytes.
CustomJSON itemsOf(qint64 bytes)
{
    nlohmann::json items = nlohmann::json::array();
    // Grown in steps of 100 items (about 7 KiB), stopping one step short of the size.
    for (int i = 0; qint64(items.dump().size()) < bytes - 16 * 1024;) {
        for (int k = 0; k < 100; ++k, ++i)
            items.push_back({{"id", i}, {"title", "Item number " + std::to_string(i)}, {"price", 12.5 + i}, {"tags", {"a", "b"}}});
    }
    return CustomJSON(nlohmann::json{{"items", std::move(items)}});
}

struct NoNotifier : platform::DesktopNotifier {
    void post(const QString&, const QString&) override {}
};

} // namespace

// A cached answer of the largest size, one long text, read back on the caller's thread.
static void BM_AnswerCacheRead256KiB(benchmark::State& state)
{
    QTemporaryDir dir;
    CustomAnswerCache cache(dir.filePath(QStringLiteral("custom-answers")));
    cache.write(answerOf(CustomAnswerCache::maxBytes), QStringLiteral("big"));
    cache.waitForWrites();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.read(QStringLiteral("big"), now));
}
BENCHMARK(BM_AnswerCacheRead256KiB)->Unit(benchmark::kMillisecond);

// The same for an answer of about 256 KiB of small objects.
static void BM_AnswerCacheRead256KiBOfItems(benchmark::State& state)
{
    QTemporaryDir dir;
    CustomAnswerCache cache(dir.filePath(QStringLiteral("custom-answers")));
    cache.write(itemsOf(CustomAnswerCache::maxBytes), QStringLiteral("items"));
    cache.waitForWrites();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!cache.read(QStringLiteral("items"), now))
        state.SkipWithError("the answer was not stored");
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.read(QStringLiteral("items"), now));
}
BENCHMARK(BM_AnswerCacheRead256KiBOfItems)->Unit(benchmark::kMillisecond);

// What a write costs the caller: the work itself goes to the worker.
static void BM_AnswerCacheWriteCall(benchmark::State& state)
{
    QTemporaryDir dir;
    CustomAnswerCache cache(dir.filePath(QStringLiteral("custom-answers")));
    const CustomJSON answer = answerOf(4096);
    int i = 0;
    for (auto _ : state) {
        cache.write(answer, QStringLiteral("key %1").arg(i++ % 61));
        state.PauseTiming();
        cache.waitForWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnswerCacheWriteCall)->Unit(benchmark::kMicrosecond);

// A write of a 4 KiB answer and the pruning of a folder of 61 files, on the worker.
static void BM_AnswerCacheWriteAndPrune61(benchmark::State& state)
{
    QTemporaryDir dir;
    CustomAnswerCache cache(dir.filePath(QStringLiteral("custom-answers")));
    const CustomJSON answer = answerOf(4096);
    for (int i = 0; i < 61; ++i)
        cache.write(answer, QStringLiteral("key %1").arg(i));
    cache.waitForWrites();
    int i = 0;
    for (auto _ : state) {
        cache.write(answer, QStringLiteral("key %1").arg(61 + i++));
        cache.waitForWrites();
    }
}
BENCHMARK(BM_AnswerCacheWriteAndPrune61)->Unit(benchmark::kMillisecond);

// A record between two saves, over twenty series.
static void BM_HistoryRecord(benchmark::State& state)
{
    QTemporaryDir dir;
    CustomHistoryStore history(dir.filePath(QStringLiteral("custom-history.json")));
    const QDateTime at = QDateTime::currentDateTimeUtc();
    QStringList keys;
    for (int k = 0; k < 20; ++k)
        keys << QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301|cpu%1").arg(k);
    history.record(1, keys.first(), CustomHistory::Span::day, at); // the first record saves
    int i = 0;
    for (auto _ : state) {
        history.record(double(i), keys.at(i % 20), CustomHistory::Span::day, at);
        ++i;
    }
}
BENCHMARK(BM_HistoryRecord)->Unit(benchmark::kNanosecond);

// A list element with a filter and a sort over 500 CSV rows.
static void BM_ChosenFilterAndSort500CSVRows(benchmark::State& state)
{
    QByteArray csv = "name,price,city\n";
    for (int i = 0; i < 600; ++i)
        csv += "Item " + QByteArray::number((i * 7919) % 1000) + "," + QByteArray::number((i * 37) % 50) + ",City "
               + QByteArray::number(i % 13) + "\n";
    CustomValueBag bag = CustomValueBag::empty(QDateTime::currentDateTimeUtc());
    bag.data = CustomJSON::fromCSV(csv);
    CustomElement list(CustomElementType::list, std::nullopt, QStringLiteral("rows"));
    list.filter = CustomCondition{QStringLiteral("{item:price}"), CustomCondition::When::above, QStringLiteral("10")};
    list.sort = QStringLiteral("name");
    if (CustomCollections::chosen(list, bag).isEmpty())
        state.SkipWithError("the CSV answer gave no entries");
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomCollections::chosen(list, bag));
}
BENCHMARK(BM_ChosenFilterAndSort500CSVRows)->Unit(benchmark::kMillisecond);

// A refresh between two evaluations of a widget with alerts.
static void BM_CheckIfDueBetweenEvaluations(benchmark::State& state)
{
    NoNotifier notifier;
    CustomAlerts alerts(notifier);
    CustomWidgetDefinition widget;
    widget.name = QStringLiteral("Price");
    widget.alerts = QList<CustomAlert>{CustomAlert{QStringLiteral("{data:v}"), CustomCondition::When::above,
                                                   QStringLiteral("100"), std::nullopt}};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto bag = [&] { return CustomValueBag::empty(now); };
    alerts.checkIfDue(widget, bag, now);
    const QDateTime later = now.addSecs(10);
    for (auto _ : state)
        alerts.checkIfDue(widget, bag, later);
}
BENCHMARK(BM_CheckIfDueBetweenEvaluations)->Unit(benchmark::kNanosecond);

// The value language's parse alone of the same answer of items, for comparison with the read.
static void BM_ParseOf256KiBOfItems(benchmark::State& state)
{
    const QByteArray bytes = *itemsOf(CustomAnswerCache::maxBytes).compactData();
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomJSON::fromJSON(bytes));
}
BENCHMARK(BM_ParseOf256KiBOfItems)->Unit(benchmark::kMillisecond);
