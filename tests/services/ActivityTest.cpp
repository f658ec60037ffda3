#include "platform/ProcActivity.h"
#include "services/activity/ActivitySampler.h"
#include "services/activity/ActivityService.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <ctime>
#include <unistd.h>
#include <gtest/gtest.h>
#include <optional>

using namespace qv;

namespace {

// A proc folder written by the test: stat, meminfo, pressure and processes.
struct ProcTree {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    void write(const QString& name, const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // user nice system idle iowait irq softirq steal
    void cores(const QList<QList<quint64>>& perCore) const
    {
        QByteArray text = "cpu  1 2 3 4 5 6 7 8 0 0\n";
        for (int i = 0; i < perCore.size(); ++i) {
            text += "cpu" + QByteArray::number(i);
            for (quint64 v : perCore[i])
                text += ' ' + QByteArray::number(v);
            text += " 0 0\n";
        }
        write(QStringLiteral("stat"), text + "intr 1 2 3\nctxt 5\n");
    }
    // utime/stime in clock ticks (100 a second here), rss in pages.
    void process(int pid, const QByteArray& name, quint64 utime, quint64 stime, quint64 rssPages) const
    {
        const QString folder = QString::number(pid);
        // The resident pages sit between the virtual size (in bytes) and the
        // resident limit, as the kernel writes them; no statm is read.
        write(folder + "/stat", QByteArray::number(pid) + " (" + name + ") S 1 1 1 0 -1 4194560 1 0 0 0 "
                                    + QByteArray::number(utime) + ' ' + QByteArray::number(stime) + " 0 0 20 0 1 0 1 409600 "
                                    + QByteArray::number(rssPages) + " 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3\n");
    }
    void remove(int pid) const { QDir(dir.filePath(QString::number(pid))).removeRecursively(); }
};

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);

// The pids whose name files this process holds open.
QList<qint32> namesOpen()
{
    QList<qint32> pids;
    const QRegularExpression comm(QStringLiteral("^/proc/(\\d+)/comm$"));
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        if (const QRegularExpressionMatch m = comm.match(fd.symLinkTarget()); m.hasMatch())
            pids << m.captured(1).toInt();
    return pids;
}

} // namespace

TEST(ActivitySampler, CoresWrapAndIdleCores)
{
    ProcTree proc;
    ActivitySampler sampler(proc.path());
    proc.cores({{4294967000ULL, 0, 10, 100, 0, 0, 0, 0}, {5, 5, 5, 5, 0, 0, 0, 0}});
    const ActivitySnapshot first = sampler.sample(t0);
    EXPECT_EQ(first.cores, (QList<double>{0, 0}));
    EXPECT_FALSE(first.cpuInterval);
    // user wrapped past 2^32: 796 busy ticks against 204 idle; the second core did nothing.
    proc.cores({{4294967296ULL + 500, 0, 10, 304, 0, 0, 0, 0}, {5, 5, 5, 5, 0, 0, 0, 0}});
    const ActivitySnapshot second = sampler.sample(t0.addSecs(2));
    ASSERT_EQ(second.cores.size(), 2);
    EXPECT_NEAR(second.cores[0], 796.0 / 1000.0, 1e-9);
    EXPECT_EQ(second.cores[1], 0.0);
    EXPECT_DOUBLE_EQ(*second.cpuInterval, 2.0);
    EXPECT_EQ(ActivitySnapshot{}.total(), 0.0);
    // Another number of cores starts over at 0.
    proc.cores({{1, 1, 1, 1, 0, 0, 0, 0}});
    EXPECT_EQ(sampler.sample(t0.addSecs(4)).cores, QList<double>{0});
}

// A core's number is no figure of its own: core 10 on reads its figures from
// after its whole number, as the first ten do.
TEST(ActivitySampler, CoresFromTheTenthOnReadAsTheFirstTen)
{
    ProcTree proc;
    ActivitySampler sampler(proc.path());
    proc.cores(QList<QList<quint64>>(12, {100, 5, 40, 800, 10, 1, 2, 3}));
    sampler.sample(t0, false);
    // 30 user and 10 system ticks against 60 idle on every core.
    proc.cores(QList<QList<quint64>>(12, {130, 5, 50, 860, 10, 1, 2, 3}));
    const ActivitySnapshot s = sampler.sample(t0.addSecs(2), false);
    ASSERT_EQ(s.cores.size(), 12);
    for (qsizetype core = 0; core < s.cores.size(); ++core)
        EXPECT_DOUBLE_EQ(s.cores[core], 0.4) << "core " << core;
}

TEST(ActivitySampler, ProcessesMergeAndReuse)
{
    ProcTree proc;
    proc.cores({});
    proc.process(10, "worker", 100, 0, 1000);
    proc.process(11, "worker", 0, 50, 500);
    proc.process(12, "busy (x)", 1000, 0, 10);
    proc.process(13, "gone", 0, 0, 1);
    QDir().mkpath(proc.dir.filePath("14")); // listed, but ended before it was read
    ActivitySampler sampler(proc.path());
    const ActivitySnapshot first = sampler.sample(t0);
    EXPECT_TRUE(first.byCPU.isEmpty());
    ASSERT_EQ(first.byMemory.size(), 3); // worker, "busy (x)", gone
    EXPECT_EQ(first.byMemory[0].name, QStringLiteral("worker"));
    EXPECT_EQ(first.byMemory[0].pid, 10);
    EXPECT_EQ(first.byMemory[0].memory, 1500 * sysconf(_SC_PAGESIZE));

    // Two seconds on: the workers used one second between them; pid 12 was
    // reused by a process with less time; 13 ended.
    proc.process(10, "worker", 150, 0, 1000);
    proc.process(11, "worker", 0, 100, 500);
    proc.process(12, "busy (x)", 3, 0, 10);
    proc.remove(13);
    const long hz = sysconf(_SC_CLK_TCK);
    const ActivitySnapshot second = sampler.sample(t0.addSecs(2));
    ASSERT_EQ(second.byCPU.size(), 1);
    EXPECT_EQ(second.byCPU[0].name, QStringLiteral("worker"));
    EXPECT_NEAR(second.byCPU[0].cpu, 100.0 / hz / 2.0, 1e-9);
    EXPECT_EQ(second.byMemory.size(), 2);
}

// A process whose clock was not read shows no use; once read, its use since
// the sampler last read it is spread over that whole span, not the last
// interval alone. One the sampler first meets held has no span yet.
TEST(ActivitySampler, HeldClocksShowTheirUseOverTheSpanSinceTheyWereRead)
{
    using platform::ProcActivity::Process;
    ProcTree proc;
    proc.cores({});
    constexpr quint64 s = 1'000'000'000;
    QList<QList<Process>> readings = {
        {{7, "kthread", 1 * s, 0, false}, {9, "other", 5 * s, 0, false}},
        {{7, "kthread", 1 * s, 0, true}, {8, "newcomer", 2 * s, 0, true}, {9, "other", 6 * s, 0, false}},
        {{7, "kthread", 1 * s, 0, true}, {8, "newcomer", 2 * s, 0, false}, {9, "other", 7 * s, 0, false}},
        {{7, "kthread", 4 * s, 0, false}, {8, "newcomer", 3 * s, 0, false}, {9, "other", 8 * s, 0, false}},
    };
    qsizetype next = 0;
    ActivitySampler sampler(proc.path(), [&](const QString&, bool) { return readings.value(next++); });
    const auto cpuOf = [](const ActivitySnapshot& snapshot, const char* name) -> std::optional<double> {
        for (const ActivityProcess& p : snapshot.byCPU)
            if (p.name == QLatin1String(name))
                return p.cpu;
        return std::nullopt;
    };
    sampler.sample(t0);
    const ActivitySnapshot held = sampler.sample(t0.addSecs(2));
    EXPECT_FALSE(cpuOf(held, "kthread"));
    EXPECT_FALSE(cpuOf(held, "newcomer"));
    EXPECT_NEAR(cpuOf(held, "other").value_or(0), 0.5, 1e-9);
    const ActivitySnapshot firstRead = sampler.sample(t0.addSecs(4));
    EXPECT_FALSE(cpuOf(firstRead, "newcomer")) << "no reading of its clock before";
    const ActivitySnapshot read = sampler.sample(t0.addSecs(6));
    EXPECT_NEAR(cpuOf(read, "kthread").value_or(0), 0.5, 1e-9) << "3 s over the 6 s since its clock was read";
    EXPECT_NEAR(cpuOf(read, "newcomer").value_or(0), 0.5, 1e-9);
    EXPECT_NEAR(cpuOf(read, "other").value_or(0), 0.5, 1e-9);
}

