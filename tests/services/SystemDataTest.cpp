/*
 * Checks the system figures at three levels. SystemReader runs on scripted sources and a clock
 * moved by hand, which pins the processor share, the priming pause and the minute between disk
 * reads. SystemLoad is pointed at temporary folders laid out like /proc and /sys.
 * SystemDataService is given sampling functions that count their calls, which shows when a reading
 * is cached, shared or combined with one of ActivityService. Answers of the services are awaited,
 * because readings are taken on another thread.
 */
#include "platform/SystemLoad.h"
#include "services/activity/ActivityService.h"
#include "services/system/SystemDataService.h"
#include "services/system/SystemReader.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace qv;
using Ticks = SystemReader::CpuTicks;

namespace {

const QDateTime dataT0 = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);

// A reader over a scripted tick list, memory and disk, counting the disk
// reads and pauses, on a clock the test moves.
struct FakeSystemMachine {
    // An empty entry plays a failed read. At least one entry is needed before the first read,
    // because the last one is repeated once the list is used up.
    QList<std::optional<Ticks>> ticks;
    int tickReads = 0, diskReads = 0;
    // Requested pauses are only noted, not slept, so priming costs the tests no time.
    QList<int> pauses;
    qint64 clockMs = 0;
    // Empty unless a test sets it, which stands for a machine without a GPU figure.
    std::optional<double> gpu;

    // The sources hold a pointer to this object, so it has to outlive the reader and must not be
    // moved or copied while the reader is in use. In return a test can change the clock or the GPU
    // figure after the reader is made.
    SystemReader reader()
    {
        SystemReader::Sources s;
        s.cpu = [this]() -> std::optional<Ticks> { return tickReads < ticks.size() ? ticks[tickReads++] : ticks.last(); };
        s.memory = [] { return SystemReader::Memory{6.0e9, 16.0e9}; };
        s.disk = [this] {
            ++diskReads;
            return SystemReader::Disk{100.0, 500.0};
        };
        s.gpu = [this] { return gpu; };
        s.pause = [this](int ms) { pauses << ms; };
        s.monotonicMs = [this] { return clockMs; };
        return SystemReader(s);
    }
};

