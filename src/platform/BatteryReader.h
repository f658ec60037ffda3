#pragma once

#include "platform/BatterySnapshot.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace qv {

// The machine's own battery: UPower's cached state when it runs, else read
// afresh from the kernel's power-supply folder (its list of supplies kept
// for 10 s). Keeps no other state apart from a pinned snapshot.
namespace BatteryReader {

// When set, read() returns it without asking the system (capture modes).
extern std::optional<BatterySnapshot> pinned;

BatterySnapshot read();
// The first system battery under `root` (a power_supply folder); peripheral
// batteries are passed over.
BatterySnapshot readFrom(const QString& root);

// The snapshot of one power-source description: "Current Capacity",
// "Max Capacity", "Power Source State", "Is Charging", "Time to Empty",
// "Time to Full Charge". No description: no battery, plugged in.
BatterySnapshot fromDescription(const std::optional<QVariantMap>& description);

} // namespace BatteryReader

} // namespace qv
