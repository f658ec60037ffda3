#include "platform/VideoCaptureDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv::platform;

namespace {

// A /proc of 500 processes with 40 descriptors each (terminals, pipes,
// sockets, files), one of them holding the camera node: the scan the Camera
// & Mic widget runs on each change, off the GUI thread.
void BM_ProcScanFiveHundredProcesses(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("dev/video0"));
    for (int pid = 1000; pid < 1500; ++pid) {
        const QString fd = dir.filePath(QStringLiteral("proc/%1/fd").arg(pid));
        QDir().mkpath(fd);
        for (int i = 0; i < 40; ++i) {
            const QString target = i % 4 == 0 ? QStringLiteral("/dev/pts/3")
                                 : i % 4 == 1 ? QStringLiteral("pipe:[%1]").arg(pid * 40 + i)
                                 : i % 4 == 2 ? QStringLiteral("socket:[%1]").arg(pid * 40 + i)
                                              : QStringLiteral("/home/user/.cache/file%1").arg(i);
            QFile::link(target, fd + QLatin1Char('/') + QString::number(i));
        }
        if (pid == 1333)
            QFile::link(node, fd + QStringLiteral("/40"));
    }
    const QString proc = dir.filePath(QStringLiteral("proc"));
    int found = 0;
    for (auto _ : state) {
        const auto holders = VideoCaptureDevices::holders(proc, {node});
        found = int(holders.value(node).size());
        benchmark::DoNotOptimize(found);
    }
    state.counters["holders"] = found;
}

// The same over this machine's /proc, as the widget sees it.
void BM_ProcScanThisMachine(benchmark::State& state)
{
    int processes = 0;
    for (auto _ : state) {
        const auto holders = VideoCaptureDevices::holders(QStringLiteral("/proc"), {QStringLiteral("/dev/video0")});
        benchmark::DoNotOptimize(holders);
    }
    processes = int(QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs).size());
    state.counters["processes"] = processes;
}

} // namespace

BENCHMARK(BM_ProcScanFiveHundredProcesses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcScanThisMachine)->Unit(benchmark::kMillisecond);
