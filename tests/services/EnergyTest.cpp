/*
 * Checks how power readings are taken, summed into a day's watt-hours, shown and saved. The tests
 * climb the path the data takes: fake kernel folders feed the telemetry functions,
 * EnergyReading::read chooses among four injected readers, EnergyLedger::record turns successive
 * readings into energy and chart samples, and EnergyMonitor keeps a ledger and its JSON file up to
 * date. Times are passed in as arguments, so gaps of seconds or hours cost no waiting. Sampling in
 * a monitor is asynchronous: a test waits for isSampling() to turn false before it checks the
 * outcome.
 */
#include "platform/PowerTelemetry.h"
#include "services/power/EnergyLedger.h"
#include "services/power/EnergyMonitor.h"
#include "support/ScopedZone.h"
#include "support/TestEnv.h"
#include "time/LocalCalendar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;
namespace Telemetry = platform::PowerTelemetry;

namespace {

using Source = EnergyReading::Source;
using Cadence = EnergyReading::Cadence;

// A temporary folder tree laid out like the kernel's, removed together with the object. write()
// ends the text with a newline, so the code under test has to cope with one before it converts a
// number. A failed ASSERT in write() leaves write() alone, not the test that called it.
struct SysTree {
    QTemporaryDir dir;
    void write(const QString& name, const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text + "\n");
    }
    QString path(const char* sub) const { return dir.filePath(QString::fromLatin1(sub)); }
};

EnergyReading reading(std::optional<double> watts, Source source = Source::battery, Cadence cadence = Cadence::live)
{
    EnergyReading r;
    r.watts = watts;
    r.source = source;
    r.cadence = cadence;
    return r;
}

const QTimeZone energyUtc = QTimeZone::utc();
QDateTime energyAt(int h, int m, int s) { return QDateTime(QDate(2026, 12, 17), QTime(h, m, s), energyUtc); }

} // namespace

TEST(PowerTelemetry, KernelFolders)
{
    SysTree sys;
    // hwmon0 holds another sensor, so the meter has to be found by the content of its name file,
    // not by taking the first folder. Its value is in microwatts: 12500000 / 1,000,000 = 12.5 W.
    sys.write("hwmon/hwmon0/name", "coretemp");
    sys.write("hwmon/hwmon1/name", "power_meter");
    sys.write("hwmon/hwmon1/power1_average", "12500000");
    EXPECT_EQ(Telemetry::meterWatts(sys.path("hwmon")), 12.5);
    // Common text-to-double conversions accept "nan" as a number, and a NaN would then spread
    // through every sum it enters. It has to end as no value.
    sys.write("hwmon/hwmon1/power1_average", "nan");
    EXPECT_EQ(Telemetry::meterWatts(sys.path("hwmon")), std::nullopt);

    // This battery belongs to a peripheral (scope Device) and is discharging too, but has no
    // voltage or current. The figures expected below are BAT0's, so picking the wrong folder makes
    // the test fail.
    sys.write("ps/hidpp_battery_0/type", "Battery");
    sys.write("ps/hidpp_battery_0/scope", "Device");
    sys.write("ps/hidpp_battery_0/status", "Discharging");
    sys.write("ps/BAT0/type", "Battery");
    sys.write("ps/BAT0/status", "Discharging");
    sys.write("ps/BAT0/voltage_now", "12000000");
    sys.write("ps/BAT0/current_now", "1500000"); // a magnitude: the status says discharging
    // The adapter's power is worked out from microvolts and microamps: 20 V * 3.25 A = 65 W.
    sys.write("ps/ucsi-source-psy-USBC000:001/online", "1");
    sys.write("ps/ucsi-source-psy-USBC000:001/voltage_now", "20000000");
    sys.write("ps/ucsi-source-psy-USBC000:001/current_max", "3250000");
    const auto battery = Telemetry::battery(sys.path("ps"));
    ASSERT_TRUE(battery);
    EXPECT_TRUE(battery->discharging);
    EXPECT_EQ(battery->voltageMillivolts, 12000.0);
    EXPECT_EQ(battery->currentMilliamps, 1500.0);
    EXPECT_EQ(Telemetry::adapterWatts(sys.path("ps")), 65);
    EXPECT_EQ(Telemetry::battery(sys.path("none")), std::nullopt);
}