// Creates the folders above the file as well, which the deep sysfs paths need. The text is flushed
// when the file object goes out of scope, so it is on disk when the caller reads. A failed open is
// reported as a test failure but only leaves this helper; the calling test runs on.
void writeFixture(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

// Busy = user + nice + system + irq + softirq + steal, idle = idle + iowait,
// over unsigned differences of the sums.
TEST(SystemReader, ProcessorShareFromTickDifferences)
{
    // Ticks are written as busy, then idle. Half busy: 50 more busy and 50 more idle ticks give 50
    // / 100 = 0.5.
    struct Case {
        const char* name;
        Ticks before, after;
        double share;
    };
    // The largest value puts the busy sum 5 below its end; counting on to 10 takes 5 + 1 + 10 = 16
    // steps, which unsigned subtraction yields by itself. Identical samples leave a difference of
    // 0 in total, which has to answer 0 and not divide by it.
    const quint64 top = std::numeric_limits<quint64>::max();
    const Case cases[] = {
        {"half busy", {200, 800}, {250, 850}, 0.5},
        {"a sum that wrapped", {top - 5, 100}, {10, 100}, 1.0}, // 16 busy ticks, no idle
        {"identical samples", {300, 700}, {300, 700}, 0.0},
        {"all idle", {300, 700}, {300, 900}, 0.0},
    };
    for (const Case& c : cases) {
        FakeSystemMachine m;
        m.ticks = {c.before, c.after};
        SystemReader r = m.reader();
        // One sample has nothing to be subtracted from, so the share only exists from the second
        // call on.
        EXPECT_EQ(r.sampleCPU(), 0) << c.name << ": the first call only primes";
        EXPECT_DOUBLE_EQ(r.sampleCPU(), c.share) << c.name;
    }
    // A failed read answers 0 and keeps the sums before it.
    FakeSystemMachine m;
    // The third read is measured against 100/100 from before the failure: 30 busy of 60 ticks is
    // 0.5. Had the failed read cleared the sums, the third call would only prime again and answer
    // 0.
    m.ticks = {Ticks{100, 100}, std::nullopt, Ticks{130, 130}};
    SystemReader r = m.reader();
    r.sampleCPU();
    EXPECT_EQ(r.sampleCPU(), 0);
    EXPECT_DOUBLE_EQ(r.sampleCPU(), 0.5);
}

TEST(SystemReader, FirstReadingIsPrimedAndDiskIsReadOncePerMinute)
{
    FakeSystemMachine m;
    // The first sample uses up two entries: 0/0 before the pause and 30/30 after it, so 30 of 60
    // ticks are busy. The second sample reads 30/90, with no new busy ticks among 60, hence 0.
    m.ticks = {Ticks{0, 0}, Ticks{30, 30}, Ticks{30, 90}};
    m.gpu = 0.37;
    SystemReader r = m.reader();
    const SystemSnapshot first = r.sample(dataT0);
    EXPECT_EQ(m.pauses, QList<int>{SystemReader::primingMs});
    EXPECT_DOUBLE_EQ(first.cpu, 0.5) << "measured over the priming pause, never an unprimed 0";
    EXPECT_EQ(first.sampledAt, dataT0);
    EXPECT_EQ(first.gpu, 0.37);
    EXPECT_EQ(first.ramUsed, 6.0e9);
    EXPECT_EQ(first.diskTotal, 500.0);

    // One millisecond short of a minute on the monotonic clock, while the time passed in is
    // already 60 seconds later. The disk is not read again, so the monotonic clock decides.
    m.clockMs = 59999;
    const SystemSnapshot second = r.sample(dataT0.addSecs(60));
    EXPECT_EQ(m.pauses.size(), 1) << "primed once";
    EXPECT_DOUBLE_EQ(second.cpu, 0.0);
    EXPECT_EQ(m.diskReads, 1);
    // The minute is inclusive: at exactly 60000 ms the read is due.
    m.clockMs = 60000;
    r.sample(dataT0.addSecs(61));
    EXPECT_EQ(m.diskReads, 2) << "a minute later the volume is read again";
}

// The machine's own files: /proc/stat's total line, MemTotal − MemAvailable,
// and amdgpu's busy percent (the last card with a figure).
TEST(SystemLoad, ReadsProcAndAmdgpuFixtures)
{
    QTemporaryDir proc, sys;
    // In the kernel's order: user, nice, system, idle, iowait, irq, softirq, steal. Busy is 100 +
    // 50 + 60 + 5 + 5 + 10 = 230, idle 800 + 40 = 840. The cpu0 line is there to show that a
    // single core is not added.
    writeFixture(proc.filePath("stat"), "cpu  100 50 60 800 40 5 5 10 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 1\n");
    // MemFree is a decoy: used memory is 16384000 - 6384000 = 10000000 kB, while counting from
    // MemFree would give 16383000.
    writeFixture(proc.filePath("meminfo"), "MemTotal:       16384000 kB\nMemFree:  1000 kB\nMemAvailable:    6384000 kB\n");
    const auto ticks = platform::SystemLoad::cpuTicks(proc.path());
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->busy, 100u + 50 + 60 + 5 + 5 + 10);
    EXPECT_EQ(ticks->idle, 840u);
    const auto memory = platform::SystemLoad::memory(proc.path());
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->used, 10000000.0 * 1024);
    EXPECT_EQ(memory->total, 16384000.0 * 1024);

    EXPECT_FALSE(platform::SystemLoad::gpuBusy(sys.path())) << "no card: no GPU";
    writeFixture(sys.filePath("class/drm/card0/device/gpu_busy_percent"), "abc\n");
    EXPECT_FALSE(platform::SystemLoad::gpuBusy(sys.path())) << "a figure that is no number is absent, not 0";
    writeFixture(sys.filePath("class/drm/card1/device/gpu_busy_percent"), "37\n");
    // Connectors sit beside the cards under similar names and have no busy file; they must not
    // disturb the search.
    writeFixture(sys.filePath("class/drm/card1-DP-1/status"), "connected\n");
    // card0 still holds "abc", so an unreadable card does not stop a later one from being used.
    EXPECT_EQ(platform::SystemLoad::gpuBusy(sys.path()), 0.37);

    QTemporaryDir empty;
    EXPECT_FALSE(platform::SystemLoad::cpuTicks(empty.path()));
    EXPECT_FALSE(platform::SystemLoad::memory(empty.path()));
    // The real root volume, whose size differs between machines, so only a positive total can be
    // asked for.
    const auto root = platform::SystemLoad::disk(QStringLiteral("/"));
    EXPECT_GT(root.total, 0);
    // A path that does not exist gives an empty Disk and not the figures of the volume above it.
    EXPECT_EQ(platform::SystemLoad::disk(empty.filePath("missing")), platform::SystemLoad::Disk{});
}

