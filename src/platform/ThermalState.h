#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv::platform {

// Whether the machine runs warm: a thermal zone whose temperature reaches one
// of its trip points of type "passive", "hot" or "critical", else an hwmon
// sensor at or past its "max" or "crit" mark. Read afresh at each call from
// the kernel's tree (Sysfs::root()); unreadable, empty, huge or non-numeric
// files count as no reading.
namespace ThermalState {

bool isWarm();
// The same under `sysRoot` (a folder holding "class/thermal" and "class/hwmon").
bool isWarmUnder(const QString& sysRoot);
// A kernel temperature in millidegrees: a short decimal integer, else none.
std::optional<qint64> millidegrees(const QByteArray& text);

} // namespace ThermalState
} // namespace qv::platform
