#pragma once

namespace qv {

// The state of the machine's own battery at one moment.
struct BatterySnapshot {
    int percent = -1; // -1: no reading
    bool isCharging = false;
    bool isPluggedIn = true;
    bool hasBattery = false;
    int timeToEmpty = -1; // minutes; -1: no estimate
    int timeToFull = -1;  // minutes; -1: no estimate

    friend bool operator==(const BatterySnapshot&, const BatterySnapshot&) = default;
};

} // namespace qv