// The shared cache: 2 s on both the caller's time and the monotonic clock.
TEST(SystemDataService, CachesTwoSecondsAndSharesOneReading)
{
    // Stands for the monotonic clock and moves only when a step sets it.
    qint64 clock = 0;
    int samples = 0;
    SystemDataService service(
        [&samples](const QDateTime& at) {
            ++samples;
            SystemSnapshot s;
            s.sampledAt = at;
            s.cpu = 0.25;
            return s;
        },
        [&clock] { return clock; });
    QList<QDateTime> answers;
    const auto record = [&answers](const SystemSnapshot& s) { answers << s.sampledAt; };

    service.snapshot(dataT0, record);
    service.snapshot(dataT0.addMSecs(500), record); // joins the reading under way
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(samples, 1);
    // Both answers carry the first caller's time: the second one receives the shared reading and
    // not one stamped with its own.
    EXPECT_EQ(answers, (QList<QDateTime>{dataT0, dataT0}));

    struct Step {
        const char* name;
        qint64 clockMs;
        QDateTime at;
        bool samples;
    };
    // Each step builds on the reading left by the one before. After the second, the reading is
    // from -5 s at clock 1950. The third asks for the same time at 4000, 2050 ms later, so only
    // the clock makes it stale. The fourth comes just 100 ms later, but its time moves from -5 s
    // to -3 s, so only the caller's time does.
    const Step steps[] = {
        {"1.9 s later: cached", 1900, dataT0.addMSecs(1900), false},
        {"an earlier time: read again", 1950, dataT0.addSecs(-5), true},
        {"the wall clock stands still but 2 s passed", 4000, dataT0.addSecs(-5), true},
        {"2 s after the reading: read again", 4100, dataT0.addSecs(-3), true},
    };
    for (const Step& s : steps) {
        clock = s.clockMs;
        const int before = samples;
        answers.clear();
        service.snapshot(s.at, record);
        ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 1; })) << s.name;
        EXPECT_EQ(samples - before, s.samples ? 1 : 0) << s.name;
    }
}

// A System tile that shows the leaders asks the reading threads once: the
// activity reading is taken in the system reading's job, on its thread, and
// is published first; one fresh or under way is never taken again.
TEST(SystemDataService, TakesADueActivityReadingInTheSameJob)
{
    // Written by the sampling functions on the reading thread and checked on the test's thread,
    // hence atomic.
    std::atomic<int> systemReads = 0, activityReads = 0;
    std::atomic<Qt::HANDLE> systemThread = nullptr, activityThread = nullptr;
    SystemDataService system([&](const QDateTime& at) {
        ++systemReads;
        systemThread = QThread::currentThreadId();
        SystemSnapshot s;
        s.sampledAt = at;
        return s;
    });
    ActivityService activity([&](const QDateTime& at) {
        ++activityReads;
        activityThread = QThread::currentThreadId();
        ActivitySnapshot s;
        s.sampledAt = at;
        return s;
    });
    QList<QString> order;
    QObject::connect(&activity, &ActivityService::snapshotChanged, [&] { order << QStringLiteral("activity"); });
    const auto done = [&](const SystemSnapshot&) { order << QStringLiteral("system"); };

    system.snapshot(dataT0, done, &activity);
    // The activity service counts as reading from the moment of the call, so a refresh in the
    // meantime need not start a second one.
    EXPECT_TRUE(activity.isReading());
    ASSERT_TRUE(test::waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("activity"), QStringLiteral("system")}));
    EXPECT_EQ(systemReads, 1);
    EXPECT_EQ(activityReads, 1);
    // The same thread id is how the test sees that both readings were taken in one job.
    EXPECT_EQ(systemThread.load(), activityThread.load());
    EXPECT_FALSE(activity.isReading());
    EXPECT_EQ(activity.snapshot().sampledAt, dataT0);

    // Fresh: handed over at once, nothing read.
    bool handed = false;
    activity.latestSnapshot(dataT0.addMSecs(500), [&](const ActivitySnapshot&) { handed = true; });
    // No event loop runs between the call and this check, so a fresh snapshot has to be handed
    // over inside the call itself.
    EXPECT_TRUE(handed);

    // 3 s on, the activity reading under way already: only the system is read here.
    activity.refreshIfStale(dataT0.addSecs(3));
    ASSERT_TRUE(activity.isReading());
    order.clear();
    system.snapshot(dataT0.addSecs(3), done, &activity);
    // Only the number of entries is awaited and not their order, since the two readings now run
    // separately.
    ASSERT_TRUE(test::waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(systemReads, 2);
    // One for the first job and one for the refresh above; a third would mean that the system job
    // had read it again.
    EXPECT_EQ(activityReads, 2);
}
