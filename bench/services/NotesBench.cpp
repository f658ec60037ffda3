// The personal tiles' costs: one keystroke on a sticky note (the change and
// grid.json saved with 60 tiles, aim p95 < 5 ms), the reading queue read on
// every paint (250 links of 8 KB addresses, aim < 2 ms) and a million
// bounded secure draws (n = 68, aim < 0.2 s).
#include "model/GridLayout.h"
#include "model/GridStore.h"
#include "model/StickyNotes.h"
#include "services/password/PasswordEngine.h"
#include "services/readinglist/ReadingList.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace qv;

static void BM_StickyNoteKeystroke60Tiles(benchmark::State& state)
{
    QTemporaryDir dir;
    GridStore store(dir.filePath(QStringLiteral("grid.json")));
    // Sixty tiles, past the copies the desktop lets one add: a layout as a restore brings it.
    const char* kinds[] = {"clock", "weather", "timer", "stickynote", "battery", "readinglist"};
    GridLayout layout;
    for (int n = 0; n < 60; ++n) {
        WidgetInstance i(QUuid::createUuid(), QString::fromLatin1(kinds[n % 6]), WidgetSize::small, n, 0, -1, -1, 40.0 + 10 * n,
                         400.0, WidgetSettings{{QStringLiteral("note0"), QStringLiteral("a few words on this tile")}});
        layout.instances << i;
    }
    store.replaceLayout(layout);
    const QUuid id = store.layout().instances.at(3).id;
    QString text = QStringLiteral("A note typed key by key: ");
    std::vector<double> ms;
    for (auto _ : state) {
        text += QLatin1Char('a' + char(ms.size() % 26));
        const auto start = std::chrono::steady_clock::now();
        store.updateInstance(id, [&](WidgetInstance& i) {
            WidgetSettings s = i.settings.value_or(WidgetSettings());
            StickyNotes::write(s, 0, text);
            i.settings = std::move(s);
        });
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    state.counters["tiles"] = double(store.layout().instances.size());
}
BENCHMARK(BM_StickyNoteKeystroke60Tiles)->Unit(benchmark::kMillisecond)->Iterations(400);

namespace {

QString longQueue(int variant)
{
    QList<ReadingLink> links;
    for (int n = 0; n < ReadingList::maxLinks; ++n) {
        const QString path = QString(8000, QLatin1Char('a' + char((n + variant) % 26)));
        links << *ReadingLink::make(QStringLiteral("https://example.org/%1/%2").arg(n).arg(path), QStringLiteral("Article %1").arg(n));
    }
    return ReadingList::encode(links);
}

} // namespace

static void BM_ReadingListLinks250(benchmark::State& state)
{
    // Arg 0: the same stored text on every read (a repaint); 1: a new text each time (after an edit).
    const bool changing = state.range(0) == 1;
    WidgetInstance a, b;
    a.settings = WidgetSettings{{ReadingList::key, longQueue(0)}};
    b.settings = WidgetSettings{{ReadingList::key, longQueue(1)}};
    bool flip = false;
    qsizetype read = 0;
    for (auto _ : state) {
        flip = changing ? !flip : flip;
        read = ReadingList::links(flip ? &b : &a).size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["links"] = double(read);
}
BENCHMARK(BM_ReadingListLinks250)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_BoundedDraws1e6(benchmark::State& state)
{
    quint64 sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1'000'000; ++i)
            sum += PasswordEngine::draw(68);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BoundedDraws1e6)->Unit(benchmark::kMillisecond);

static void BM_Password18(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordEngine::make(18, PasswordEngine::Sets{}));
}
BENCHMARK(BM_Password18)->Unit(benchmark::kMicrosecond);