// Ends the processes of the reading before that `now` no longer lists, then
// gives the kept sampler's reading `i` and a first reading of the same list.
std::pair<ActivitySnapshot, ActivitySnapshot> readAfter(ProcTree& proc, ActivitySampler& kept, QList<int>& written,
                                                        const QList<int>& now, qsizetype i)
{
    for (const int pid : written)
        if (!now.contains(pid))
            proc.remove(pid);
    written = now;
    const ActivitySnapshot s = kept.sample(t0.addSecs(2 * int(i)));
    return {s, ActivitySampler(proc.path()).sample(t0)};
}

// Readings of a list that stays, then changes (a process ends, others are
// renamed into another's group, one comes, one loses its name) group by
// name as a first reading of each list does.
TEST(ActivitySampler, GroupsFollowRenamesAndEndsAcrossReadings)
{
    struct Step {
        QList<std::tuple<int, QByteArray, quint64>> processes; // pid, name, resident pages
    };
    // Resident pages 1, 2, 4, 8, 16: every grouping sums to other figures.
    const QList<Step> steps = {
        {{{10, "a", 1}, {11, "a", 2}, {12, "b", 4}, {13, "b", 8}}},
        {{{10, "a", 1}, {11, "a", 2}, {12, "b", 4}, {13, "b", 8}}},
        {{{10, "a", 1}, {11, "b", 2}, {12, "a", 4}, {13, "b", 8}}},
        {{{10, "a", 1}, {11, "b", 2}, {13, "b", 8}, {14, "c", 16}}},
        {{{10, "", 1}, {11, "b", 2}, {13, "b", 8}, {14, "c", 16}}},
        {{{10, "b", 1}, {11, "b", 2}, {13, "b", 8}, {14, "c", 16}}},
    };
    ProcTree proc;
    proc.cores({});
    ActivitySampler kept(proc.path());
    QList<int> written;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Rewritten in place, so that the folder keeps its order.
        QList<int> now;
        for (const auto& [pid, name, pages] : steps[i].processes) {
            proc.process(pid, name, 1, 1, pages);
            now << pid;
        }
        const auto [s, first] = readAfter(proc, kept, written, now, i);
        EXPECT_EQ(s.byMemory, first.byMemory) << "reading " << i;
    }
}

// Processes that come with names never seen and go again two readings on,
// reading after reading, until the names gone far outnumber those listed:
// each reading still groups as a first reading of its list does, those of
// the reading before and a long-lived group too, which one of them joins.
TEST(ActivitySampler, GroupsHoldWhileNamesComeAndGo)
{
    ProcTree proc;
    proc.cores({});
    ActivitySampler kept(proc.path());
    QList<int> written;
    for (int i = 0; i < 16; ++i) {
        QList<int> now{5000, 5001};
        proc.process(5000, "stays", 1, 1, 300);
        proc.process(5001, "stays", 1, 1, 500);
        // 40 processes of 20 new names, two each, apart in the list; those
        // of the reading before stay for this one.
        for (int batch = std::max(i - 1, 0); batch <= i; ++batch)
            for (int k = 0; k < 40; ++k) {
                const int pid = 100 + batch * 40 + k;
                // One of the reading before renames itself into the long-lived group.
                const QByteArray name = batch < i && k == 0 ? QByteArray("stays")
                                                           : "run" + QByteArray::number(batch) + '.' + QByteArray::number(k % 20);
                proc.process(pid, name, 1, 1, quint64(7 + k * (k % 5 + 1) + batch));
                now << pid;
            }
        const auto [s, first] = readAfter(proc, kept, written, now, i);
        ASSERT_EQ(first.byMemory.size(), 6);
        EXPECT_EQ(s.byMemory, first.byMemory) << "reading " << i;
    }
}

// Of many processes, each list holds the six largest, largest first: by
// processor only those that ran, by memory every one.
TEST(ActivitySampler, ListsHoldTheSixLargestInOrder)
{
    ProcTree proc;
    proc.cores({});
    // name, ticks used in the two seconds, resident pages
    const QList<std::tuple<QByteArray, quint64, quint64>> table = {
        {"a", 0, 50}, {"b", 30, 90}, {"c", 5, 10}, {"d", 0, 80}, {"e", 70, 20}, {"f", 10, 60},
        {"g", 0, 30}, {"h", 40, 40}, {"i", 20, 70}, {"j", 60, 5}, {"k", 1, 1},
    };
    for (int i = 0; i < table.size(); ++i)
        proc.process(100 + i, std::get<0>(table[i]), 1000, 0, std::get<2>(table[i]));
    ActivitySampler sampler(proc.path());
    sampler.sample(t0);
    for (int i = 0; i < table.size(); ++i)
        proc.process(100 + i, std::get<0>(table[i]), 1000 + std::get<1>(table[i]), 0, std::get<2>(table[i]));
    const ActivitySnapshot s = sampler.sample(t0.addSecs(2));
    const auto names = [](const QList<ActivityProcess>& list) {
        QByteArray all;
        for (const ActivityProcess& p : list)
            all += p.name.toLatin1();
        return all;
    };
    EXPECT_EQ(names(s.byCPU), "ejhbif");
    EXPECT_EQ(names(s.byMemory), "bdifah");
    ASSERT_FALSE(s.byCPU.isEmpty());
    EXPECT_NEAR(s.byCPU[0].cpu, 70.0 / double(sysconf(_SC_CLK_TCK)) / 2.0, 1e-9);
}

// Stat lines the field scan must take apart as the kernel means them.
TEST(ActivitySampler, StatLinesAreReadFieldByField)
{
    ProcTree proc;
    const QByteArray tail = " 0 0 20 0 1 0 1 409600 7 18446744073709551615 1 1\n";
    struct Case {
        int pid;
        QByteArray stat;
        std::optional<std::pair<quint64, qint64>> read; // ticks, resident pages; none: skipped
        QByteArray statm = {}; // none: no statm file
    };
    const Case cases[] = {
        {20, "20 (a) (b c) S 1 1 1 0 -1 4194560 1 0 0 0 3 4" + tail, std::pair<quint64, qint64>{7, 7}},
        {21, "21 (odd) S 1 1 1 0 -1 4194560 1 0 0 0 x 4" + tail, std::pair<quint64, qint64>{4, 7}},
        {22, "22 (short) S 1 1 1 0 -1 4194560 1 0 0 0 3 4 0 0 20 0 1 0 1 409600", std::nullopt},
        {23, "23 (last) S 1 1 1 0 -1 4194560 1 0 0 0 3 4 0 0 20 0 1 0 1 409600 9\n", std::pair<quint64, qint64>{7, 9}},
        {24, "24 (none", std::nullopt},
        {25, "25 (end)", std::nullopt},
        // statm's resident count (its second field) wins over stat's; a statm without one leaves stat's.
        {26, "26 (exact) S 1 1 1 0 -1 4194560 1 0 0 0 3 4" + tail, std::pair<quint64, qint64>{7, 11}, "100 11 3 1 0 50 0\n"},
        {27, "27 (odd statm) S 1 1 1 0 -1 4194560 1 0 0 0 3 4" + tail, std::pair<quint64, qint64>{7, 7}, "100 x 3\n"},
        {28, "28 (one field) S 1 1 1 0 -1 4194560 1 0 0 0 3 4" + tail, std::pair<quint64, qint64>{7, 7}, "100\n"},
    };
    for (const Case& c : cases) {
        proc.write(QString::number(c.pid) + QStringLiteral("/stat"), c.stat);
        if (!c.statm.isEmpty())
            proc.write(QString::number(c.pid) + QStringLiteral("/statm"), c.statm);
    }
    const QList<platform::ProcActivity::Process> listed = platform::ProcActivity::processes(proc.path());
    const quint64 tick = 1000000000ULL / quint64(sysconf(_SC_CLK_TCK));
    for (const Case& c : cases) {
        const auto found = std::find_if(listed.cbegin(), listed.cend(), [&](const auto& p) { return p.pid == c.pid; });
        ASSERT_EQ(found != listed.cend(), c.read.has_value()) << c.pid;
        if (!c.read)
            continue;
        EXPECT_EQ(found->cpuNanoseconds, c.read->first * tick) << c.pid;
        EXPECT_EQ(found->residentBytes, c.read->second * sysconf(_SC_PAGESIZE)) << c.pid;
    }
    const auto named = std::find_if(listed.cbegin(), listed.cend(), [](const auto& p) { return p.pid == 20; });
    ASSERT_NE(named, listed.cend());
    EXPECT_EQ(named->name, QStringLiteral("a) (b c"));
}

