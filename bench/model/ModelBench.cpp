/*
 * Times the widget catalogue search and the heavier GridStore work: saving after a change, loading
 * large files, looking for a free spot and repairing a broken layout. Each store benchmark has a
 * temporary folder of its own with a grid.json in it. Layouts are built before the timed loop and
 * given to the store through replaceLayout, or written to disk first where loading is what is
 * measured.
 */
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "platform/ScreenProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

// Makes a tile with a fresh id, so no two tiles share one. Callers that set posX and posY
// themselves pass -1 for column and row.
WidgetInstance tile(const char* kind, WidgetSize size, int order, int page, int col, int row)
{
    return WidgetInstance(QUuid::createUuid(), QString::fromLatin1(kind), size, order, page, col, row);
}

} // namespace

static void BM_CatalogueSearch(benchmark::State& state)
{
    // An untimed first search, so anything built on first use stays out of the results.
    WidgetRegistry::search(QStringLiteral("warm-up"));
    const QStringList queries{QStringLiteral("clock"), QStringLiteral("air pressure"), QStringLiteral("Über"),
                              QStringLiteral("sys"), QStringLiteral("no such thing at all")};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(WidgetRegistry::search(queries[i++ % queries.size()]));
}
BENCHMARK(BM_CatalogueSearch);

static void BM_Save300(benchmark::State& state)
{
    QTemporaryDir dir;
    GridStore store(dir.filePath(QStringLiteral("grid.json")));
    GridLayout layout;
    for (int i = 0; i < 300; ++i) {
        // Eighty tiles to a page: 300 tiles fill pages 0 to 2 and leave 60 on page 3.
        auto t = tile("stickynote", WidgetSize::small, i, i / 80, -1, -1);
        t.posX = i * 3.5;
        t.posY = 900 - i;
        t.setSetting(QStringLiteral("text"), QStringLiteral("A note of modest length, number %1.").arg(i));
        layout.instances.append(t);
    }
    store.replaceLayout(layout);
    const QUuid id = store.layout().instances.first().id;
    // Counts on across iterations so that each update writes a new value; a repeated one would not
    // be a real change.
    int n = 0;
    for (auto _ : state)
        store.updateInstance(id, [&n](WidgetInstance& w) { w.setSetting(QStringLiteral("n"), QString::number(n++)); });
}
BENCHMARK(BM_Save300)->Unit(benchmark::kMillisecond);

