/*
 * Times the life of a widget document: reading it from JSON, cleaning it, finding its issues,
 * writing it back, and checking it as the lab does. Most inputs are JSON texts put together in
 * code at sizes from 80 to 75,000 rows, made before the timed loop so that only the named step
 * counts. The large widget is shared by three benchmarks, which makes their times comparable. The
 * last benchmark is about files instead: it asks whether a file has changed since a stamp was
 * taken.
 */
#include "custom/document/CustomCoding.h"
#include "custom/document/CustomFileSource.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/lab/CustomWidgetLab.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// 80 rows (20 containers of 3 rows) holding 500 elements of every common kind,
// with tokens, conditions, rules and actions, as a large widget has them.
QByteArray largeWidget()
{
    const char* const kinds[] = {
        R"({"type":"text","text":"CPU {cpu|round:0} % {time:HH:mm@Tokyo}","style":"caption","color":"accent"})",
        R"({"type":"value","path":"prices:items.0.price","decimals":2,"prefix":"$","rules":[{"when":"above","value":90,"color":"negative"}]})",
        R"({"type":"gauge","text":"{calc:[cpu] * 2}","min":0,"max":200,"showIf":{"value":"{cpu}","when":"above","than":"5"}})",
        R"({"type":"list","path":"items","text":"{item:title|cut:30}","limit":5,"where":{"value":"{item:score}","when":"above","than":"1"},"sort":"score"})",
        R"({"type":"button","text":"Open","action":{"type":"open","target":"https://example.com/{data:id}"}})",
    };
    QByteArray rows;
    // Runs on across all the rows, so element % 5 goes round the kinds without starting over in
    // each list: 500 elements give 100 of each kind.
    int element = 0;
    for (int container = 0; container < 20; ++container) {
        QByteArray nested;
        for (int leaf = 0; leaf < 3; ++leaf) {
            QByteArray elements;
            // Nested rows take nine and eight elements in turn. Container 0 gets 9 + 8 + 9 and
            // then 8 of its own, 34 in all; container 1 gets 33. After 14 containers that is 469,
            // so the limit of 500 is reached in the fifteenth, and the containers after it have
            // empty lists.
            const int count = (container * 3 + leaf) % 2 ? 8 : 9;
            for (int i = 0; i < count && element < 500; ++i, ++element)
                elements += QByteArray(kinds[element % 5]) + ',';
            // Takes off the trailing comma, which JSON does not allow; with an empty list there is
            // nothing to take off.
            elements.chop(1);
            nested += "{\"elements\":[" + elements + "]},";
        }
        nested.chop(1);
        QByteArray own;
        for (int i = 0; i < 8 && element < 500; ++i, ++element)
            own += QByteArray(kinds[element % 5]) + ',';
        own.chop(1);
        rows += "{\"layout\":\"column\",\"elements\":[" + own + "],\"rows\":[" + nested + "]},";
    }
    rows.chop(1);
    return R"({"name":"Large","sizes":["large","huge"],"source":{"url":"https://api.example.com/{date:yyyy-MM-dd}"},
        "sources":[{"name":"prices","url":"https://p.example/","headers":{"Authorization":"Bearer x"}}],
        "alerts":[{"value":"{cpu}","when":"above","than":"90"}],"rows":[)"
        + rows + "]}";
}

} // namespace

// Covers the whole way from bytes to issues. std::get throws if reading gave anything but a
// definition, so the input must stay readable.
static void BM_ReadSanitiseValidate80Rows500Elements(benchmark::State& state)
{
    const QByteArray json = largeWidget();
    for (auto _ : state) {
        auto read = CustomCoding::readDefinition(json);
        const CustomWidgetDefinition clean = std::get<CustomWidgetDefinition>(read).sanitized();
        benchmark::DoNotOptimize(clean.issues());
    }
    // Read once more outside the timed loop, for the counters. They count the definition as read,
    // before any cleaning.
    const auto d = std::get<CustomWidgetDefinition>(CustomCoding::readDefinition(json));
    state.counters["rows"] = double(d.allRows().size());
    state.counters["elements"] = double(d.allElements().size());
}
BENCHMARK(BM_ReadSanitiseValidate80Rows500Elements)->Unit(benchmark::kMillisecond);