// The kernel's own stat: this process is listed with the resident size
// statm gives (read just after, so it may have grown by a few pages).
TEST(ActivitySampler, ThisProcessReadsAsTheKernelCountsIt)
{
    const QList<platform::ProcActivity::Process> listed = platform::ProcActivity::processes(QStringLiteral("/proc"));
    const auto self = std::find_if(listed.cbegin(), listed.cend(), [](const auto& p) { return p.pid == getpid(); });
    ASSERT_NE(self, listed.cend());
    QFile statm(QStringLiteral("/proc/self/statm"));
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    const qint64 resident = statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
    ASSERT_GT(resident, 0);
    EXPECT_NEAR(double(self->residentBytes), double(resident), 0.1 * double(resident));
    EXPECT_EQ(self->name, QStringLiteral("test_services").left(15));
    // A name kept from the reading before gives way to a new one (the kept
    // file's name is compared with what the kernel writes each time).
    const auto nameNow = [] {
        const QList<platform::ProcActivity::Process> again = platform::ProcActivity::processes(QStringLiteral("/proc"));
        const auto me = std::find_if(again.cbegin(), again.cend(), [](const auto& p) { return p.pid == getpid(); });
        return me == again.cend() ? QStringLiteral("(none)") : me->name;
    };
    char was[16] = {};
    ASSERT_EQ(::prctl(PR_GET_NAME, was), 0);
    ASSERT_EQ(::prctl(PR_SET_NAME, "renamed (x) \xc3\xa9"), 0);
    EXPECT_EQ(nameNow(), QStringLiteral("renamed (x) \u00e9"));
    EXPECT_EQ(nameNow(), QStringLiteral("renamed (x) \u00e9"));
    ::prctl(PR_SET_NAME, was);
    EXPECT_EQ(nameNow(), QStringLiteral("test_services").left(15));
}

// Between readings an idle process's resident count may change (its shared
// pages taken from it by another process) and a process may run a program
// of another name: a reading shows the name as it is now, a count that grew
// as it ran at once, and one taken from it while it stood still within
// three readings.
TEST(ActivitySampler, IdleAndRenamedProcessesReadAsTheyAreNow)
{
    using platform::ProcActivity::Process;
    const auto find = [](qint32 pid) -> std::optional<Process> {
        for (const Process& p : platform::ProcActivity::processes(QStringLiteral("/proc")))
            if (p.pid == pid)
                return p;
        return std::nullopt;
    };
    const auto runNs = [](pid_t pid) {
        timespec t = {};
        ::clock_gettime(clockid_t((~quint32(pid) << 3) | 2u), &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    // A child with 32 MB of shared pages in place, then asleep on a pipe
    // until told to run `sleep`.
    constexpr size_t size = 32 << 20;
    const int memory = ::memfd_create("activity-test", 0);
    ASSERT_GE(memory, 0);
    ASSERT_EQ(::ftruncate(memory, off_t(size)), 0);
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char* pages = static_cast<char*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0));
        if (pages == MAP_FAILED)
            ::_exit(1);
        for (size_t at = 0; at < size; at += 4096)
            pages[at] = 1;
        char c = 0;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        // 16 MB more of its own, then asleep again until told to run `sleep`.
        if (::mmap(nullptr, 16 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0) == MAP_FAILED)
            ::_exit(1);
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(1);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    QThread::msleep(20); // asleep on its pipe by now
    const std::optional<Process> full = find(child);
    ASSERT_TRUE(full);
    EXPECT_GE(full->residentBytes, qint64(size));
    EXPECT_EQ(full->name, QStringLiteral("test_services").left(15));
    const qint64 ranBefore = runNs(child);
    ASSERT_EQ(::ftruncate(memory, 0), 0); // its pages leave its memory without it running
    std::optional<Process> emptied;
    for (int reading = 0; reading < 3; ++reading) {
        emptied = find(child);
        ASSERT_TRUE(emptied);
        EXPECT_EQ(emptied->name, full->name);
        if (emptied->residentBytes <= full->residentBytes - qint64(size) + (1 << 20))
            break;
    }
    EXPECT_EQ(runNs(child), ranBefore) << "it did not run";
    EXPECT_LE(emptied->residentBytes, full->residentBytes - qint64(size) + (1 << 20)) << "still the count of before";
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    QThread::msleep(20);
    const std::optional<Process> grown = find(child);
    ASSERT_TRUE(grown);
    EXPECT_GE(grown->residentBytes, emptied->residentBytes + (16 << 20) - (1 << 20)) << "it ran: read at once";
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    QElapsedTimer waited;
    waited.start();
    std::optional<Process> renamed;
    do {
        QThread::msleep(10);
        renamed = find(child);
    } while (renamed && renamed->name != QStringLiteral("sleep") && waited.elapsed() < 5000);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, QStringLiteral("sleep"));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(find(child));
    ::close(memory);
    ::close(ready[0]);
    ::close(go[1]);
}

