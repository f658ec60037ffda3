/*
 * Merges battery state, power meter, battery electrics and adapter rating into one reading. read
 * takes them through the functions of a System, where an empty function counts as no data;
 * standard supplies the machine's own. A plausible meter figure wins; without one, the draw is
 * worked out from the battery, and only while the machine runs on it.
 */
#include "EnergyReading.h"

#include "platform/BatteryReader.h"

#include <cmath>

namespace qv {

namespace {

// Only a figure a machine can draw counts.
std::optional<double> plausibleMeter(std::optional<double> watts)
{
    // Zero counts as no meter at all, which also makes the cadence periodic.
    if (!watts || !std::isfinite(*watts) || *watts <= 0 || *watts > 1000)
        return std::nullopt;
    return watts;
}

std::optional<double> batteryDraw(const std::optional<platform::PowerTelemetry::BatteryElectrics>& e)
{
    // Only a discharging battery tells what the machine draws.
    if (!e || !e->discharging)
        return std::nullopt;
    // An implausible power figure falls through to voltage times current instead of ending the
    // attempt.
    if (e->powerWatts && std::isfinite(*e->powerWatts) && *e->powerWatts > 0 && *e->powerWatts <= 1000)
        return e->powerWatts;
    if (!e->voltageMillivolts || !e->currentMilliamps)
        return std::nullopt;
    // The sign is turned because dischargeWatts takes discharge current as negative.
    return EnergyReading::dischargeWatts(*e->voltageMillivolts, -*e->currentMilliamps);
}

} // namespace

EnergyReading::System EnergyReading::System::standard()
{
    return {[] { return BatteryReader::read(); }, [] { return platform::PowerTelemetry::meterWatts(); },
            [] { return platform::PowerTelemetry::battery(); }, [] { return platform::PowerTelemetry::adapterWatts(); }};
}

std::optional<double> EnergyReading::dischargeWatts(double millivolts, double milliamps)
{
    if (!std::isfinite(millivolts) || millivolts < 1000 || millivolts > 30000)
        return std::nullopt;
    if (!std::isfinite(milliamps) || milliamps < -60000 || milliamps > 0)
        return std::nullopt;
    // Millivolts times milliamps are microwatts: 12000 mV and -1500 mA give 18 W.
    return millivolts * milliamps / -1e6;
}

EnergyReading EnergyReading::read(const System& system)
{
    const BatterySnapshot battery = system.battery ? system.battery() : BatterySnapshot{};
    const std::optional<double> meter = plausibleMeter(system.meter ? system.meter() : std::nullopt);
    EnergyReading r;
    // A machine without a battery counts as on mains, like one that is plugged in.
    if (battery.hasBattery && !battery.isPluggedIn) {
        r.source = Source::battery;
        // The electrics are queried only when the meter gave nothing.
        r.watts = meter ? meter : batteryDraw(system.electrics ? system.electrics() : std::nullopt);
        if (battery.timeToEmpty >= 1)
            r.batteryMinutes = battery.timeToEmpty;
    } else {
        r.source = Source::mains;
        if (const std::optional<int> adapter = system.adapter ? system.adapter() : std::nullopt; adapter && *adapter >= 1)
            r.adapterWatts = adapter;
        r.watts = meter;
    }
    // Follows the meter, not the source. EnergyMonitor takes its sampling interval from this, and
    // the ledger the longest gap it integrates.
    r.cadence = meter ? Cadence::live : Cadence::periodic;
    return r;
}

QString EnergyReading::sourceName(Source source)
{
    // These names go into the stored ledger. Changing one makes sourceFromName reject older
    // entries, and with them the whole file.
    return source == Source::battery ? QStringLiteral("battery") : QStringLiteral("mains");
}

std::optional<EnergyReading::Source> EnergyReading::sourceFromName(const QString& name)
{
    if (name == QLatin1String("battery"))
        return Source::battery;
    if (name == QLatin1String("mains"))
        return Source::mains;
    return std::nullopt;
}

} // namespace qv
