#pragma once

#include <QString>
#include <optional>

namespace qv::platform {

// The power figures the kernel publishes under /sys: a whole-machine power
// meter (hwmon "power_meter"), the system battery's electrics and a USB-C
// charger's rating. Folders are arguments so tests can hand their own.
namespace PowerTelemetry {

// power1_average, else power1_input, of an hwmon named "power_meter", in
// watts (the files hold µW). None without one or with a figure of 0 or less.
std::optional<double> meterWatts(const QString& hwmon = QStringLiteral("/sys/class/hwmon"));

struct BatteryElectrics {
    bool discharging = false;                   // from "status", never from a sign
    std::optional<double> powerWatts;           // power_now
    std::optional<double> voltageMillivolts;    // voltage_now
    std::optional<double> currentMilliamps;     // current_now, as a magnitude
};
// The first system battery (scope not "Device"); none without one.
std::optional<BatteryElectrics> battery(const QString& supplies = QStringLiteral("/sys/class/power_supply"));

// An online USB-C source (ucsi-source-psy-*): voltage_now × current_max, in
// whole watts; none without one.
std::optional<int> adapterWatts(const QString& supplies = QStringLiteral("/sys/class/power_supply"));

} // namespace PowerTelemetry

} // namespace qv::platform
