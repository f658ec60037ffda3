// Ending a contained run (the Terminal's): a shell with 50 descendants, a
// third of them plain background jobs, a third orphaned at once in groups of
// their own, a third in sessions of their own, all ended by `endAll` (aim
// under 0.5 s; they end on SIGTERM, so the grace time is not waited out).
// Beside it, what containment adds to a run that leaves nothing behind:
// `/bin/true` started, waited for and ended, contained and plain.
#include "platform/ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <poll.h>

extern char** environ;

namespace {

using qv::platform::ChildProcess;

QList<QByteArray> ownEnvironment()
{
    QList<QByteArray> out;
    for (char** e = environ; e && *e; ++e)
        out << QByteArray(*e);
    return out;
}

std::unique_ptr<ChildProcess> start(const QString& program, const QStringList& arguments, bool contained)
{
    int error = 0;
    return ChildProcess::start({.executable = program,
                                .arguments = arguments,
                                .environment = ownEnvironment(),
                                .mergeErrors = true,
                                .newSession = true,
                                .contained = contained},
                               &error);
}

bool readUntil(ChildProcess& child, const QByteArray& text)
{
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    while (!seen.contains(text) && clock.elapsed() < 10000) {
        pollfd fd{child.outputFd(), POLLIN, 0};
        ::poll(&fd, 1, 50);
        bool ended = false;
        seen += ChildProcess::readSome(child.outputFd(), 4096, &ended);
        if (ended)
            break;
    }
    return seen.contains(text);
}

// Running processes whose arguments are exactly these.
int runningWith(const QByteArray& cmdline)
{
    int n = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (f.open(QIODevice::ReadOnly) && f.readAll() == cmdline)
            ++n;
    }
    return n;
}

void BM_EndARunOfFiftyDescendants(benchmark::State& state)
{
    const QString script = QStringLiteral(
        "i=0; while [ $i -lt 17 ]; do sleep 600 & (set -m; sleep 600 >/dev/null 2>&1 &); i=$((i+1)); done; "
        "i=0; while [ $i -lt 16 ]; do setsid sleep 600 >/dev/null 2>&1 & i=$((i+1)); done; "
        "sleep 0.2; echo ready; wait");
    for (auto _ : state) {
        state.PauseTiming();
        auto child = start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, true);
        if (!child || !readUntil(*child, "ready")) {
            state.SkipWithError("the run did not start");
            break;
        }
        state.counters["descendants"] = runningWith(QByteArray("sleep\0" "600\0", 10));
        state.ResumeTiming();
        child->endAll(400);
        state.PauseTiming();
        state.counters["left"] = runningWith(QByteArray("sleep\0" "600\0", 10));
        child.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EndARunOfFiftyDescendants)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_RunThatLeavesNothing(benchmark::State& state)
{
    const bool contained = state.range(0) != 0;
    for (auto _ : state) {
        auto child = start(QStringLiteral("/bin/true"), {}, contained);
        if (!child) {
            state.SkipWithError("/bin/true did not start");
            break;
        }
        benchmark::DoNotOptimize(child->wait());
        child->endAll(400);
    }
    state.SetLabel(contained ? "contained" : "plain");
}
BENCHMARK(BM_RunThatLeavesNothing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
