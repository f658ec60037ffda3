// The Trash tile's reading: 100,000 entries in `files/` counted exactly and
// sized within the 1.5-s budget (aim: the count under 1.5 s), with memory flat
// (`rss_growth_kib` stays near 0 across the repeats). The reading runs on the
// service's worker; this measures the work it does there.
#include "platform/TrashFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

using namespace qv;

namespace {

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A Trash of 100,000 small files, made once for every repeat.
const QString& bigTrash()
{
    static QTemporaryDir dir;
    static const QString trash = [] {
        const QString t = dir.filePath(QStringLiteral("Trash"));
        QDir().mkpath(t + QStringLiteral("/files"));
        QDir().mkpath(t + QStringLiteral("/info"));
        const QByteArray files = QFile::encodeName(t + QStringLiteral("/files/"));
        for (int i = 0; i < 100000; ++i) {
            const QByteArray path = files + QByteArray::number(i);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) {
                if (i % 10 == 0)
                    (void)!::write(fd, "x", 1);
                ::close(fd);
            }
        }
        return t;
    }();
    return trash;
}

void BM_TrashRead100000Entries(benchmark::State& state)
{
    const QString& trash = bigTrash();
    platform::TrashFolder::Reading reading;
    const long before = residentKiB();
    for (auto _ : state) {
        reading = platform::TrashFolder::read(trash);
        benchmark::DoNotOptimize(reading);
    }
    state.counters["items"] = double(reading.items);
    state.counters["sized"] = reading.bytes ? 1 : 0;
    state.counters["rss_growth_kib"] = double(residentKiB() - before);
}

} // namespace

BENCHMARK(BM_TrashRead100000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);
