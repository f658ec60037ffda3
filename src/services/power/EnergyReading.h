#pragma once

#include "platform/BatterySnapshot.h"
#include "platform/PowerTelemetry.h"

#include <QString>
#include <functional>
#include <optional>

namespace qv {

// The power this machine draws now, where it comes from, the charger's
// rating and the battery time left. A desktop on mains without a power
// meter has no figure: never an estimate.
struct EnergyReading {
    enum class Source { battery, mains };
    // Live: a power meter answers quickly; periodic: the battery's figures.
    enum class Cadence { live, periodic };

    std::optional<double> watts; // never negative
    Source source = Source::mains;
    std::optional<int> adapterWatts;   // on mains only
    std::optional<int> batteryMinutes; // on battery only, from 1 up
    Cadence cadence = Cadence::periodic;

    struct System {
        std::function<BatterySnapshot()> battery;
        std::function<std::optional<double>()> meter;
        std::function<std::optional<platform::PowerTelemetry::BatteryElectrics>()> electrics;
        std::function<std::optional<int>()> adapter;
        static System standard();
    };
    // Blocks on /sys reads: called off the main thread.
    static EnergyReading read(const System& system = System::standard());
    // Millivolts and milliamps (negative while discharging) to watts.
    static std::optional<double> dischargeWatts(double millivolts, double milliamps);

    static QString sourceName(Source source);
    static std::optional<Source> sourceFromName(const QString& name);
};

} // namespace qv
