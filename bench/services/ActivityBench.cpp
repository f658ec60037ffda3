// One activity reading: this machine's own /proc, and a proc folder of
// 1,000 processes written beforehand; and one without the program list. Aim: at most 30 ms for the 1,000
// (20 ms on the real machine); it runs off the main thread.
#include "platform/ProcActivity.h"
#include "services/activity/ActivitySampler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sys/wait.h>
#include <valgrind/callgrind.h>
#include <unistd.h>

using namespace qv;

static void BM_ActivitySampleThisMachine(benchmark::State& state)
{
    ActivitySampler sampler;
    QDateTime now = QDateTime::currentDateTimeUtc();
    int processes = 0;
    for (auto _ : state) {
        now = now.addSecs(2);
        const ActivitySnapshot s = sampler.sample(now);
        processes = int(s.byMemory.size());
        benchmark::DoNotOptimize(s);
    }
    state.counters["cores"] = double(sampler.sample(now.addSecs(2)).cores.size());
    state.counters["listed"] = processes;
}
BENCHMARK(BM_ActivitySampleThisMachine)->Unit(benchmark::kMillisecond);

// The same at the System tile's pace in small: the machine runs between
// readings (its kernel workers wake), as it does between a desktop's.
// Timed by this thread's CPU, the kernel's share in it.
static void BM_ActivitySampleThisMachineWithGaps(benchmark::State& state)
{
    ActivitySampler sampler;
    QDateTime now = QDateTime::currentDateTimeUtc();
    sampler.sample(now);
    for (auto _ : state) {
        state.PauseTiming();
        QThread::msleep(unsigned(state.range(0)));
        state.ResumeTiming();
        now = now.addSecs(2);
        benchmark::DoNotOptimize(sampler.sample(now));
    }
}
BENCHMARK(BM_ActivitySampleThisMachineWithGaps)->Arg(250)->Iterations(40)->Unit(benchmark::kMicrosecond);