// The kernel's processes read from what is kept (run times from their
// clocks, resident pages from kept statm files, names read again once they
// ran) hold what a reading of every stat file gives (a folder linked to
// /proc is read keeping nothing): the same pids in the same order, each
// name and resident count as both readings around it agree on, and a run
// time between theirs (stat splits the clock's sum into user and system
// time, each cut to whole ticks: the sum of the cut parts is a tick short
// at most).
TEST(ActivitySampler, ProcessesListedFromKeptFilesReadAsTheirStatFiles)
{
    using platform::ProcActivity::Process;
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("proc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), fresh));
    const auto byPid = [](const QList<Process>& list) {
        QHash<qint32, Process> table;
        for (const Process& p : list)
            table.insert(p.pid, p);
        return table;
    };
    const quint64 tick = 1000000000ULL / quint64(sysconf(_SC_CLK_TCK));
    // A short-lived process may come or go between readings, so a fault is
    // only one when every attempt shows one.
    QStringList faults;
    int compared = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        faults.clear();
        compared = 0;
        platform::ProcActivity::processes(QStringLiteral("/proc")); // known from a reading before
        const QList<Process> beforeList = platform::ProcActivity::processes(fresh);
        const QList<Process> kept = platform::ProcActivity::processes(QStringLiteral("/proc"));
        const QList<Process> afterList = platform::ProcActivity::processes(fresh);
        const auto first = byPid(beforeList), after = byPid(afterList);
        QList<qint32> keptOrder, freshOrder;
        for (const Process& p : kept)
            if (first.contains(p.pid) && after.contains(p.pid))
                keptOrder << p.pid;
        for (const Process& p : afterList)
            if (first.contains(p.pid) && byPid(kept).contains(p.pid))
                freshOrder << p.pid;
        if (keptOrder != freshOrder)
            faults << QStringLiteral("another order");
        for (const Process& p : kept) {
            const auto before = first.constFind(p.pid), now = after.constFind(p.pid);
            if (before == first.cend() || now == after.cend())
                continue;
            ++compared;
            const QString pid = QString::number(p.pid);
            if (p.cpuNanoseconds % tick != 0)
                faults << pid + QStringLiteral(": not whole ticks");
            // A held clock is that of an earlier reading.
            if ((!p.clockHeld && before->cpuNanoseconds > p.cpuNanoseconds) || p.cpuNanoseconds > now->cpuNanoseconds + tick)
                faults << pid + QStringLiteral(": time ") + QString::number(p.cpuNanoseconds / tick) + QStringLiteral(" outside ")
                              + QString::number(before->cpuNanoseconds / tick) + QStringLiteral("…")
                              + QString::number(now->cpuNanoseconds / tick);
            // A kernel thread's name is read again at most every third
            // reading: a worker's last work queue ("kworker/1:2-events")
            // may be an earlier reading's, its thread's own name not.
            const bool kernelThread = p.residentBytes == 0 && now->residentBytes == 0;
            const auto named = [&](const QString& n) { return kernelThread ? n.section(QLatin1Char('-'), 0, 0) : n; };
            if (before->name == now->name && named(p.name) != named(now->name))
                faults << pid + QStringLiteral(": name ") + p.name + QStringLiteral(" against ") + now->name;
            if (before->residentBytes == now->residentBytes && p.residentBytes != now->residentBytes)
                faults << pid + QStringLiteral(": resident bytes");
        }
        if (faults.isEmpty())
            break;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    EXPECT_GT(compared, 10);
}

// A process the kernel's folder holds that no reading knew yet reads as its
// stat file tells on either side of that reading: its name (spaces and
// parentheses in it, a long one cut as the kernel cuts it), its resident
// bytes (one of them holding 16 MB), its time whole ticks.
TEST(ActivitySampler, NewProcessesReadAsTheirStatFiles)
{
    using platform::ProcActivity::Process;
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("proc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), fresh));
    const quint64 tick = 1000000000ULL / quint64(sysconf(_SC_CLK_TCK));
    const char* const names[] = {"qv child", "qv (a) b)", "qv-long-name-cut"};
    const auto find = [](const QList<Process>& list, qint32 pid) -> std::optional<Process> {
        for (const Process& p : list)
            if (p.pid == pid)
                return p;
        return std::nullopt;
    };
    QStringList faults;
    for (int attempt = 0; attempt < 3; ++attempt) {
        faults.clear();
        platform::ProcActivity::processes(QStringLiteral("/proc"));
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        QList<pid_t> children;
        for (int i = 0; i < 3; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(gate[1]);
                ::prctl(PR_SET_NAME, names[i]);
                if (i == 1) {
                    // Resident memory of its own, so that statm and stat have something to agree on.
                    void* held = ::mmap(nullptr, 16 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
                    (void)held;
                }
                char c;
                (void)!::read(gate[0], &c, 1);
                ::_exit(0);
            }
            children << child;
        }
        ::close(gate[0]);
        QThread::msleep(50); // each child named and holding its memory
        const QList<Process> before = platform::ProcActivity::processes(fresh);
        const QList<Process> kept = platform::ProcActivity::processes(QStringLiteral("/proc"));
        const QList<Process> after = platform::ProcActivity::processes(fresh);
        ::close(gate[1]);
        for (const pid_t child : children)
            ::waitpid(child, nullptr, 0);
        for (const pid_t child : children) {
            const QString pid = QString::number(child);
            const std::optional<Process> b = find(before, child), k = find(kept, child), a = find(after, child);
            if (!b || !k || !a) {
                faults << pid + QStringLiteral(": not listed");
                continue;
            }
            if (k->name != a->name || b->name != a->name)
                faults << pid + QStringLiteral(": name ") + k->name + QStringLiteral(" against ") + a->name;
            if (b->residentBytes == a->residentBytes && k->residentBytes != a->residentBytes)
                faults << pid + QStringLiteral(": resident bytes");
            if (k->cpuNanoseconds % tick != 0 || k->cpuNanoseconds < b->cpuNanoseconds || k->cpuNanoseconds > a->cpuNanoseconds + tick)
                faults << pid + QStringLiteral(": time");
        }
        const std::optional<Process> holding = find(kept, children[1]);
        if (!holding || holding->residentBytes < (16 << 20))
            faults << QStringLiteral("the 16 MB are not resident");
        if (faults.isEmpty())
            break;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
}

// Kernel threads are followed by their run time, not by files: after a few
// readings the files kept for them (names read again once they ran) stay
// within their share, while every kernel thread a fresh
// listing holds is still listed, with no memory.
TEST(ActivitySampler, KernelThreadsAreListedWithoutAFileEach)
{
    using platform::ProcActivity::Process;
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("proc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), fresh));
    // PF_KTHREAD in a pid's stat flags.
    const auto kernelThread = [](qint32 pid) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 6 && (fields[6].toULongLong() & 0x00200000) != 0;
    };
    QList<Process> kept;
    for (int i = 0; i < 3; ++i)
        kept = platform::ProcActivity::processes(QStringLiteral("/proc"));
    const QList<Process> listed = platform::ProcActivity::processes(fresh);
    int threads = 0, missing = 0;
    for (const Process& p : listed) {
        if (!kernelThread(p.pid))
            continue;
        ++threads;
        const auto found = std::find_if(kept.cbegin(), kept.cend(), [&](const Process& k) { return k.pid == p.pid; });
        // One made since the kept reading may be missing from it.
        missing += found == kept.cend() ? 1 : 0;
        if (found != kept.cend()) {
            EXPECT_EQ(found->residentBytes, 0) << p.pid;
        }
    }
    if (threads == 0)
        GTEST_SKIP() << "no kernel threads to be seen here";
    EXPECT_LE(missing, threads / 10);
    int threadFiles = 0;
    const QRegularExpression file(QStringLiteral("^/proc/(\\d+)/"));
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
        const QRegularExpressionMatch m = file.match(fd.symLinkTarget());
        threadFiles += m.hasMatch() && kernelThread(m.captured(1).toInt()) ? 1 : 0;
    }
    EXPECT_LE(threadFiles, 64);
}

// A kernel thread's name file stays open only once the thread ran and was
// read again: none after the first reading, and later only of threads that
// ran since before it (run in a process of its own, whose kept files start
// from none).
TEST(ActivitySampler, KernelThreadsNamesStayOpenOnlyOnceTheyRan)
{
    // Each kernel thread's run time, from its schedstat: a kernel thread has no memory.
    const auto kernelRunTimes = [] {
        QHash<qint32, QByteArray> runs;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile statm(QStringLiteral("/proc/%1/statm").arg(pid)), schedstat(QStringLiteral("/proc/%1/schedstat").arg(pid));
            if (pid.toInt() > 0 && statm.open(QIODevice::ReadOnly) && statm.readAll().startsWith("0 ")
                && schedstat.open(QIODevice::ReadOnly))
                runs.insert(pid.toInt(), schedstat.readAll().split(' ').value(0));
        }
        return runs;
    };
    if (kernelRunTimes().isEmpty())
        GTEST_SKIP() << "no kernel threads to be seen here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto before = kernelRunTimes();
            platform::ProcActivity::processes(QStringLiteral("/proc"));
            const QList<qint32> first = namesOpen();
            bool fine = std::none_of(first.cbegin(), first.cend(), [&](qint32 pid) { return before.contains(pid); });
            for (int i = 0; i < 4; ++i) {
                QThread::msleep(100);
                platform::ProcActivity::processes(QStringLiteral("/proc"));
            }
            const auto after = kernelRunTimes();
            for (const qint32 pid : namesOpen())
                fine = fine && !(before.contains(pid) && after.value(pid) == before.value(pid));
            std::_Exit(fine ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A kernel thread asleep through a few readings has its clock read only in
// its turn: never held three readings in a row, held at the run time its
// last read found, and no other process held but one past its end (no
// memory either, waiting to be reaped).
TEST(ActivitySampler, KernelThreadsAsleepHaveTheirClocksReadInTurn)
{
    using platform::ProcActivity::Process;
    // Its stat's state and flags fields; none once it ended.
    const auto stateAndFlags = [](qint32 pid) -> std::optional<std::pair<QByteArray, quint64>> {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() <= 6)
            return std::nullopt;
        return std::pair(fields[0], fields[6].toULongLong());
    };
    const auto kernelThreadOrEnded = [&](qint32 pid) {
        const auto f = stateAndFlags(pid);
        return !f || (f->second & 0x00200000) != 0 || f->first == "Z";
    };
    const auto kernelThread = [&](qint32 pid) {
        const auto f = stateAndFlags(pid);
        return f && (f->second & 0x00200000) != 0;
    };
    struct Seen {
        int heldInARow = 0;
        std::optional<quint64> readNs;
    };
    // Whether a process stood still through every reading, and was held in one past the first few.
    struct Still {
        int listed = 0;
        quint64 ns = 0;
        bool moved = false;
        bool heldLate = false;
    };
    // Each process's exact run time, as the readings' own clock reads it: a
    // reading lists times cut to whole ticks, and a kernel worker that ran a
    // few microseconds between readings looks still in them while the
    // readings rightly read it again.
    const auto exactRunTimes = [] {
        QHash<qint32, quint64> times;
        for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint32 pid = name.toInt(&number);
            timespec t = {};
            if (number && ::clock_gettime(clockid_t((~quint32(pid) << 3) | 2u), &t) == 0)
                times.insert(pid, quint64(t.tv_sec) * 1'000'000'000u + quint64(t.tv_nsec));
        }
        return times;
    };
    constexpr int readings = 10;
    QHash<qint32, Seen> seen;
    QHash<qint32, Still> still;
    QSet<qint32> heldPids;
    QStringList faults;
    const QHash<qint32, quint64> runBefore = exactRunTimes();
    for (int reading = 0; reading < readings; ++reading) {
        QSet<qint32> listed;
        for (const Process& p : platform::ProcActivity::processes(QStringLiteral("/proc"))) {
            listed.insert(p.pid);
            Still& t = still[p.pid];
            t.moved = t.moved || (t.listed > 0 && t.ns != p.cpuNanoseconds);
            t.ns = p.cpuNanoseconds;
            ++t.listed;
            t.heldLate = t.heldLate || (p.clockHeld && reading > 3);
            Seen& s = seen[p.pid];
            if (!p.clockHeld) {
                s = {0, p.cpuNanoseconds};
                continue;
            }
            heldPids.insert(p.pid);
            if (++s.heldInARow >= 3)
                faults << QString::number(p.pid) + QStringLiteral(": held three readings in a row");
            if (s.readNs && *s.readNs != p.cpuNanoseconds)
                faults << QString::number(p.pid) + QStringLiteral(": not the time last read");
        }
        seen.removeIf([&listed](const auto& entry) { return !listed.contains(entry.key()); });
    }
    for (const qint32 pid : heldPids)
        if (!kernelThreadOrEnded(pid))
            faults << QString::number(pid) + QStringLiteral(": held, not a kernel thread");
    // One asleep through all the readings is known from each to the next: held
    // in its turn once it stood still through three, however its pid lies
    // among those kept.
    const QHash<qint32, quint64> runAfter = exactRunTimes();
    const auto ranMeanwhile = [&](qint32 pid) {
        return !runBefore.contains(pid) || runBefore.value(pid) != runAfter.value(pid, ~quint64(0));
    };
    for (auto t = still.cbegin(); t != still.cend(); ++t)
        if (t->listed == readings && !t->moved && !t->heldLate && !ranMeanwhile(t.key()) && kernelThread(t.key()))
            faults << QString::number(t.key()) + QStringLiteral(": asleep throughout, never held");
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    if (heldPids.isEmpty())
        GTEST_SKIP() << "no kernel thread slept through these readings";
}

namespace {

// Whether a reading of the machine's processes lists `pid`.
bool listed(qint64 pid)
{
    const QList<platform::ProcActivity::Process> all = platform::ProcActivity::processes(QStringLiteral("/proc"));
    return std::any_of(all.cbegin(), all.cend(), [&](const auto& p) { return p.pid == pid; });
}

// How many of this process's open files are files of `pid`.
int filesOf(qint64 pid)
{
    const QString folder = QStringLiteral("/proc/%1/").arg(pid);
    int n = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        n += fd.symLinkTarget().startsWith(folder) ? 1 : 0;
    return n;
}

} // namespace

// The kernel's statm files stay open between readings: a process that ends
// is no longer listed, one that starts is, and no file is left open for
// either.
TEST(ActivitySampler, ReadingsOfTheKernelsProcessesFollowThemAndLeaveNoFileBehind)
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    EXPECT_TRUE(listed(pid));
    EXPECT_TRUE(listed(pid));
    EXPECT_LE(filesOf(pid), 2); // its statm, and its comm once it ran
    child.kill();
    child.waitForFinished();
    EXPECT_FALSE(listed(pid));
    EXPECT_EQ(filesOf(pid), 0);
    EXPECT_TRUE(listed(getpid()));
}

// Past two readings, a reading takes a known pid from the last one's list
// where it does not list the folder whole (no fork since, or only the pids
// above those): a process that ended before it was read again is dropped
// there too, and its kept files closed (run in a process of its own, whose
// kept files start from none, so that the child's are kept).
TEST(ActivitySampler, AProcessThatEndedWhereNoListingMeetsItLeavesNoFileBehind)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int gate[2];
            if (::pipe(gate) != 0)
                std::_Exit(2);
            const pid_t child = ::fork();
            if (child == 0) {
                char c;
                ::close(gate[1]);
                (void)!::read(gate[0], &c, 1);
                ::_exit(0);
            }
            ::close(gate[0]);
            int fault = 0;
            for (int reading = 0; reading < 3; ++reading)
                fault = fault ? fault : listed(child) ? 0 : 3;
            // Where many processes came before it, the bound left the child no
            // kept file: nothing can be left open then.
            const bool kept = filesOf(child) > 0;
            ::close(gate[1]);
            ::waitpid(child, nullptr, 0);
            for (int reading = 0; reading < 3; ++reading) {
                fault = fault ? fault : listed(child) ? 4 : 0;
                fault = fault ? fault : filesOf(child) != 0 ? 5 : 0;
            }
            std::_Exit(fault ? fault : kept ? 0 : 6);
        },
        [](int status) { return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 6); }, "");
}