TEST(EnergyReading, SourcesInOrder)
{
    // The 95 is the value that comes back as batteryMinutes. The mains snapshot holds -1 in that
    // place and 30 in the next, and its row expects no minutes, so the 30 must not be reported as
    // time left.
    const BatterySnapshot onBattery{40, false, false, true, 95, -1};
    const BatterySnapshot mains{90, true, true, true, -1, 30};
    // Without a power value of its own the draw is the product of the last two: 12000 mV * 1500 mA
    // = 18 W. The current is a magnitude, so the direction has to come from the flag in front.
    const Telemetry::BatteryElectrics draw{true, std::nullopt, 12000.0, 1500.0};
    const struct {
        const char* what;
        BatterySnapshot battery;
        std::optional<double> meter;
        std::optional<Telemetry::BatteryElectrics> electrics;
        std::optional<int> adapter;
        std::optional<double> watts;
        Source source;
        Cadence cadence;
        std::optional<int> adapterWatts, minutes;
    } cases[] = {
        {"a meter on battery", onBattery, 12.5, draw, 65, 12.5, Source::battery, Cadence::live, std::nullopt, 95},
        {"the battery's draw", onBattery, std::nullopt, draw, std::nullopt, 18.0, Source::battery, Cadence::periodic,
         std::nullopt, 95},
        {"a meter of 1000.5 is none", onBattery, 1000.5, draw, std::nullopt, 18.0, Source::battery, Cadence::periodic,
         std::nullopt, 95},
        {"charging: no draw", onBattery, std::nullopt, Telemetry::BatteryElectrics{false, 9.0, 12000.0, 1500.0},
         std::nullopt, std::nullopt, Source::battery, Cadence::periodic, std::nullopt, 95},
        {"power_now wins", onBattery, std::nullopt, Telemetry::BatteryElectrics{true, 9.0, 12000.0, 1500.0}, std::nullopt,
         9.0, Source::battery, Cadence::periodic, std::nullopt, 95},
        {"on mains: no estimate", mains, std::nullopt, draw, 65, std::nullopt, Source::mains, Cadence::periodic, 65,
         std::nullopt},
        {"a desktop with a meter", BatterySnapshot{}, 40.0, std::nullopt, std::nullopt, 40.0, Source::mains, Cadence::live,
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const EnergyReading r = EnergyReading::read({[&] { return c.battery; }, [&] { return c.meter; },
                                                     [&] { return c.electrics; }, [&] { return c.adapter; }});
        EXPECT_EQ(r.watts, c.watts) << c.what;
        EXPECT_EQ(r.source, c.source) << c.what;
        EXPECT_EQ(r.cadence, c.cadence) << c.what;
        EXPECT_EQ(r.adapterWatts, c.adapterWatts) << c.what;
        EXPECT_EQ(r.batteryMinutes, c.minutes) << c.what;
    }
    // Voltage counts from 1000 to 30000 mV at the widest, and current must be negative to be a
    // discharge, no stronger than 60000 mA. Outside that there is no estimate at all, not a
    // clamped one.
    EXPECT_EQ(EnergyReading::dischargeWatts(999, -100), std::nullopt);
    EXPECT_EQ(EnergyReading::dischargeWatts(30001, -100), std::nullopt);
    EXPECT_EQ(EnergyReading::dischargeWatts(12000, -60001), std::nullopt);
    EXPECT_EQ(EnergyReading::dischargeWatts(12000, 1), std::nullopt);
    EXPECT_EQ(EnergyReading::dischargeWatts(12000, -1500), 18.0);
}

TEST(EnergyLedger, IntegrationDaysAndSamples)
{
    EnergyLedger l;
    // Energy is the mean of two neighbouring readings times the time between them: (10 + 14) / 2 =
    // 12 W over 2 s, which is 24 Ws or about 0.0067 Wh. The first reading alone adds nothing.
    l.record(reading(10), energyAt(12, 0, 0), energyUtc);
    l.record(reading(14), energyAt(12, 0, 2), energyUtc);
    EXPECT_NEAR(l.wattHours, 2.0 * 12.0 / 3600.0, 1e-12);
    EXPECT_TRUE(l.hasEnergyMeasurements);
    EXPECT_EQ(l.samples.size(), 1); // integrated within 9.85 s of the last stored
    l.record(reading(14), energyAt(12, 0, 5), energyUtc); // 3 s live: not integrated, stored
    EXPECT_EQ(l.samples.size(), 2);
    const double before = l.wattHours;
    l.record(reading(20, Source::mains), energyAt(12, 0, 6), energyUtc); // another source: the chain restarts
    EXPECT_EQ(l.wattHours, before);
    l.record(reading(20, Source::mains, Cadence::periodic), energyAt(12, 0, 26), energyUtc); // another cadence
    l.record(reading(20, Source::mains, Cadence::periodic), energyAt(12, 0, 46), energyUtc); // periodic 20 s: integrated
    // Only the 20 s between the two periodic readings count: 400 Ws, about 0.111 Wh. The longest
    // gap that is bridged depends on the cadence, since 3 s was already too long for live
    // readings.
    EXPECT_NEAR(l.wattHours - before, 20.0 * 20.0 / 3600.0, 1e-12);
    l.record(reading(20, Source::mains, Cadence::periodic), energyAt(12, 1, 12), energyUtc); // 26 s: not
    EXPECT_NEAR(l.wattHours - before, 20.0 * 20.0 / 3600.0, 1e-12);
    // A negative reading is no measurement. It also clears the previous one, so the next valid
    // reading cannot be joined to a value from before the gap.
    l.record(reading(-1), energyAt(12, 1, 13), energyUtc);
    EXPECT_FALSE(l.previous);

    // Across midnight: the second before is lost, the one after credited.
    EnergyLedger m;
    // The power at midnight is interpolated: halfway between 10 and 20 W it is 15 W. The new day
    // gets the second from 15 to 20 W, which is 17.5 Ws.
    m.record(reading(10), energyAt(23, 59, 59), energyUtc);
    m.record(reading(20), energyAt(23, 59, 59).addSecs(2), energyUtc);
    EXPECT_NEAR(m.wattHours, 1.0 * (15.0 + 20.0) / 2.0 / 3600.0, 1e-12);
    EXPECT_EQ(*m.day, QDateTime(QDate(2026, 12, 18), QTime(0, 0), energyUtc));

    // At most 361 samples; one exactly an hour old is kept, one from the future goes.
    EnergyLedger n;
    // The loop spans 3 h 20 min, so old samples have to drop out on the way. One hour holds 3600 /
    // 30 = 120 steps, and the sample exactly an hour old makes it 121.
    for (int i = 0; i < 400; ++i)
        n.record(reading(5, Source::battery, Cadence::periodic), energyAt(10, 0, 0).addSecs(30 * i), energyUtc);
    EXPECT_EQ(n.samples.size(), 121); // an hour of 30-s samples
    EnergyLedger o;
    o.samples = {{energyAt(11, 0, 0), 1, Source::battery}, {energyAt(13, 0, 0), 1, Source::battery}};
    o.record(reading(std::nullopt), energyAt(12, 0, 0), energyUtc);
    EXPECT_EQ(o.samples.size(), 1);
    EnergyLedger p;
    // These samples lie within 370 ms, so none is old enough to be dropped for its age and the cap
    // alone has to shorten the list.
    for (int i = 0; i < 370; ++i)
        p.samples.append({energyAt(12, 0, 0).addMSecs(i), 1, Source::battery});
    p.record(reading(2, Source::battery, Cadence::periodic), energyAt(12, 0, 1), energyUtc);
    EXPECT_EQ(p.samples.size(), EnergyLedger::maxSamples);
}

// A machine that measures nothing (no battery, no meter) reads the same every
// 10 s: the tile is not told of a change and the file is not written again.
TEST(EnergyMonitor, ReadingsThatChangeNothingAreNeitherShownNorWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("power-history.json");
    std::optional<double> watts;
    // The reader holds a reference to watts, which is declared before the monitor and so outlives
    // it. take() returns after sampling has ended, so a new value is set between two readings and
    // not during one.
    EnergyMonitor monitor(file, true, [&watts] { return reading(watts, Source::mains, Cadence::periodic); });
    int changes = 0;
    QObject::connect(&monitor, &EnergyMonitor::readingChanged, [&changes] { ++changes; });
    const auto take = [&](int second) {
        monitor.refresh(energyAt(12, 0, 0).addSecs(second));
        EXPECT_TRUE(qv::test::waitUntil([&] { return !monitor.isSampling(); }));
    };
    take(0);
    EXPECT_EQ(changes, 1);
    // With the file gone, any later write would bring it back, which makes an unwanted save
    // visible.
    QFile::remove(file);
    take(10);
    take(20);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(QFile::exists(file));
    watts = 12;
    take(30);
    EXPECT_EQ(changes, 2);
    take(40);
    EXPECT_EQ(changes, 3); // a measured sample joins the hour's chart
    EXPECT_TRUE(QFile::exists(file));
}

TEST(EnergyMonitor, FileSurvivesRestartsAndBadFilesAreKept)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("power-history.json");
    double watts = 10;
    const auto reader = [&watts] { return reading(watts); };
    {
        EnergyMonitor monitor(file, true, reader);
        monitor.refresh(energyAt(12, 0, 0));
        ASSERT_TRUE(qv::test::waitUntil([&] { return !monitor.isSampling(); }));
        watts = 14;
        monitor.refresh(energyAt(12, 0, 0).addMSecs(500)); // within 0.85 s: nothing
        EXPECT_FALSE(monitor.isSampling());
        monitor.refresh(energyAt(12, 0, 2));
        ASSERT_TRUE(qv::test::waitUntil([&] { return !monitor.isSampling(); }));
        // The save at 12:00:00 had a single reading and so no energy. This later one is what gives
        // the restart below something to find.
        monitor.refresh(energyAt(12, 0, 12)); // saved again 9.85 s after the first save
        ASSERT_TRUE(qv::test::waitUntil([&] { return !monitor.isSampling(); }));
        EXPECT_GT(monitor.ledger().wattHours, 0);
    }
    EnergyMonitor again(file, true, reader);
    EXPECT_TRUE(again.ledger().hasEnergyMeasurements);
    // The 2 s from 10 to 14 W give 0.0067 Wh, just above the limit. The 10 s gap after them is too
    // long for live readings and adds nothing.
    EXPECT_GT(again.ledger().wattHours, 0.006);

    // A settings process reads but never writes.
    QFile::remove(file);
    // From here on this variable hides the helper function of the same name. The reader lambda was
    // written earlier and still calls the function.
    EnergyMonitor reading(file, false, reader);
    reading.refresh(energyAt(13, 0, 0));
    ASSERT_TRUE(qv::test::waitUntil([&] { return !reading.isSampling(); }));
    EXPECT_FALSE(QFile::exists(file));

    // An unknown source: an empty ledger, and the file is moved aside, not overwritten.
    QFile bad(file);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Everything but the source name is well formed, so this shows that one bad sample rejects the
    // whole file, including its 3 Wh.
    bad.write(R"({"wattHours":3,"hasEnergyMeasurements":true,"samples":[{"time":1,"watts":2,"source":"solar"}]})");
    bad.close();
    EnergyMonitor fresh(file, true, reader);
    EXPECT_EQ(fresh.ledger().wattHours, 0);
    // Loading alone leaves the bad file where it is. After the next reading there are two files:
    // the one moved aside and a new one under the usual name.
    EXPECT_TRUE(QFile::exists(file));
    fresh.refresh(energyAt(14, 0, 0));
    ASSERT_TRUE(qv::test::waitUntil([&] { return !fresh.isSampling(); }));
    const QStringList kept = QDir(dir.path()).entryList({"power-history*"}, QDir::Files);
    EXPECT_EQ(kept.size(), 2) << kept.join(',').toStdString();

    // Without "day" the ledger loads; without "samples" it does not.
    nlohmann::ordered_json noDay = {{"wattHours", 1.0}, {"hasEnergyMeasurements", false}, {"samples", nlohmann::ordered_json::array()}};
    EXPECT_TRUE(EnergyLedger::fromJson(noDay));
    noDay.erase("samples");
    EXPECT_FALSE(EnergyLedger::fromJson(noDay));
    EXPECT_FALSE(EnergyLedger::fromJson({{"wattHours", 1e308}, {"hasEnergyMeasurements", false}, {"samples", nlohmann::ordered_json::array()}}));
}

