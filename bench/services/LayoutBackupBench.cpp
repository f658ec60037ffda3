// The whole-setup file: export and import with 50 MB of wallpapers (time and
// the process's peak memory against the payload), refusing a file over the
// cap, and the daily backup's check when nothing changed.
#include "services/backup/AutoBackup.h"
#include "services/backup/LayoutBackup.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A data folder and preferences of the benchmark's own.
struct Home {
    QTemporaryDir dir;
    // The variables are set before Preferences is touched, so that paths taken from them
    // afterwards lie in this folder. They belong to the whole process and outlive the object; the
    // next Home sets them anew.
    Home()
    {
        qputenv("QVX_APP_SUPPORT_DIR", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        Preferences::resetStandard();
        Preferences::standard().setValue("quorvane.backup.auto", true);
        QLoggingCategory::setFilterRules("quorvane.*.info=false");
    }
    QString data(const QString& name) const { return dir.path() + "/data/" + name; }
};

// Noise pictures compress to about their raw size.
qint64 writeWallpapers(const Home& home, qint64 totalBytes)
{
    // Adds pictures until the total is reached, so the result is a little over it: each holds 1400
    // * 1400 * 4 = 7,840,000 bytes, and 50 MB therefore takes seven, about 55 MB. The sizes are
    // read from the disk, and the sum returned is the one to report.
    QDir().mkpath(home.data("Wallpapers"));
    qint64 written = 0;
    for (int i = 0; written < totalBytes; ++i) {
        QImage image(1400, 1400, QImage::Format_ARGB32);
        auto* bits = reinterpret_cast<quint32*>(image.bits());
        // Seeded by the index, so each run makes the same pictures.
        QRandomGenerator random(quint32(i + 1));
        random.fillRange(bits, image.sizeInBytes() / 4);
        const QString path = home.data(QString("Wallpapers/noise-%1.png").arg(i));
        image.save(path, "PNG", 0);
        written += QFileInfo(path).size();
    }
    return written;
}

// The process's peak resident memory since the last reset (Linux VmHWM).
void resetPeak()
{
    // Writing 5 here makes the kernel set VmHWM back to the memory now resident. If the file
    // cannot be opened, the older peak stays.
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
// A "VmHWM" or "VmRSS" figure of /proc/self/status, in megabytes.
double statusMegabytes(const QByteArray& field)
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    // A line such as "VmRSS: 204800 kB" loses its name and its unit, and 204800 / 1024 gives 200.
    // A field that is not there gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Runs `step` once an iteration; the most memory a step added at its peak.
template <typename Step>
double peakAdded(benchmark::State& state, Step step)
{
    double added = 0;
    for (auto _ : state) {
        // The base is read before the reset and the peak after the step: with 120 MB resident and
        // a peak of 300, the step added 180. The largest of all iterations is kept.
        const double base = statusMegabytes("VmRSS");
        resetPeak();
        step();
        added = std::max(added, statusMegabytes("VmHWM") - base);
    }
    return added;
}

} // namespace

static void BM_Export50MB(benchmark::State& state)
{
    Home home;
    const qint64 payload = writeWallpapers(home, 50'000'000);
    const QString file = home.dir.path() + "/setup.qvnlayout";
    const double added = peakAdded(state, [&] {
        const auto snapshot = LayoutBackup::makeSnapshot(true);
        QFile out(file);
        // Each iteration writes over the same file. The snapshot is still alive while the encoded
        // bytes are written, so the peak covers both.
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(LayoutBackup::encode(*snapshot));
    });
    state.counters["payload_MB"] = payload / 1e6;
    state.counters["peak_added_MB"] = added;
}
BENCHMARK(BM_Export50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Import50MB(benchmark::State& state)
{
    Home home;
    const qint64 payload = writeWallpapers(home, 50'000'000);
    const QString file = home.dir.path() + "/setup.qvnlayout";
    {
        // The block closes the file, and so flushes it, before the first readFile.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(LayoutBackup::encode(*LayoutBackup::makeSnapshot(true)));
    }
    const double added = peakAdded(state, [&] {
        auto decoded = LayoutBackup::readFile(file);
        auto checked = LayoutBackup::check(std::move(*decoded.snapshot), LayoutBackup::Origin::picked);
        // apply is reached only with a checked snapshot; a refused one ends the benchmark with an
        // error instead of a time.
        if (!checked.checked || !LayoutBackup::apply(*checked.checked))
            state.SkipWithError("import failed");
    });
    state.counters["payload_MB"] = payload / 1e6;
    state.counters["peak_added_MB"] = added;
}
BENCHMARK(BM_Import50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_RefuseOverCap(benchmark::State& state)
{
    Home home;
    const QString file = home.dir.path() + "/huge.qvnlayout";
    QFile huge(file);
    huge.open(QIODevice::WriteOnly);
    // One byte over the cap is the smallest size to be refused, and growing the file by resize
    // avoids writing all that data.
    huge.resize(LayoutBackup::MaxDocumentBytes + 1); // sparse
    huge.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutBackup::readFile(file));
}
BENCHMARK(BM_RefuseOverCap)->Unit(benchmark::kMicrosecond);

static void BM_RunIfDueUnchanged(benchmark::State& state)
{
    Home home;
    QDir().mkpath(home.data(""));
    QFile grid(home.data("grid.json"));
    grid.open(QIODevice::WriteOnly);
    grid.write(R"({"instances":[],"pageCount":1})");
    // Closed first, so that the content is on disk before runIfDue looks at it.
    grid.close();
    const QDateTime start = QDateTime::currentDateTime();
    // This call at `start` comes before the timing. The timed ones ask for two days later, past a
    // daily interval, while grid.json stays as it was.
    AutoBackup::runIfDue(start, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(AutoBackup::runIfDue(start.addDays(2)));
}
BENCHMARK(BM_RunIfDueUnchanged)->Unit(benchmark::kMicrosecond);