// A folder is listed again only once its stat's count of forks moved: a
// pid that appears without a fork is not seen (no listing was made), one
// whose stat no longer reads is gone at once.
TEST(ActivitySampler, AFolderIsListedAgainOnlyAfterAFork)
{
    ProcTree proc;
    const auto forks = [&proc](int count) {
        proc.write(QStringLiteral("stat"), "cpu  1 1 1 1 0 0 0 0 0 0\ncpu0 1 1 1 1 0 0 0 0 0 0\nprocesses " + QByteArray::number(count) + "\n");
    };
    const auto pids = [&proc] {
        QList<qint32> all;
        for (const platform::ProcActivity::Process& p : platform::ProcActivity::processes(proc.path()))
            all << p.pid;
        std::sort(all.begin(), all.end());
        return all;
    };
    forks(7);
    proc.process(10, "a", 1, 1, 1);
    proc.process(11, "b", 1, 1, 1);
    EXPECT_EQ(pids(), (QList<qint32>{10, 11}));
    EXPECT_EQ(platform::ProcActivity::forkCount(proc.path()), 7u);
    proc.process(12, "c", 1, 1, 1);
    proc.remove(11);
    EXPECT_EQ(pids(), QList<qint32>{10}) << "not listed: no fork since";
    forks(8);
    EXPECT_EQ(pids(), (QList<qint32>{10, 12}));
    // Without a count every reading lists.
    proc.write(QStringLiteral("stat"), "cpu  1 1 1 1 0 0 0 0 0 0\n");
    proc.process(13, "d", 1, 1, 1);
    EXPECT_EQ(pids(), (QList<qint32>{10, 12, 13}));
    EXPECT_EQ(platform::ProcActivity::forkCount(proc.path()), std::nullopt);
}

