/*
 * Checks the path of sensor values from hwmon files through grouping and comparison to the reader
 * and the store that publishes them. The first tests write a small sysfs tree into a temporary
 * folder, read it with HwmonSensors and turn the raw values into a SensorSnapshot. The reader and
 * store tests replace the files with FakeHardware, whose reads finish when the test says so and
 * whose clock moves by hand. Together they fix which values are rejected, how long a read is
 * reused and which changes count as visible.
 */
#include "platform/HwmonSensors.h"
#include "services/sensors/SensorProbe.h"
#include "services/sensors/SensorReader.h"
#include "services/sensors/SensorStore.h"
#include "services/sensors/SensorSnapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using SensorKind = SensorReading::Kind;

namespace {

// A sysfs stand-in: files written under a temporary folder.
struct SysfsFixture {
    // Deletes the whole tree when the fixture goes out of scope.
    QTemporaryDir dir;
    void write(const QString& relative, const QByteArray& text)
    {
        const QString path = dir.path() + u'/' + relative;
        // Creates the missing parent folders, so a test can name a file at any depth without
        // preparing it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString root() const { return dir.path(); }
};

// The tree the report mode is checked against.
void writeMachine(SysfsFixture& f)
{
    // Chip temperatures are in thousandths of a degree, so these are 45, 52.5 and 200 °C. The last
    // is out of range: it does not become the hottest, yet it counts as a source.
    f.write("class/hwmon/hwmon0/name", "k10temp\n");
    f.write("class/hwmon/hwmon0/temp1_input", "45000\n");
    f.write("class/hwmon/hwmon0/temp2_input", "52500\n");
    f.write("class/hwmon/hwmon0/temp3_input", "200000\n");
    f.write("class/hwmon/hwmon0/temp1_label", "Tctl\n");
    f.write("class/hwmon/hwmon1/name", "nvme\n");
    f.write("class/hwmon/hwmon1/temp1_input", "41000\n");
    f.write("class/hwmon/hwmon1/temp2_input", "41474\n");
    f.write("class/hwmon/hwmon2/name", "thinkpad\n");
    f.write("class/hwmon/hwmon2/temp1_input", "99000\n"); // a chip that is not read
    // The same chip's fan is read all the same; the choice of chips by name concerns temperatures.
    f.write("class/hwmon/hwmon2/fan1_input", "1200\n");
    // Battery temperatures are in tenths of a degree: 300 is 30 °C and 310 is 31 °C.
    f.write("class/power_supply/BAT0/temp", "300\n");
    f.write("class/power_supply/BAT1/temp", "310\n");
}

// Reads the tree once and builds the snapshot by hand, without a SensorReader, so neither reuse
// nor a clock is involved.
SensorSnapshot readFrom(const QString& root)
{
    platform::HwmonSensors sensors(root);
    const auto raw = sensors.read();
    SensorSnapshot s;
    QList<SensorSnapshot::Raw> values;
    using G = platform::HwmonSensors::Group;
    for (const auto& t : raw.temperatures)
        values.push_back({t.group == G::soc ? SensorKind::soc : t.group == G::battery ? SensorKind::battery : SensorKind::storage, t.celsius});
    s.setTemperatures(values);
    // The two fan lists are filled together and stay parallel: entry i of both describes the same
    // fan.
    for (const auto& fan : raw.fans) {
        s.fanReadings.push_back({fan.id, fan.rpm, fan.maximum});
        s.fans.push_back(fan.rpm);
    }
    // Follows the fan inputs found, not the values read, so a machine with unreadable fans still
    // counts as having some.
    s.hasFans = s.fanHardwareKnown = raw.fanInputsFound;
    s.sampledAt = QDateTime::currentDateTimeUtc();
    return s;
}

// Sets the hottest value itself, as setTemperatures is not used here.
SensorSnapshot withSoc(double c)
{
    SensorSnapshot s;
    s.sampledAt = QDateTime::currentDateTimeUtc();
    s.temperatures = {{SensorKind::soc, c, 1}};
    s.hottestCelsius = c;
    return s;
}

// Reads handed out on demand, on a clock the test moves.
struct FakeHardware {
    // Seconds on the monotonic clock; the reader and the store both take their time from it
    // through clock.
    double now = 100;
    int reads = 0;
    QList<std::function<void()>> pending;
    SensorSnapshot next = withSoc(40);

