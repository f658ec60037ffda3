#pragma once

#include "services/sensoruse/SensorUse.h"

#include <QString>

namespace qv::SensorUseProbe {

// The four lines of "--probe-sensors": the cameras with whether each runs,
// whether an input runs, the applications recording, and the applications
// holding a camera open. "none" where a list is empty.
QString report(const SensorUseReading& reading);

} // namespace qv::SensorUseProbe