static void BM_FileJSON80Rows500Elements(benchmark::State& state)
{
    // Reading and cleaning happen once here, so the loop times the writing alone.
    const CustomWidgetDefinition d = std::get<CustomWidgetDefinition>(CustomCoding::readDefinition(largeWidget())).sanitized();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.fileJSON(false));
}
BENCHMARK(BM_FileJSON80Rows500Elements)->Unit(benchmark::kMillisecond);

// What the mode does between reading the file and printing.
static void BM_StrictCheck80Rows500Elements(benchmark::State& state)
{
    const QString text = QString::fromUtf8(largeWidget());
    for (auto _ : state) {
        const auto checked = CustomWidgetLab::check(text, true);
        benchmark::DoNotOptimize(checked.report.text());
        // Uses the widget without asking whether there is one, so the text must stay one for which
        // the check returns a widget.
        benchmark::DoNotOptimize(checked.widget->fileJSON(false));
    }
}
BENCHMARK(BM_StrictCheck80Rows500Elements)->Unit(benchmark::kMillisecond);

// 200 rows holding 10,000 elements: too large, and still checked in bounded time.
static void BM_Check200Rows10000Elements(benchmark::State& state)
{
    QByteArray rows;
    // 200 rows of 50 elements each. The loop below asks for the report alone, not for a widget.
    for (int r = 0; r < 200; ++r) {
        QByteArray elements;
        for (int i = 0; i < 50; ++i)
            elements += R"({"type":"text","text":"{cpu} {data:x.y}"},)";
        elements.chop(1);
        rows += "{\"elements\":[" + elements + "]},";
    }
    rows.chop(1);
    const QString text = QString::fromUtf8("{\"name\":\"Huge\",\"source\":{\"url\":\"https://e.example\"},\"rows\":[" + rows + "]}");
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomWidgetLab::check(text, true).report.text());
}
BENCHMARK(BM_Check200Rows10000Elements)->Unit(benchmark::kMillisecond);

// 75,000 rows (3.9 MB) read and cleaned: cleaning keeps the first 80 and
// stops looking at the rest.
static void BM_Sanitise75000Rows(benchmark::State& state)
{
    QByteArray rows;
    for (int r = 0; r < 75000; ++r)
        rows += R"({"elements":[{"type":"text","text":"{cpu} row"}]},)";
    rows.chop(1);
    // Reading is done before the loop, so the time is that of sanitized() alone. It returns a new
    // definition and leaves d as it is, so every pass starts from all 75,000 rows.
    const auto read = CustomCoding::readDefinition("{\"name\":\"Many\",\"rows\":[" + rows + "]}");
    const CustomWidgetDefinition d = std::get<CustomWidgetDefinition>(read);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.sanitized());
    // Shows in the output how many rows cleaning left, so a changed limit is noticed.
    state.counters["kept"] = double(d.sanitized().allRows().size());
}
BENCHMARK(BM_Sanitise75000Rows)->Unit(benchmark::kMillisecond);

// Checking an unchanged file again costs one status call and no read.
static void BM_StampOfUnchangedFile(benchmark::State& state)
{
    // QV_BENCH_STAMP_FILE names the file, so that a tracer can watch it.
    QTemporaryDir dir;
    // The file is opened for writing below, which empties it, so the variable must name a file
    // whose content may be lost.
    const QString path = qEnvironmentVariableIsSet("QV_BENCH_STAMP_FILE") ? qEnvironmentVariable("QV_BENCH_STAMP_FILE")
                                                                          : dir.filePath(QStringLiteral("data.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // A whole megabyte makes a read show up in the time. JSON allows spaces before a value, so the
    // file is still valid.
    f.write(QByteArray(1024 * 1024, ' ') + "{}");
    f.close();
    // Taken after closing, so that it describes the finished file. Every pass compares with this
    // one stamp, so nothing may write to the file during the loop.
    const auto first = std::get<CustomFileSource::Stamp>(CustomFileSource::stamp(path));
    for (auto _ : state) {
        const auto checked = CustomFileSource::refresh(path, std::nullopt, first);
        if (!std::holds_alternative<CustomFileSource::Unchanged>(checked))
            state.SkipWithError("the file was read again");
    }
}
BENCHMARK(BM_StampOfUnchangedFile)->Unit(benchmark::kMicrosecond);

