#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::LockPanePicture {

// Draws the Lock Screen section 640 points wide at scale 2 into a PNG: the
// capture stores' starter arrangement with a clock, a weather and a battery
// added, everything placed by the lock-screen arrangement on a 1440×900
// screen. `page` names the page ("arrange", "privacy", "options"; anything
// else arrange). Nothing reaches the user's grid or preferences.
CaptureResult render(const QString& path, bool dark, const QString& page);

} // namespace qv::LockPanePicture