// While the kernel's count of forks stands still, a reading need not list
// the proc folder: no new pid can be there. A child forked since the last
// reading is listed; once it ended and nothing forked since, the next
// reading (not listing) no longer holds it and holds the pids a fresh
// listing does (and those held by their clocks not read, which may have
// ended since).
TEST(ActivitySampler, ProcessesFollowForksAndEndsWithoutListingEachTime)
{
    using platform::ProcActivity::Process;
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("proc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), fresh)); // listed each time, nothing kept
    const auto forks = [&fresh] { return platform::ProcActivity::forkCount(fresh); }; // read afresh each time
    const auto pids = [](const QList<Process>& list) {
        QList<qint32> all;
        for (const Process& p : list)
            all << p.pid;
        return all;
    };
    QSet<qint32> held;
    const auto notHeld = [&held](QList<qint32> list) {
        list.removeIf([&held](qint32 pid) { return held.contains(pid); });
        return list;
    };
    // On a machine that forks all the while, a few tries find a still moment.
    bool still = false;
    for (int attempt = 0; attempt < 30 && !still; ++attempt) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char c;
            ::close(pipeFds[1]);
            (void)!::read(pipeFds[0], &c, 1);
            ::_exit(0);
        }
        ::close(pipeFds[0]);
        const std::optional<quint64> before = forks();
        EXPECT_TRUE(pids(platform::ProcActivity::processes(QStringLiteral("/proc"))).contains(child)) << "forked since the last reading";
        QThread::msleep(60); // past the moment kernel files are shared for
        ::close(pipeFds[1]);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        const QList<Process> keptList = platform::ProcActivity::processes(QStringLiteral("/proc"));
        const QList<qint32> kept = pids(keptList);
        const QList<qint32> listed = pids(platform::ProcActivity::processes(fresh));
        EXPECT_FALSE(listed.contains(child));
        if (!before || forks() != before)
            continue;
        still = true;
        EXPECT_FALSE(kept.contains(child)) << "ended and reaped";
        held.clear();
        for (const Process& p : keptList)
            if (p.clockHeld)
                held.insert(p.pid);
        // A process of another test that ended between the two listings
        // forks nothing and is rightly in the first alone.
        QList<qint32> keptStill = kept;
        keptStill.removeIf([&listed](qint32 pid) {
            return !listed.contains(pid) && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
        });
        EXPECT_EQ(notHeld(keptStill), notHeld(listed));
        EXPECT_TRUE(std::all_of(listed.cbegin(), listed.cend(), [&kept](qint32 pid) { return kept.contains(pid); }));
    }
    if (!still)
        GTEST_SKIP() << "the machine forked during every try";
}

// Readings while the machine forks (this test's children among others)
// hold every process a whole listing holds that began before the reading
// did, in the folder's order, and none of the children that ended nor any
// thread's pid (a thread takes a pid from the same count).
TEST(ActivitySampler, ReadingsAmidForksHoldWhatAWholeListingHolds)
{
    using platform::ProcActivity::Process;
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("proc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), fresh)); // listed whole each time
    const auto pids = [](const QList<Process>& list) {
        QList<qint32> all;
        for (const Process& p : list)
            all << p.pid;
        return all;
    };
    const long tick = sysconf(_SC_CLK_TCK);
    const auto bootTicks = [tick] {
        timespec t = {};
        ::clock_gettime(CLOCK_BOOTTIME, &t);
        return quint64(t.tv_sec) * quint64(tick) + quint64(t.tv_nsec) * quint64(tick) / 1000000000u;
    };
    // Its start in clock ticks since boot (stat's 22nd field); none once gone.
    const auto startOf = [](qint32 pid) -> std::optional<quint64> {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 19 ? std::optional<quint64>(fields[19].toULongLong()) : std::nullopt;
    };
    struct Child {
        pid_t pid;
        int wake;
    };
    const auto spawn = [] {
        int fds[2];
        if (::pipe(fds) != 0)
            return Child{-1, -1};
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Alone with its pipe's end: the others' wake-up ends close here.
            char c;
            ::dup2(fds[0], 0);
            ::close_range(3, ~0u, 0);
            (void)!::read(0, &c, 1);
            ::_exit(0);
        }
        ::close(fds[0]);
        return Child{pid, fds[1]};
    };
    const auto end = [](const Child& c) {
        ::close(c.wake);
        ::waitpid(c.pid, nullptr, 0);
    };
    std::vector<Child> alive;
    std::vector<pid_t> ended;
    for (int round = 0; round < 8; ++round) {
        // A thread of this process, asleep through the reading.
        int threadWake[2];
        ASSERT_EQ(::pipe(threadWake), 0);
        std::atomic<pid_t> threadId = 0;
        std::thread thread([&threadId, fd = threadWake[0]] {
            threadId = ::gettid();
            char c;
            (void)!::read(fd, &c, 1);
        });
        while (threadId == 0)
            QThread::msleep(1);
        alive.push_back(spawn());
        alive.push_back(spawn());
        ASSERT_GT(alive.back().pid, 0);
        if (round % 2 == 1) {
            end(alive.front());
            ended.push_back(alive.front().pid);
            alive.erase(alive.begin());
        }
        QThread::msleep(60); // past the moment kernel files are shared for
        const quint64 began = bootTicks();
        const QList<qint32> kept = pids(platform::ProcActivity::processes(QStringLiteral("/proc")));
        const QList<qint32> listed = pids(platform::ProcActivity::processes(fresh));
        EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << "round " << round;
        for (const Child& c : alive)
            EXPECT_TRUE(kept.contains(c.pid)) << "round " << round << ": child " << c.pid;
        for (const pid_t pid : ended)
            EXPECT_FALSE(kept.contains(pid)) << "round " << round << ": ended " << pid;
        EXPECT_FALSE(kept.contains(threadId)) << "round " << round << ": thread " << threadId;
        ::close(threadWake[1]);
        thread.join();
        ::close(threadWake[0]);
        for (const qint32 pid : listed) {
            if (kept.contains(pid))
                continue;
            const std::optional<quint64> start = startOf(pid);
            EXPECT_TRUE(!start || *start + 1 >= began) << "round " << round << ": pid " << pid << " of before the reading is missing";
        }
    }
    for (const Child& c : alive)
        end(c);
}