// The process list alone, 60 ms apart (past the moment kernel files are
// shared), each reading timed by this thread's CPU (the kernel's share in
// it) and counted as "still" when the machine forked nothing between the
// reading before and this one's end (the folder is not listed), else
// "forked": the two kinds side by side, under the same load.
static void BM_ProcessListStillAndForked(benchmark::State& state)
{
    namespace Proc = platform::ProcActivity;
    // Read through a link to /proc: afresh each time, not shared with the reading.
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("proc"));
    QFile::link(QStringLiteral("/proc"), fresh);
    const auto forks = [&fresh] { return Proc::forkCount(fresh); };
    const auto threadNs = [] {
        timespec t = {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    // The fork count just before and just after each reading: the reading
    // skips the listing for certain when the count before the last one is
    // the count after this one, and lists for certain when the count moved
    // between the two; a reading between those is not counted.
    std::optional<quint64> lastBefore = forks();
    Proc::processes(QStringLiteral("/proc"));
    std::optional<quint64> lastAfter = forks();
    double stillNs = 0, forkedNs = 0;
    int still = 0, forked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QThread::msleep(60);
        const std::optional<quint64> before = forks();
        state.ResumeTiming();
        const double from = threadNs();
        benchmark::DoNotOptimize(Proc::processes(QStringLiteral("/proc")));
        const double spent = threadNs() - from;
        state.PauseTiming();
        const std::optional<quint64> after = forks();
        if (lastBefore == after) {
            stillNs += spent;
            ++still;
        } else if (lastAfter != before) {
            forkedNs += spent;
            ++forked;
        }
        lastBefore = before;
        lastAfter = after;
        state.ResumeTiming();
    }
    state.counters["still"] = still;
    state.counters["forked"] = forked;
    state.counters["still_us"] = still ? stillNs / still / 1e3 : 0;
    state.counters["forked_us"] = forked ? forkedNs / forked / 1e3 : 0;
}
BENCHMARK(BM_ProcessListStillAndForked)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The process list alone, with and without the processes' memory (a tile
// showing only the processor ranking), 60 ms apart, each reading timed by
// this thread's CPU (the kernel's share in it).
static void BM_ProcessListMemory(benchmark::State& state)
{
    namespace Proc = platform::ProcActivity;
    const bool memory = state.range(0) != 0;
    const auto threadNs = [] {
        timespec t = {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    Proc::processes(QStringLiteral("/proc"), memory);
    double spentNs = 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QThread::msleep(60);
        state.ResumeTiming();
        const double from = threadNs();
        const QList<Proc::Process> list = Proc::processes(QStringLiteral("/proc"), memory);
        spentNs += threadNs() - from;
        listed = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["thread_us"] = spentNs / double(state.iterations()) / 1e3;
    state.counters["processes"] = double(listed);
    state.SetLabel(memory ? "with memory" : "without memory");
}
BENCHMARK(BM_ProcessListMemory)->Arg(1)->Arg(0)->Iterations(100)->Unit(benchmark::kMicrosecond);

// The process list with memory at the System tile's pace (a gap of
// `range` ms between readings, the machine running meanwhile), as the
// desktop takes it: each reading's thread CPU (the kernel's share in it),
// its reads of files (the thread's read calls, from its io counters) and
// the processes listed, a reading.
static void BM_ProcessListAtPace(benchmark::State& state)
{
    namespace Proc = platform::ProcActivity;
    const auto threadNs = [] {
        timespec t = {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    // The thread's read calls so far (its "syscr"); the counter's own read is one of them.
    const auto readCalls = [] {
        double calls = 0;
        Proc::eachLine(QStringLiteral("/proc/thread-self/io"), [&calls](QByteArrayView line) {
            if (!line.startsWith("syscr: "))
                return true;
            calls = double(Proc::decimal(line.sliced(7)).value_or(0));
            return false;
        });
        return calls;
    };
    Proc::processes(QStringLiteral("/proc"));
    double spentNs = 0, reads = 0, listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QThread::msleep(unsigned(state.range(0)));
        const double readsFrom = readCalls();
        state.ResumeTiming();
        const double from = threadNs();
        const QList<Proc::Process> list = Proc::processes(QStringLiteral("/proc"));
        spentNs += threadNs() - from;
        state.PauseTiming();
        reads += readCalls() - readsFrom - 1;
        listed += double(list.size());
        benchmark::DoNotOptimize(list);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["thread_us"] = spentNs / n / 1e3;
    state.counters["reads"] = reads / n;
    state.counters["processes"] = listed / n;
}
BENCHMARK(BM_ProcessListAtPace)->Arg(2000)->Iterations(15)->Unit(benchmark::kMicrosecond);

// A reading that meets 32 processes no reading knew (each forked just
// before it, waiting on a pipe), against the reading just before it, which
// met none: the cost a new process adds to a reading, by this thread's CPU
// (the kernel's share in it), as "new_us" a process.
static void BM_ProcessListNewProcesses(benchmark::State& state)
{
    namespace Proc = platform::ProcActivity;
    constexpr int kChildren = 32;
    const auto threadNs = [] {
        timespec t = {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    Proc::processes(QStringLiteral("/proc"));
    double knownNs = 0, newNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int gate[2];
        if (::pipe(gate) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        QThread::msleep(20);
        double from = threadNs();
        benchmark::DoNotOptimize(Proc::processes(QStringLiteral("/proc")));
        knownNs += threadNs() - from;
        pid_t children[kChildren];
        for (pid_t& child : children) {
            child = ::fork();
            if (child == 0) {
                char c;
                ::close(gate[1]);
                (void)!::read(gate[0], &c, 1);
                ::_exit(0);
            }
        }
        ::close(gate[0]);
        QThread::msleep(20);
        state.ResumeTiming();
        from = threadNs();
        benchmark::DoNotOptimize(Proc::processes(QStringLiteral("/proc")));
        newNs += threadNs() - from;
        state.PauseTiming();
        ::close(gate[1]);
        for (const pid_t child : children)
            ::waitpid(child, nullptr, 0);
        Proc::processes(QStringLiteral("/proc"));
        state.ResumeTiming();
    }
    state.counters["new_us"] = (newNs - knownNs) / double(state.iterations()) / kChildren / 1e3;
}
BENCHMARK(BM_ProcessListNewProcesses)->Iterations(60)->Unit(benchmark::kMicrosecond);

// A reading no shown tile lists programs of (the cores and memory alone):
// from /proc, whose machine-wide files stay open, and through a link to it,
// whose files open afresh each time.
static void BM_ActivitySampleWithoutPrograms(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("proc"));
    QFile::link(QStringLiteral("/proc"), link);
    ActivitySampler sampler(state.range(0) ? QStringLiteral("/proc") : link);
    QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        now = now.addSecs(2);
        benchmark::DoNotOptimize(sampler.sample(now, false));
    }
    state.SetLabel(state.range(0) ? "kept files" : "opened afresh");
}
BENCHMARK(BM_ActivitySampleWithoutPrograms)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

namespace {

// A proc folder of 1,000 processes under 300 names, twelve cores.
void writeThousandProcesses(const QTemporaryDir& dir)
{
    const auto write = [&dir](const QString& name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    };
    QByteArray stat = "cpu  1 1 1 1 0 0 0 0 0 0\n";
    for (int c = 0; c < 12; ++c)
        stat += "cpu" + QByteArray::number(c) + " 100 1 50 1000 5 0 2 0 0 0\n";
    write(QStringLiteral("stat"), stat);
    write(QStringLiteral("meminfo"), "MemTotal: 32000000 kB\nMemAvailable: 16000000 kB\nAnonPages: 8000000 kB\n");
    for (int pid = 1; pid <= 1000; ++pid) {
        const QString folder = QString::number(pid);
        write(folder + "/stat", QByteArray::number(pid) + " (proc" + QByteArray::number(pid % 300)
                                    + ") S 1 1 1 0 -1 0 0 0 0 0 " + QByteArray::number(pid * 3) + " 7 0 0 20 0 1 0 1 4096000 "
                                    + QByteArray::number(pid * 10) + " 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3\n");
    }
}

} // namespace

static void BM_ActivitySample1000(benchmark::State& state)
{
    QTemporaryDir dir;
    writeThousandProcesses(dir);
    ActivitySampler sampler(dir.path());
    QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        now = now.addSecs(2);
        benchmark::DoNotOptimize(sampler.sample(now));
    }
}
BENCHMARK(BM_ActivitySample1000)->Unit(benchmark::kMillisecond);

// Thirty readings with the program lists and their memory, as the System
// tile has them taken: of this machine (60 ms apart, the machine running
// between them) and of the folder of 1,000. Under callgrind
// (--instr-atstart=no) only the readings are counted.
static void BM_ActivitySampleCounted(benchmark::State& state)
{
    QTemporaryDir dir;
    const bool machine = state.range(0) != 0;
    if (!machine)
        writeThousandProcesses(dir);
    ActivitySampler sampler(machine ? QStringLiteral("/proc") : dir.path());
    QDateTime now = QDateTime::currentDateTimeUtc();
    sampler.sample(now);
    for (auto _ : state) {
        state.PauseTiming();
        if (machine)
            QThread::msleep(60);
        now = now.addSecs(2);
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        benchmark::DoNotOptimize(sampler.sample(now));
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetLabel(machine ? "this machine" : "1,000 processes");
}
BENCHMARK(BM_ActivitySampleCounted)->Arg(1)->Arg(0)->Iterations(30)->Unit(benchmark::kMicrosecond);