// Without a zone of its own the ledger's day is the local day of the clock's
// zone: it starts at that day's first instant, also where midnight is skipped.
TEST(EnergyLedger, DayFollowsTheLocalZone)
{
    test::ScopedZone zone("America/Havana");
    LocalCalendar::refreshZone();
    const auto utc = [](const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); };
    // Havana is at UTC-4 in summer and UTC-5 in winter. On 8 March the clock jumps from 00:00 to
    // 01:00, so the day begins at 05:00Z. On 1 November midnight comes twice, and the day begins
    // at the first one, 04:00Z, even for a reading taken after the second.
    struct Case {
        const char* at;
        const char* day;
    } cases[] = {
        {"2026-06-10T18:00:00Z", "2026-06-10T04:00:00Z"},
        {"2026-03-08T12:00:00Z", "2026-03-08T05:00:00Z"}, // begins at 01:00
        {"2026-11-01T05:30:00Z", "2026-11-01T04:00:00Z"}, // the second 00:30
    };
    for (const Case& c : cases) {
        EnergyLedger l;
        l.record(reading(10), utc(c.at), std::nullopt);
        ASSERT_TRUE(l.day) << c.at;
        EXPECT_EQ(*l.day, utc(c.day)) << c.at;
    }
    // A reading of the next local day starts a new day's energy.
    EnergyLedger l;
    // In Havana these are 23:59:59 and 00:00:01. Just the second after midnight goes to the new
    // day: 10 Ws.
    l.record(reading(10), utc("2026-06-11T03:59:59Z"), std::nullopt);
    l.record(reading(10), utc("2026-06-11T04:00:01Z"), std::nullopt);
    EXPECT_EQ(*l.day, utc("2026-06-11T04:00:00Z"));
    EXPECT_NEAR(l.wattHours, 10.0 / 3600.0, 1e-12);
}
