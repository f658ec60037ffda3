// The Apps tile's running dots: one reading of a /proc with 1,000 processes
// (each an environ file and an exe link, a tenth launched from an entry)
// against 35 chosen entries (aim under 10 ms).
#include "platform/RunningApplications.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_RunningApplicationsScanThousand(benchmark::State& state)
{
    QTemporaryDir proc;
    for (int pid = 1000; pid < 2000; ++pid) {
        const QString dir = proc.filePath(QString::number(pid));
        QDir().mkpath(dir);
        QFile env(dir + QStringLiteral("/environ"));
        env.open(QIODevice::WriteOnly);
        QByteArray bytes = "HOME=/home/user\0PATH=/usr/bin:/bin\0LANG=C.UTF-8\0" + QByteArray(1500, 'x') + '\0';
        if (pid % 10 == 0)
            bytes += "GIO_LAUNCHED_DESKTOP_FILE=/apps/app" + QByteArray::number(pid % 50) + ".desktop" + '\0';
        env.write(bytes);
        env.close();
        QFile::link(QStringLiteral("/usr/bin/prog%1").arg(pid % 200), dir + QStringLiteral("/exe"));
    }
    QList<qv::platform::RunningApplications::Wanted> wanted;
    for (int i = 0; i < 35; ++i)
        wanted.append({QStringLiteral("/apps/app%1.desktop").arg(i), {QStringLiteral("/usr/bin/prog%1").arg(i + 100)}});
    int processes = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        const auto running = qv::platform::RunningApplications::scan(proc.path(), wanted, &processes);
        found = running.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["processes"] = processes;
    state.counters["running"] = double(found);
}
BENCHMARK(BM_RunningApplicationsScanThousand)->Unit(benchmark::kMillisecond);

} // namespace
