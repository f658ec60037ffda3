// The folder tile's listing of a 10,000-file folder on the worker (aim under
// 200 ms), and the sort and filter the tile runs on the main thread over the
// whole listing before it shows 240 entries.
#include "services/files/FolderWatcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TenThousand {
    QTemporaryDir dir;
    TenThousand()
    {
        for (int i = 0; i < 10000; ++i) {
            QFile f(dir.filePath(QStringLiteral("file-%1.%2").arg(i).arg(i % 3 == 0 ? "png" : "txt")));
            (void)f.open(QIODevice::WriteOnly);
        }
    }
};

TenThousand& folder()
{
    static TenThousand t;
    return t;
}

void BM_FolderListTenThousand(benchmark::State& state)
{
    const QString path = folder().dir.path();
    qsizetype n = 0;
    for (auto _ : state)
        n = qv::FolderWatcher::list(path).entries.size();
    state.counters["entries"] = double(n);
}
BENCHMARK(BM_FolderListTenThousand)->Unit(benchmark::kMillisecond);

void BM_FolderSortTenThousand(benchmark::State& state)
{
    const QList<qv::FolderEntry> entries = qv::FolderWatcher::list(folder().dir.path()).entries;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::FolderWatcher::sorted(entries, qv::FolderSort(state.range(0))));
}
BENCHMARK(BM_FolderSortTenThousand)->Arg(int(qv::FolderSort::name))->Arg(int(qv::FolderSort::newest))->Arg(int(qv::FolderSort::kind))->Unit(benchmark::kMillisecond);

} // namespace