namespace {

// This process may hold `most` open files from now on.
void lowerOpenFileLimit(rlim_t most)
{
    rlimit limit = {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = most;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

// However low the open-file limit is set, the files kept open between
// readings take a small share of it (run in a process of its own, whose
// kept files start from none).
TEST(ActivitySampler, KeptStatFilesStayFarBelowTheOpenFileLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lowerOpenFileLimit(64);
            QList<platform::ProcActivity::Process> listed;
            for (int i = 0; i < 3; ++i)
                listed = platform::ProcActivity::processes(QStringLiteral("/proc"));
            int kept = 0;
            for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
                kept += QRegularExpression(QStringLiteral("^/proc/\\d+/")).match(fd.symLinkTarget()).hasMatch();
            // Those past the bound are still read: this process among them, as it is.
            QFile statm(QStringLiteral("/proc/self/statm"));
            statm.open(QIODevice::ReadOnly);
            const double resident = double(statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE));
            const auto self = std::find_if(listed.cbegin(), listed.cend(), [](const auto& p) { return p.pid == getpid(); });
            const bool read = listed.size() > 64 / 4 && self != listed.cend() && self->name == QStringLiteral("test_services")
                              && std::abs(double(self->residentBytes) - resident) < 0.1 * resident;
            std::_Exit(kept <= 64 / 4 && read ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Readings short of room for the files they read again give up the name
// files of processes that did not run for long: after a few, every name
// file still open is one of a process that ran meanwhile (or came since),
// and the bound holds (run in a process of its own, a low open-file limit
// leaving room for a few processes' files only).
TEST(ActivitySampler, ReadingsShortOfRoomKeepNoNameOfAProcessThatDidNotRun)
{
    // Each process's run time, all its threads, as the readings see it.
    const auto runTimes = [] {
        QHash<qint32, qint64> runs;
        for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            clockid_t clock;
            timespec t = {};
            if (const int pid = name.toInt(); pid > 0 && ::clock_getcpuclockid(pid, &clock) == 0 && ::clock_gettime(clock, &t) == 0)
                runs.insert(pid, qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec);
        }
        return runs;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lowerOpenFileLimit(64);
            const auto before = runTimes();
            const QList<platform::ProcActivity::Process> listed = platform::ProcActivity::processes(QStringLiteral("/proc"));
            const QList<qint32> first = namesOpen();
            // Room for the files of a few processes only: more than twice
            // as many keep each reading short of room.
            if (std::count_if(listed.cbegin(), listed.cend(), [](const auto& p) { return p.residentBytes > 0; }) <= 16)
                std::_Exit(0);
            for (int i = 0; i < 8; ++i) {
                QThread::msleep(50);
                platform::ProcActivity::processes(QStringLiteral("/proc"));
            }
            const auto after = runTimes();
            const QList<qint32> last = namesOpen();
            if (first.isEmpty())
                std::_Exit(0); // not a process here kept its name: nothing to give up
            for (const qint32 pid : last)
                if (before.contains(pid) && after.contains(pid) && after.value(pid) == before.value(pid))
                    std::_Exit(1);
            int kept = 0;
            for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
                kept += QRegularExpression(QStringLiteral("^/proc/\\d+/")).match(fd.symLinkTarget()).hasMatch();
            std::_Exit(kept <= 64 / 4 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ActivitySampler, MemoryAndPressure)
{
    ProcTree proc;
    proc.write("meminfo", "MemTotal: 1000 kB\nMemAvailable: 80 kB\nBuffers: 10 kB\nCached: 100 kB\nSReclaimable: 5 kB\n"
                          "Shmem: 15 kB\nAnonPages: 300 kB\nSUnreclaim: 20 kB\nKernelStack: 4 kB\nPageTables: 6 kB\n"
                          "Zswap: 7 kB\nSwapTotal: 500 kB\nSwapFree: 400 kB\ngarbage line\nHugePages_Total: 0\n");
    ActivitySampler sampler(proc.path());
    ActivitySnapshot s = sampler.sample(t0);
    EXPECT_EQ(s.memTotal, 1000 * 1024.0);
    EXPECT_EQ(s.memApp, 300 * 1024.0);
    EXPECT_EQ(s.memWired, 30 * 1024.0);
    EXPECT_EQ(s.memCompressed, 7 * 1024.0);
    EXPECT_EQ(s.memCached, 100 * 1024.0);
    EXPECT_EQ(s.swapUsed, 100 * 1024.0);
    EXPECT_EQ(s.pressure, ActivitySnapshot::Pressure::warning); // 8 % available, no stall figures
    proc.write("pressure/memory", "some avg10=1.00 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=0\n");
    EXPECT_EQ(sampler.sample(t0).pressure, ActivitySnapshot::Pressure::normal); // the stall figures win

    using P = ActivitySnapshot::Pressure;
    EXPECT_EQ(ActivitySampler::pressureFrom(20.0, 0.0, 0, 0), P::warning);
    EXPECT_EQ(ActivitySampler::pressureFrom(50.0, 10.0, 0, 0), P::critical);
    EXPECT_EQ(ActivitySampler::pressureFrom(std::nullopt, std::nullopt, 4, 100), P::critical);
    EXPECT_EQ(ActivitySampler::pressureFrom(std::nullopt, std::nullopt, 10, 100), P::normal);
    EXPECT_EQ(ActivitySampler::pressureFrom(std::nullopt, std::nullopt, -1, 100), P::normal);
    EXPECT_EQ(ActivitySnapshot::pressureFromRaw(3), std::nullopt);
    EXPECT_EQ(ActivitySnapshot::pressureFromRaw(4), P::critical);

    // Nothing readable: every figure stays at its start.
    ActivitySampler empty(proc.dir.filePath("nothing"));
    const ActivitySnapshot none = empty.sample(t0);
    EXPECT_TRUE(none.cores.isEmpty());
    EXPECT_EQ(none.memTotal, 0);
    EXPECT_TRUE(none.byMemory.isEmpty());
}

// The kernel files read line by line through a fixed buffer: a line longer
// than it is passed over whole (not split into lines that look like figures),
// a last line without its newline still counts, and only whole fields of
// digits are figures.
TEST(ActivitySampler, KernelFilesReadWithoutCopiesAsBeforeLineByLine)
{
    ProcTree proc;
    // An interrupt line of 20,000 bytes ending in something that would read as a core.
    const QByteArray overlong = "intr" + QByteArray(20000, ' ') + "cpu9 9 9 9 9\n";
    proc.write("stat", "cpu  1 2 3 4 5 6 7 8\ncpu0 1 2 3 4 5 6 7 8 9 10\n" + overlong + "cpu1\t5 0 5\t5\ncpu2 1 2 3\ncpu3 x 2 3 4");
    const std::vector<quint32> ticks = platform::ProcActivity::coreTicks(proc.path());
    // cpu0: user; system+irq+softirq+steal; idle+iowait; nice. cpu2 has too few fields; cpu3's "x" reads 0.
    EXPECT_EQ(ticks, (std::vector<quint32>{1, 3 + 6 + 7 + 8, 4 + 5, 2, 5, 5, 5, 0, 0, 3, 4, 2}));

    proc.write("meminfo", "MemTotalX: 9 kB\nMemTotal: 1000 kB\nMemFree: 12\nBad: 1x kB\n: 5 kB\n" + QByteArray(9000, 'z')
                              + ": 3 kB\nMemTotal: 2000 kB\nSwapFree:\t7 kB");
    static constexpr std::string_view keys[] = {"MemTotal", "MemFree", "Bad", "SwapFree", "Missing"};
    double values[5] = {-1, -1, -1, -1, -1};
    EXPECT_TRUE(platform::ProcActivity::memInfo(proc.path(), keys, values));
    EXPECT_EQ(values[0], 2000 * 1024.0) << "the last line of a key wins";
    EXPECT_EQ(values[1], 12.0) << "a figure without a unit is taken as it stands";
    EXPECT_EQ(values[2], -1.0) << "no whole number: no figure";
    EXPECT_EQ(values[3], 7 * 1024.0);
    EXPECT_EQ(values[4], -1.0);
    proc.write("meminfo", "nothing here\n");
    EXPECT_FALSE(platform::ProcActivity::memInfo(proc.path(), keys, values));
    proc.write("meminfo", "Other: 5 kB\n");
    EXPECT_FALSE(platform::ProcActivity::memInfo(proc.path(), keys, values)) << "none of the figures asked for";

    struct Case {
        QByteArray text;
        std::optional<quint64> value;
    };
    for (const Case& c : {Case{" 42\n", 42}, Case{"18446744073709551615", 18446744073709551615ULL}, Case{"18446744073709551616", std::nullopt},
                          Case{"+4", std::nullopt}, Case{"4 2", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(platform::ProcActivity::decimal(c.text), c.value) << c.text.constData();
    EXPECT_FALSE(platform::ProcActivity::eachLine(proc.dir.filePath("missing"), [](QByteArrayView) { return true; }));
}

TEST(ActivityService, OneReadingAtATimeAndFreshForTwoSeconds)
{
    int readings = 0;
    ActivityService service([&readings](const QDateTime& now) {
        ++readings;
        ActivitySnapshot s;
        s.sampledAt = now;
        s.cores = {readings / 100.0};
        return s;
    });
    service.refreshIfStale(t0);
    service.refreshIfStale(t0.addMSecs(100));
    int handed = 0;
    service.latestSnapshot(t0.addMSecs(100), [&](const ActivitySnapshot& s) {
        ++handed;
        EXPECT_EQ(s.sampledAt, t0);
    });
    ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(handed, 1);
    service.refreshIfStale(t0.addMSecs(1900));
    EXPECT_FALSE(service.isReading());
    service.refreshIfStale(t0.addMSecs(2000));
    EXPECT_TRUE(service.isReading());
    ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    // A stamp in the future is stale.
    service.refreshIfStale(t0);
    EXPECT_TRUE(service.isReading());
    ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    for (int i = 0; i < 58; ++i) {
        service.refreshIfStale(t0.addSecs(10 + 3 * i));
        ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    }
    EXPECT_EQ(readings, 61);
    ASSERT_EQ(service.history().size(), 60);
    EXPECT_DOUBLE_EQ(service.history().first(), 0.02);
}

// The process list is read only at the pace of a tile that lists programs:
// other readings keep the last lists, and a list's processor shares span the
// time since the list before.
TEST(ActivityService, ProgramsAreReadAtTheListingTilesPaceAndKeptBetween)
{
    ProcTree proc;
    proc.cores({});
    proc.process(10, "worker", 100, 0, 1000);
    ActivitySampler sampler(proc.path());
    int listed = 0;
    qint64 ms = 0;
    ActivityService service(
        ActivityService::ProgramSampler([&](const QDateTime& at, bool programs) {
            listed += programs;
            return sampler.sample(at, programs);
        }),
        [&ms] { return ms; });
    const auto claimed = [&](const QDateTime& at) {
        const ActivityService::Sampler reading = service.claimReading(at);
        ASSERT_TRUE(reading);
        service.deliverClaimed(reading(at));
    };
    const auto settle = [&] { ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); })); };

    service.refreshIfStale(t0); // no tile lists programs
    settle();
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(service.snapshot().byMemory.isEmpty());

    QObject tile;
    service.setProgramPace(&tile, 5000);
    service.refreshIfStale(t0.addMSecs(100)); // fresh, but without lists of its own
    settle();
    EXPECT_EQ(listed, 1);
    ASSERT_EQ(service.snapshot().byMemory.size(), 1);
    EXPECT_FALSE(service.snapshot().programsKept);
    service.refreshIfStale(t0.addMSecs(200)); // fresh, with its lists
    EXPECT_FALSE(service.isReading());

    const long hz = sysconf(_SC_CLK_TCK);
    proc.process(10, "worker", 300, 0, 2000);
    ms = 2000;
    claimed(t0.addMSecs(2100)); // another tile's reading: the lists stay
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(service.snapshot().sampledAt, t0.addMSecs(2100));
    EXPECT_EQ(service.snapshot().byMemory[0].memory, 1000 * sysconf(_SC_PAGESIZE));
    EXPECT_TRUE(service.snapshot().byCPU.isEmpty());

    ms = 4000; // a coarse timer's early pass
    claimed(t0.addMSecs(4100));
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(service.snapshot().byMemory[0].memory, 2000 * sysconf(_SC_PAGESIZE));
    ASSERT_EQ(service.snapshot().byCPU.size(), 1);
    EXPECT_NEAR(service.snapshot().byCPU[0].cpu, 200.0 / double(hz) / 4.0, 1e-9);

    // At the smooth pace every reading lists; a hidden tile lists none.
    service.setProgramPace(&tile, 2000);
    ms = 6000;
    claimed(t0.addMSecs(6100));
    EXPECT_EQ(listed, 3);
    service.setProgramPace(&tile, 0);
    ms = 20000;
    claimed(t0.addMSecs(20100));
    EXPECT_EQ(listed, 3);
    EXPECT_TRUE(service.snapshot().programsKept);
}

// Where no tile shows a memory ranking the process list is read without
// the processes' memory: the ranking stays the last one read, marked kept,
// and a tile that comes to show one has it read at once.
TEST(ActivityService, MemoryIsReadOnlyWhileATileShowsItsRanking)
{
    ProcTree proc;
    proc.cores({});
    proc.process(10, "worker", 100, 0, 1000);
    ActivitySampler sampler(proc.path());
    int memoryRead = 0;
    qint64 ms = 0;
    ActivityService service(
        ActivityService::ListSampler([&](const QDateTime& at, bool programs, bool memory) {
            memoryRead += memory;
            return sampler.sample(at, programs, memory);
        }),
        [&ms] { return ms; });
    const auto settle = [&] { ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); })); };
    QObject tile;
    service.setProgramPace(&tile, 2000, false);
    service.refreshIfStale(t0);
    settle();
    EXPECT_EQ(memoryRead, 0);
    ASSERT_EQ(service.snapshot().byCPU.size(), 0); // a first reading has no shares
    EXPECT_TRUE(service.snapshot().byMemory.isEmpty());
    EXPECT_TRUE(service.snapshot().memoryKept);