    SensorReader::Clock clock()
    {
        // Captures this object, so it must outlive the readers and stores made with it.
        return [this] { return now; };
    }
    std::unique_ptr<SensorReader> reader(bool deferred)
    {
        // The three arguments are the read itself, the clock and the function that decides when a
        // read runs. With `deferred` false, the work and its callback run before the reader's call
        // returns.
        return std::make_unique<SensorReader>(
            [this] {
                ++reads;
                return next;
            },
            clock(),
            [this, deferred](QObject*, std::function<SensorSnapshot()> work, std::function<void(SensorSnapshot)> done) {
                if (!deferred) {
                    done(work());
                    return;
                }
                // Neither the work nor the callback runs yet, so `reads` rises in finishReads and
                // a queued read shows up in `pending` alone.
                pending.push_back([work, done] { done(work()); });
            });
    }
    void finishReads()
    {
        // Empties the queue first, so a read queued by one of the callbacks waits for the next
        // finishReads and does not change the list being walked.
        for (const auto& f : std::exchange(pending, {}))
            f();
    }
};

} // namespace

TEST(SensorReadings, GroupsKeepTheHottestChipAndAverageTheRestCountingRejectedValues)
{
    SensorSnapshot s;
    // Soc keeps the highest of 45 and 52.5 and counts 3 sources including the rejected 200;
    // battery averages 30 and 31 to 30.5. Storage gets 0, 150 and -5, all rejected, and so has no
    // entry.
    s.setTemperatures({{SensorKind::soc, 45}, {SensorKind::battery, 30}, {SensorKind::soc, 52.5}, {SensorKind::soc, 200}, {SensorKind::battery, 31},
                       {SensorKind::storage, 0}, {SensorKind::storage, 150}, {SensorKind::storage, -5}});
    ASSERT_EQ(s.temperatures.size(), 2); // storage: every value rejected
    EXPECT_EQ(s.temperatures[0], (SensorReading{SensorKind::soc, 52.5, 3}));
    EXPECT_EQ(s.temperatures[1], (SensorReading{SensorKind::battery, 30.5, 2}));
    EXPECT_EQ(s.hottestCelsius, 52.5);
    // Not-a-number is rejected too, and the second call replaces the earlier result, including the
    // hottest value.
    s.setTemperatures({{SensorKind::soc, std::nan("")}});
    EXPECT_TRUE(s.temperatures.isEmpty());
    EXPECT_FALSE(s.hottestCelsius);
}

TEST(SensorReadings, ShowsSameComparesWhatATileWouldShow)
{
    const SensorSnapshot base = withSoc(40.04);
    // Copies the base and applies one edit, so each case differs from it in the way its text says.
    auto changed = [&](auto edit) {
        SensorSnapshot s = base;
        edit(s);
        return s;
    };
    // In eighths, 40.04 is 320.32 and 40.06 is 320.48, both rounding to 320, while 40.1 is 320.8
    // and rounds to 321. That is why a step of 0.06 shows and one of 0.02 does not.
    const struct {
        const char* what;
        SensorSnapshot other;
        bool same;
    } cases[] = {
        {"40.06 rounds alike in °C, °F and eighths", changed([](auto& s) { s.temperatures[0].celsius = 40.06; s.hottestCelsius = 40.06; }), true},
        {"only the time differs", changed([](auto& s) { s.sampledAt = s.sampledAt.addSecs(60); }), true},
        {"40.1 is another eighth", changed([](auto& s) { s.temperatures[0].celsius = 40.1; }), false},
        {"another source count", changed([](auto& s) { s.temperatures[0].sources = 2; }), false},
        {"one more reading", changed([](auto& s) { s.temperatures.push_back({SensorKind::storage, 30, 1}); }), false},
        {"never sampled", changed([](auto& s) { s.sampledAt = {}; }), false},
        {"fan known", changed([](auto& s) { s.fanHardwareKnown = true; }), false},
        {"hottest gone", changed([](auto& s) { s.hottestCelsius.reset(); }), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base.showsSame(c.other), c.same) << c.what;

    SensorSnapshot fans = base;
    // Fans compare by whole rpm: 1200.4 rounds to 1200, 1200.6 to 1201 and 1199.6 back to 1200.
    // Both fan lists are changed together each time, as a real reading would do.
    fans.fans = {1200.4};
    fans.fanReadings = {{0, 1200.4, 5000}};
    SensorSnapshot faster = fans;
    faster.fans = {1200.6};
    faster.fanReadings[0].rpm = 1200.6;
    EXPECT_FALSE(fans.showsSame(faster));
    faster.fans = {1199.6};
    faster.fanReadings[0].rpm = 1199.6;
    EXPECT_TRUE(fans.showsSame(faster));
    faster.fanReadings[0].maximum.reset();
    EXPECT_FALSE(fans.showsSame(faster));
    EXPECT_TRUE(SensorSnapshot().showsSame(SensorSnapshot()));
}

TEST(SensorReadings, HwmonFixtureGivesTheReportLines)
{
    SysfsFixture f;
    writeMachine(f);
    const auto report = SensorProbe::report(readFrom(f.root()));
    // Storage is the average of 41 and 41.474, that is 41.237, shown as 41.24. The 99 °C of the
    // chip that is not read appears in no line.
    EXPECT_EQ(report.text, QStringLiteral("soc       52.50 \u00B0C (3 sensors)\n"
                                          "battery   30.50 \u00B0C (2 sensors)\n"
                                          "storage   41.24 \u00B0C (2 sensors)\n"
                                          "fans:     1200 rpm"));
    EXPECT_TRUE(report.foundAnything);

    SysfsFixture empty;
    const auto none = SensorProbe::report(readFrom(empty.root()));
    EXPECT_EQ(none.text, QStringLiteral("fans:     none reported (no fan inputs)"));
    EXPECT_FALSE(none.foundAnything);
}

TEST(SensorReadings, BadFilesAreAbsentNeverZero)
{
    SysfsFixture f;
    f.write("class/hwmon/hwmon0/name", "coretemp");
    // None of these is a whole number that fits, so the six files give no value and, unlike the
    // out-of-range ones below, are not counted as sources.
    const char* garbage[] = {"abc", "", "1e9", "12.5", " ", "99999999999999999999"};
    int i = 1;
    for (const char* g : garbage)
        f.write(QStringLiteral("class/hwmon/hwmon0/temp%1_input").arg(i++), g);
    f.write("class/hwmon/hwmon0/temp20_input", "-5000"); // read, rejected, counted
    f.write("class/hwmon/hwmon0/temp21_input", "150000");
    // The one usable value: with the rejected -5 and 150 it makes a soc reading of 61 °C from 3
    // sources.
    f.write("class/hwmon/hwmon0/temp22_input", "61000");
    QDir().mkpath(f.root() + "/class/hwmon/hwmon0/temp23_input"); // a folder named like a file
    f.write("class/hwmon/hwmon1/name", QByteArray("<b>nvme</b>") + QByteArray(300, 'x'));
    f.write("class/hwmon/hwmon1/temp1_input", "40000");
    // The first two fans give no reading, one unreadable and one out of range, but they still use
    // up ids 0 and 1. So fan3 has id 2, fan4 id 3 and fan5 id 4.
    f.write("class/hwmon/hwmon1/fan1_input", "abc");
    f.write("class/hwmon/hwmon1/fan2_input", "31000");
    f.write("class/hwmon/hwmon1/fan3_input", "2000");
    // A maximum of 0 or one out of range is dropped, and the fan's speed is kept without it.
    f.write("class/hwmon/hwmon1/fan3_max", "0");
    f.write("class/hwmon/hwmon1/fan4_input", "2500");
    f.write("class/hwmon/hwmon1/fan4_max", "31000");
    f.write("class/hwmon/hwmon1/fan5_input", "2500");
    f.write("class/hwmon/hwmon1/fan5_max", "5000");
    const SensorSnapshot s = readFrom(f.root());
    ASSERT_EQ(s.temperatures.size(), 1); // the marked-up name is no storage chip
    EXPECT_EQ(s.temperatures[0], (SensorReading{SensorKind::soc, 61, 3}));
    EXPECT_EQ(s.fanReadings, (QList<FanReading>{{2, 2000, std::nullopt}, {3, 2500, std::nullopt}, {4, 2500, 5000}}));
    EXPECT_TRUE(s.fanHardwareKnown);

    // A file that goes away after discovery is skipped, and comes back when it does.
    platform::HwmonSensors sensors(f.root());
    // Three, because the raw read still contains -5 and 150; the range check comes later, in
    // setTemperatures.
    EXPECT_EQ(sensors.read().temperatures.size(), 3);
    QFile::remove(f.root() + "/class/hwmon/hwmon0/temp22_input");
    EXPECT_EQ(sensors.read().temperatures.size(), 2);
}

TEST(SensorReadings, RootsThatAreNoTreeGiveNothing)
{
    QTemporaryDir dir;
    QFile file(dir.path() + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QDir().mkpath(dir.path() + "/loop/class");
    // The hwmon folder is a link to its own parent, so a walk that followed it without limit would
    // not end.
    ASSERT_TRUE(QFile::link(dir.path() + "/loop/class", dir.path() + "/loop/class/hwmon"));
    for (const QString& root : {dir.path() + "/missing", dir.path() + "/plain", dir.path() + "/loop"}) {
        const auto r = platform::HwmonSensors(root).read();
        EXPECT_TRUE(r.temperatures.isEmpty()) << qPrintable(root);
        EXPECT_TRUE(r.fans.isEmpty());
        EXPECT_FALSE(r.fanInputsFound);
    }
}

TEST(SensorReadings, TwentyFansAreReadNineAChip)
{
    SysfsFixture f;
    for (int chip = 0; chip < 2; ++chip) {
        f.write(QStringLiteral("class/hwmon/hwmon%1/name").arg(chip), "it87");
        // Ten fans on each of two chips, of which the first nine per chip are kept, giving 18.
        // Entry 8 is the first chip's fan 9 at 1009 rpm, and entry 9 the second chip's fan 1 at
        // 1001; the ids run on across chips.
        for (int n = 1; n <= 10; ++n)
            f.write(QStringLiteral("class/hwmon/hwmon%1/fan%2_input").arg(chip).arg(n), QByteArray::number(1000 + n));
    }
    const SensorSnapshot s = readFrom(f.root());
    ASSERT_EQ(s.fanReadings.size(), 18);
    EXPECT_EQ(s.fanReadings[8].rpm, 1009);
    EXPECT_EQ(s.fanReadings[9].id, 9);
    EXPECT_EQ(s.fanReadings[9].rpm, 1001);
}

TEST(SensorReader, ReusesAReadForThreeSecondsOfTheMonotonicClock)
{
    FakeHardware hw;
    auto reader = hw.reader(false);
    SensorSnapshot got;
    // The reader is not deferred, so `got` is filled by the time the call returns.
    auto ask = [&] { reader->snapshot([&](const SensorSnapshot& s) { got = s; }); };
    ask();
    EXPECT_EQ(hw.reads, 1);
    EXPECT_DOUBLE_EQ(got.sampledTick, 100);
    // 2.9 s after the read at 100 it is reused; at exactly 3.0 s it is too old.
    hw.now = 102.9;
    ask();
    EXPECT_EQ(hw.reads, 1);
    hw.now = 103.0;
    ask();
    EXPECT_EQ(hw.reads, 2);
    // A wall clock set back moves no monotonic clock: the next read comes on time.
    hw.now = 106.0;
    ask();
    EXPECT_EQ(hw.reads, 3);
}

TEST(SensorReader, CallersDuringAReadShareItAndAnEmptyReadKeepsTheTemperatures)
{
    FakeHardware hw;
    auto reader = hw.reader(true);
    int answers = 0;
    for (int i = 0; i < 100; ++i)
        reader->snapshot([&](const SensorSnapshot& s) {
            // Counts callers, not reads: one hundred callers must all be answered from the single
            // queued read.
            ++answers;
            EXPECT_EQ(s.temperatures.size(), 1);
        });
    EXPECT_EQ(hw.pending.size(), 1);
    hw.finishReads();
    EXPECT_EQ(answers, 100);
    EXPECT_EQ(hw.reads, 1);

    // Past the three seconds, so the next call reads again and does not get the reused snapshot.
    hw.now += 5;
    // A read with no temperatures but with the fan flag set. The result mixes both: temperatures
    // and hottest value from the last good read, fan state from the new one.
    hw.next = SensorSnapshot();
    hw.next.fanHardwareKnown = true;
    SensorSnapshot got;
    reader->snapshot([&](const SensorSnapshot& s) { got = s; });
    hw.finishReads();
    EXPECT_EQ(got.temperatures, withSoc(40).temperatures);
    EXPECT_EQ(got.hottestCelsius, 40);
    EXPECT_TRUE(got.fanHardwareKnown);
}

TEST(SensorStore, SamplesOncePerThreeSecondsAndPublishesOnlyVisibleChanges)
{
    FakeHardware hw;
    // Deferred, so the test can look at the store while a read is still under way.
    auto reader = hw.reader(true);
    SensorStore store(reader.get(), hw.clock());
    int published = 0;
    QObject::connect(&store, &SensorStore::snapshotChanged, [&] { ++published; });

    store.refresh();
    store.refresh(); // joins the read under way
    EXPECT_TRUE(store.isSampling());
    EXPECT_EQ(hw.pending.size(), 1);
    hw.finishReads();
    EXPECT_EQ(published, 1);
    EXPECT_FALSE(store.isSampling());
    EXPECT_DOUBLE_EQ(store.lastSampledAt(), 100);

    // Not yet three seconds after the sample at 100, so no read is even queued.
    hw.now = 102.9;
    store.refresh();
    EXPECT_TRUE(hw.pending.isEmpty());
    hw.now = 103.0;
    // Differs from 40 by less than a tile shows. The store moves its sample time to 103 but keeps
    // the old snapshot and emits nothing, so the value stays 40.
    hw.next = withSoc(40.04); // looks the same
    store.refresh();
    hw.finishReads();
    EXPECT_EQ(published, 1);
    EXPECT_DOUBLE_EQ(store.lastSampledAt(), 103);
    EXPECT_DOUBLE_EQ(store.snapshot().temperatures[0].celsius, 40);

    // 3.5 s after the last sample; the time counts from 103 though that sample published nothing.
    hw.now = 106.5;
    hw.next = withSoc(41);
    store.refresh();
    hw.finishReads();
    EXPECT_EQ(published, 2);
    EXPECT_DOUBLE_EQ(store.snapshot().temperatures[0].celsius, 41);
}

TEST(SensorStore, AnEmptyMachinePublishesOnceThenStaysQuiet)
{
    FakeHardware hw;
    // Has neither values nor a sample time, so the time that sampled() reports below is set on the
    // way into the store.
    hw.next = SensorSnapshot();
    auto reader = hw.reader(false);
    SensorStore store(reader.get(), hw.clock());
    int published = 0;
    QObject::connect(&store, &SensorStore::snapshotChanged, [&] { ++published; });
    store.refresh();
    // Going from never sampled to sampled is itself a visible change, which lets a view tell
    // "nothing found" from "not looked yet". The second read finds the same emptiness and is not
    // published.
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(store.snapshot().sampled());
    hw.now += 10;
    store.refresh();
    EXPECT_EQ(hw.reads, 2);
    EXPECT_EQ(published, 1);
}
