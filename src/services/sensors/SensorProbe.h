#pragma once

#include "services/sensors/SensorSnapshot.h"

namespace qv::SensorProbe {

// The "--sensors" report of one snapshot: a line per temperature, then the
// fans. `foundAnything` when there was a temperature.
struct Report {
    QString text;
    bool foundAnything = false;
};
Report report(const SensorSnapshot& snapshot);

} // namespace qv::SensorProbe