    service.setProgramPace(&tile, 2000, true); // flipped to the memory ranking
    service.refreshIfStale(t0.addMSecs(100));
    settle();
    EXPECT_EQ(memoryRead, 1);
    ASSERT_EQ(service.snapshot().byMemory.size(), 1);
    EXPECT_EQ(service.snapshot().byMemory[0].memory, 1000 * sysconf(_SC_PAGESIZE));
    EXPECT_FALSE(service.snapshot().memoryKept);
    service.refreshIfStale(t0.addMSecs(200)); // fresh, with its ranking
    EXPECT_FALSE(service.isReading());

    service.setProgramPace(&tile, 2000, false);
    proc.process(10, "worker", 300, 0, 3000);
    ms = 2000;
    service.refreshIfStale(t0.addMSecs(2100));
    settle();
    EXPECT_EQ(memoryRead, 1);
    ASSERT_EQ(service.snapshot().byCPU.size(), 1);
    EXPECT_EQ(service.snapshot().byMemory[0].memory, 1000 * sysconf(_SC_PAGESIZE)) << "the ranking last read";
    EXPECT_TRUE(service.snapshot().memoryKept);
}

// Without memory the machine's own process list reads the same processes,
// their clocks and names, and no resident figure of a process known before.
TEST(ActivitySampler, MachineProcessesWithoutMemoryKeepTheirClocksAndNames)
{
    namespace Proc = platform::ProcActivity;
    Proc::processes(QStringLiteral("/proc"), false); // every process known (again, after many forks)
    const QList<Proc::Process> without = Proc::processes(QStringLiteral("/proc"), false);
    const QList<Proc::Process> with = Proc::processes(QStringLiteral("/proc"));
    const auto self = [](const QList<Proc::Process>& list) {
        return std::find_if(list.begin(), list.end(), [](const Proc::Process& p) { return p.pid == qint32(getpid()); });
    };
    ASSERT_NE(self(without), without.end());
    ASSERT_NE(self(with), with.end());
    EXPECT_EQ(self(without)->name, self(with)->name);
    EXPECT_LE(self(without)->cpuNanoseconds, self(with)->cpuNanoseconds);
    EXPECT_EQ(self(without)->residentBytes, 0);
    EXPECT_GT(self(with)->residentBytes, 0);
}

// The machine's own kernel files stay open between readings: each reading
// starts again from the top (one that stopped early too), reads what a
// fresh open reads, and leaves one file open, not one a reading.
TEST(ActivitySampler, KeptKernelFilesReadWholeFromTheTopEachTime)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("proc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), fresh));
    const auto lines = [](const QString& path, int upTo) {
        QList<QByteArray> read;
        EXPECT_TRUE(platform::ProcActivity::eachLine(path, [&](QByteArrayView l) {
            read << l.toByteArray();
            return read.size() < upTo;
        }));
        return read;
    };
    const auto opened = [](const QString& target) {
        int n = 0;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
            n += fd.symLinkTarget() == target ? 1 : 0;
        return n;
    };
    const QString meminfo = QStringLiteral("/proc/meminfo");
    EXPECT_EQ(lines(meminfo, 1).size(), 1);
    const QList<QByteArray> all = lines(meminfo, 1000);
    ASSERT_GT(all.size(), 10);
    EXPECT_EQ(all.first(), lines(fresh + QStringLiteral("/meminfo"), 1).first()) << "MemTotal, from the top";
    EXPECT_EQ(all.size(), lines(fresh + QStringLiteral("/meminfo"), 1000).size());
    const QList<QByteArray> stat = lines(QStringLiteral("/proc/stat"), 1000);
    EXPECT_EQ(stat.size(), lines(fresh + QStringLiteral("/stat"), 1000).size());
    EXPECT_TRUE(stat.first().startsWith("cpu "));
    for (int i = 0; i < 3; ++i)
        lines(meminfo, 1000);
    EXPECT_EQ(opened(meminfo), 1);
    // A process's files are not kept.
    lines(QStringLiteral("/proc/self/status"), 1000);
    EXPECT_EQ(opened(QStringLiteral("/proc/%1/status").arg(getpid())), 0);
}

// Two readers right after each other share one read of a kept file; a
// reading a moment later reads the kernel's figures anew.
TEST(ActivitySampler, KeptKernelFilesAreSharedForAMomentOnly)
{
    const auto uptime = [] {
        QByteArray read;
        EXPECT_TRUE(platform::ProcActivity::eachLine(QStringLiteral("/proc/uptime"), [&](QByteArrayView l) {
            read = l.toByteArray();
            return false;
        }));
        return read;
    };
    QElapsedTimer clock;
    clock.start();
    const QByteArray first = uptime();
    const QByteArray second = uptime();
    if (clock.elapsed() < 10) {
        EXPECT_EQ(first, second);
    }
    // The uptime counts hundredths of a second: a later reading differs.
    QByteArray later = uptime();
    while (later == first && clock.elapsed() < 2000) {
        QThread::msleep(20);
        later = uptime();
    }
    EXPECT_NE(later, first);
}
