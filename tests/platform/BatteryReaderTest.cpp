/*
 * Checks how battery state is derived from two kinds of input: a map of named values, and a folder
 * laid out like Linux's power_supply with one text file per attribute. Both derivations run from
 * tables of cases, each pairing an input with the whole snapshot expected, so a wrong field fails
 * the case even if the percentage is right. The last test covers the static override that replaces
 * a real reading.
 */
#include "platform/BatteryReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Builds an expected snapshot with a battery present. -1 stands for an unknown time, and also for
// an unknown percentage in the cases below.
BatterySnapshot snapshot(int percent, bool charging, bool plugged, int empty = -1, int full = -1)
{
    return {percent, charging, plugged, true, empty, full};
}

// GoogleTest looks for PrintTo in the namespace of the printed type, so the using declaration in
// qv below is what makes failures show these fields.
void PrintTo(const BatterySnapshot& s, std::ostream* os)
{
    *os << s.percent << "% charging=" << s.isCharging << " plugged=" << s.isPluggedIn << " battery=" << s.hasBattery
        << " empty=" << s.timeToEmpty << " full=" << s.timeToFull;
}

// A power_supply folder of supplies given as name → {attribute → value}.
struct Sysfs {
    QTemporaryDir root;
    // Each value gets a trailing newline, as in the kernel's own attribute files, so the reader
    // has to cope with it.
    void supply(const QString& name, const QList<std::pair<QString, QByteArray>>& attributes)
    {
        QDir().mkpath(root.filePath(name));
        for (const auto& [key, value] : attributes) {
            QFile f(root.filePath(name + "/" + key));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(value + "\n");
        }
    }
};

} // namespace

namespace qv {
using ::PrintTo;
}

TEST(BatteryReader, DerivesTheSnapshotFromADescription)
{
    // The percentage is current over maximum, rounded: 1 of 8 is 12.5 and gives 13, 2 of 3 gives
    // 67. With the maximum missing or 0 the current value is taken as the percentage itself, while
    // a maximum that is no number gives -1. Charging and plugged in are read separately, so one
    // can be true without the other.
    const struct {
        std::optional<QVariantMap> description;
        BatterySnapshot expected;
    } cases[] = {
        {std::nullopt, BatterySnapshot{}},
        {QVariantMap{{"Current Capacity", 80}}, snapshot(80, false, false)},
        {QVariantMap{{"Current Capacity", 1}, {"Max Capacity", 8}}, snapshot(13, false, false)},
        {QVariantMap{{"Current Capacity", 2}, {"Max Capacity", 3}}, snapshot(67, false, false)},
        {QVariantMap{{"Current Capacity", 42}, {"Max Capacity", 0}}, snapshot(42, false, false)},
        {QVariantMap{{"Current Capacity", "80"}, {"Max Capacity", "x"}}, snapshot(-1, false, false)},
        {QVariantMap{{"Current Capacity", 50}, {"Power Source State", "Battery Power"}, {"Is Charging", true}},
         snapshot(50, true, false)},
        {QVariantMap{{"Current Capacity", 50}, {"Power Source State", "AC Power"}, {"Time to Empty", -1},
                     {"Time to Full Charge", 48}},
         snapshot(50, false, true, -1, 48)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatteryReader::fromDescription(c.description), c.expected);
}

TEST(BatteryReader, ReadsTheFirstSystemBatteryOfThePowerSupplyFolder)
{
    // Times in the files are seconds and come out as minutes: 7200 gives 120. A capacity is held
    // to 0 to 100, so 150 gives 100 and -5 gives 0. Without a mains supply, any status here but
    // "Discharging", even a missing one, counts as plugged in.
    const struct {
        const char* what;
        QList<std::pair<QString, QList<std::pair<QString, QByteArray>>>> supplies;
        BatterySnapshot expected;
    } cases[] = {
        {"none", {}, BatterySnapshot{}},
        {"mains only", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, BatterySnapshot{}},
        {"discharging",
         {{"AC", {{"type", "Mains"}, {"online", "0"}}},
          {"BAT0", {{"type", "Battery"}, {"capacity", "57"}, {"status", "Discharging"}, {"time_to_empty_now", "7200"}}}},
         snapshot(57, false, false, 120)},
        {"charging, no mains supply",
         {{"BAT0", {{"type", "Battery"}, {"capacity", "150"}, {"status", "Charging"}}}},
         snapshot(100, true, true)},
        {"a mouse battery is no system battery",
         {{"BAT0", {{"type", "Battery"}, {"capacity", "-5"}, {"status", "Not charging"}}},
          {"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "90"}}}},
         snapshot(0, false, true)},
        {"unreadable capacity, counters instead",
         {{"BAT1", {{"type", "Battery"}, {"capacity", "abc"}, {"energy_now", "1"}, {"energy_full", "8"},
                    {"status", "Discharging"}}}},
         snapshot(13, false, false)},
        {"nothing readable", {{"BAT1", {{"type", "Battery"}, {"capacity", "abc"}}}}, snapshot(-1, false, true)},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the supplies of one from showing up in the next.
        Sysfs fs;
        for (const auto& [name, attributes] : c.supplies)
            fs.supply(name, attributes);
        EXPECT_EQ(BatteryReader::readFrom(fs.root.path()), c.expected) << c.what;
    }
}

TEST(BatteryReader, APinnedSnapshotIsReturnedAsItIs)
{
    const BatterySnapshot pinned = snapshot(62, true, true, -1, 48);
    BatteryReader::pinned = pinned;
    EXPECT_EQ(BatteryReader::read(), pinned);
    // The pinned value is static and outlives this test; left set, it would answer later reads in
    // the same process.
    BatteryReader::pinned.reset();
}