// A start that reads a grid.json at its cap: three instances with 5 MiB of
// quote-heavy text each (as lap books are) and a long note.
static void BM_LoadGridAtCap(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.json"));
    GridLayout layout;
    QString book;
    // JSON writes each quote as two characters, so the text grows when saved. With a five-digit
    // number a record has 102 characters, 70 of them quotes, and takes 172 in the file.
    for (int i = 0; book.size() < 2'600'000; ++i)
        book += QStringLiteral("{\"id\":{\"run\":1,\"number\":%1},\"name\":\"%2\"},").arg(i).arg(QString(60, '"'));
    for (int i = 0; i < 4; ++i) {
        auto t = tile("stickynote", WidgetSize::small, i, 0, -1, -1);
        t.posX = i * 200.0;
        t.posY = 800;
        // The note is made of a control character that JSON writes as a six-character escape, so
        // 600,000 characters become 3.6 million bytes.
        t.setSetting(QStringLiteral("text"), i < 3 ? book : QString(600'000, QChar(0x0001)));
        layout.instances.append(t);
    }
    nlohmann::ordered_json doc;
    layout.toJson(doc);
    const std::string text = doc.dump();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        state.SkipWithError("grid.json could not be written");
        return;
    }
    file.close();
    // Guards the premise of the benchmark: the text has to lie between nine tenths of the cap and
    // the cap itself, or the run is skipped with an error.
    if (qint64(text.size()) > GridStore::maxFileBytes || qint64(text.size()) < GridStore::maxFileBytes * 9 / 10) {
        state.SkipWithError("grid.json is not near its cap");
        return;
    }
    FakeScreenProvider screens;
    screens.list = {ScreenInfo{QStringLiteral("main"), QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050)}};
    // Registers the address of a local, so it has to be cleared before the function ends. The
    // early returns above all come before this point.
    ScreenProvider::setCurrent(&screens);
    // The first start places the tiles and saves; the timed ones only read.
    GridStore(path).layout();
    // Taken after the untimed start has saved. If the time differs after the loop, a timed start
    // wrote the file and the result is rejected.
    const QDateTime placed = QFileInfo(path).lastModified();
    for (auto _ : state) {
        GridStore store(path);
        benchmark::DoNotOptimize(store.layout().instances.size());
    }
    ScreenProvider::setCurrent(nullptr);
    if (QFileInfo(path).lastModified() != placed)
        state.SkipWithError("a start wrote grid.json");
    state.counters["MiB"] = double(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadGridAtCap)->Unit(benchmark::kMillisecond);

static void BM_FreeSpotNoFit(benchmark::State& state)
{
    QTemporaryDir dir;
    GridStore store(dir.filePath(QStringLiteral("grid.json")));
    GridLayout layout;
    // 60 large tiles in a 10 × 6 lattice that leaves no room for a grand tile.
    for (int i = 0; i < 60; ++i) {
        auto t = tile("clock", WidgetSize::large, i, 0, -1, -1);
        // Columns are 300 apart and rows 283, counted down from 1700: i = 59 lands at x 2700, y
        // 285.
        t.posX = (i % 10) * 300.0;
        t.posY = 1700 - (i / 10) * 283.0;
        layout.instances.append(t);
    }
    store.replaceLayout(layout);
    const ScreenInfo screen{QStringLiteral("big"), QRectF(0, 0, 3000, 1700), QRectF(0, 0, 3000, 1700)};
    for (auto _ : state) {
        auto spot = store.freeSpot(QStringLiteral("weather"), WidgetSize::grand, std::nullopt, screen);
        if (spot)
            state.SkipWithError("a spot was found");
        benchmark::DoNotOptimize(spot);
    }
}
BENCHMARK(BM_FreeSpotNoFit)->Unit(benchmark::kMicrosecond);

static void BM_RepairTenFullPages(benchmark::State& state)
{
    QTemporaryDir dir;
    GridStore store(dir.filePath(QStringLiteral("grid.json")));
    GridLayout layout;
    int order = 0;
    // Ten pages of 80 small tiles, every one stacked on the wrong cell.
    for (int page = 0; page < 10; ++page) {
        // The column runs from 7 down to 0 and starts again while the row stays 0, so ten tiles
        // share each of the eight cells on a page. The order keeps counting across pages, up to
        // 799.
        for (int i = 0; i < 80; ++i)
            layout.instances.append(tile("stickynote", WidgetSize::small, order++, page, 7 - i % 8, 0));
    }
    layout.pageCount = 10;
    for (auto _ : state)
        store.replaceLayout(layout);
}
BENCHMARK(BM_RepairTenFullPages)->Unit(benchmark::kMillisecond);

static void BM_Load30000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.json"));
    nlohmann::ordered_json doc;
    doc["instances"] = nlohmann::ordered_json::array();
    // A list of pairs that each start with a string becomes a JSON object. The entries have no id
    // and no cell, and each of the five pages gets 6000 of them.
    for (int i = 0; i < 30000; ++i)
        doc["instances"].push_back({{"kind", "battery"}, {"size", "small"}, {"order", i}, {"page", i % 5}});
    const std::string text = doc.dump();
    for (auto _ : state) {
        // The file is written again before each start, off the clock, so every timed load reads
        // the same text even if the one before it saved.
        state.PauseTiming();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), static_cast<qint64>(text.size()));
        f.close();
        state.ResumeTiming();
        GridStore store(path);
        benchmark::DoNotOptimize(store.layout().instances.size());
    }
}
BENCHMARK(BM_Load30000)->Unit(benchmark::kMillisecond)->Iterations(3);
