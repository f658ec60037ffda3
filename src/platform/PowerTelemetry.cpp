/*
 * Reads power figures from sysfs-style folders and converts them from micro-units. Each query
 * walks the entries in name order and answers from the first that fits, keeping nothing between
 * calls. A missing or unreadable file becomes an empty string in attribute() and then no value in
 * number().
 */
#include "PowerTelemetry.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace qv::platform::PowerTelemetry {

namespace {

QString attribute(const QDir& folder, const char* name)
{
    QFile f(folder.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(64)).trimmed();
}

std::optional<double> number(const QDir& folder, const char* name)
{
    bool ok = false;
    const double v = attribute(folder, name).toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QStringList entries(const QString& root)
{
    // Sorting by name makes the first match repeatable, though hwmon10 comes before hwmon2.
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

} // namespace

std::optional<double> meterWatts(const QString& hwmon)
{
    for (const QString& name : entries(hwmon)) {
        const QDir device(QDir(hwmon).filePath(name));
        if (attribute(device, "name") != QLatin1String("power_meter"))
            continue;
        std::optional<double> micro = number(device, "power1_average");
        // Tried only when the average cannot be read; an average of 0 is not replaced but passes
        // on to the next device.
        if (!micro)
            micro = number(device, "power1_input");
        if (micro && *micro > 0)
            return *micro / 1e6;
    }
    return std::nullopt;
}

std::optional<BatteryElectrics> battery(const QString& supplies)
{
    for (const QString& name : entries(supplies)) {
        const QDir supply(QDir(supplies).filePath(name));
        // A supply without a scope file gives an empty string here and so still counts as a system
        // battery.
        if (attribute(supply, "type") != QLatin1String("Battery") || attribute(supply, "scope") == QLatin1String("Device"))
            continue;
        BatteryElectrics e;
        e.discharging = attribute(supply, "status") == QLatin1String("Discharging");
        // A figure of 0 or less leaves powerWatts unset, while the battery itself is still
        // returned.
        if (const auto p = number(supply, "power_now"); p && *p > 0)
            e.powerWatts = *p / 1e6;
        if (const auto v = number(supply, "voltage_now"))
            e.voltageMillivolts = *v / 1000.0;
        if (const auto c = number(supply, "current_now"))
            e.currentMilliamps = std::abs(*c) / 1000.0;
        return e;
    }
    return std::nullopt;
}

std::optional<int> adapterWatts(const QString& supplies)
{
    for (const QString& name : entries(supplies)) {
        if (!name.startsWith(QLatin1String("ucsi-source-psy-")))
            continue;
        const QDir supply(QDir(supplies).filePath(name));
        // A source without a readable "online" counts as offline.
        if (number(supply, "online").value_or(0) != 1)
            continue;
        const auto volts = number(supply, "voltage_now");
        const auto amps = number(supply, "current_max");
        if (!volts || !amps || *volts <= 0 || *amps <= 0)
            continue;
        // 20000000 µV and 3250000 µA give 20 × 3.25 = 65 W.
        const double watts = (*volts / 1e6) * (*amps / 1e6);
        // The range keeps the rounding to int from overflowing; a source outside it is skipped for
        // the next.
        if (watts >= 1 && watts < 1e5)
            return int(std::lround(watts));
    }
    return std::nullopt;
}

} // namespace qv::platform::PowerTelemetry
