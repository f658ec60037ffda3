// One sensor read over a stand-in sysfs of 6 chips (aim: under 5 ms), and a
// hundred tiles asking the store in one tick: one read, whatever the number.
#include "platform/HwmonSensors.h"
#include "services/sensors/SensorReader.h"
#include "services/sensors/SensorStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

void writeSix(const QTemporaryDir& dir)
{
    const auto write = [&dir](const QString& name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    };
    const char* names[] = {"k10temp", "nvme", "nvme", "drivetemp", "it87", "amdgpu"};
    for (int c = 0; c < 6; ++c) {
        const QString chip = QStringLiteral("class/hwmon/hwmon%1/").arg(c);
        write(chip + "name", names[c]);
        for (int t = 1; t <= 4; ++t)
            write(chip + QStringLiteral("temp%1_input").arg(t), QByteArray::number(40000 + 500 * t));
        for (int f = 1; f <= 3; ++f)
            write(chip + QStringLiteral("fan%1_input").arg(f), QByteArray::number(1000 + f));
    }
    write("class/power_supply/BAT0/temp", "300");
}

} // namespace

static void BM_SensorReadSixChips(benchmark::State& state)
{
    QTemporaryDir dir;
    writeSix(dir);
    platform::HwmonSensors sensors(dir.path());
    sensors.read(); // discovery happens once per process
    for (auto _ : state)
        benchmark::DoNotOptimize(sensors.read());
}
BENCHMARK(BM_SensorReadSixChips)->Unit(benchmark::kMicrosecond);

static void BM_SensorStoreHundredTiles(benchmark::State& state)
{
    double now = 10;
    int reads = 0;
    SensorReader reader([&reads] { ++reads; SensorSnapshot s; s.temperatures = {{SensorReading::Kind::soc, 50, 1}}; return s; },
                        [&now] { return now; },
                        [](QObject*, std::function<SensorSnapshot()> work, std::function<void(SensorSnapshot)> done) { done(work()); });
    SensorStore store(&reader, [&now] { return now; });
    int ticks = 0;
    for (auto _ : state) {
        now += 1; // one tick of the application clock, a hundred tiles asking
        for (int i = 0; i < 100; ++i)
            store.refresh();
        ++ticks;
    }
    state.counters["reads_per_3s"] = ticks ? reads * 3.0 / ticks : 0;
}
BENCHMARK(BM_SensorStoreHundredTiles);
