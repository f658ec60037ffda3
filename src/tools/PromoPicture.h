#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::PromoPicture {

// Draws the Brimlet sheet (or the Halyard sheet) at scale 2, 1280 pixels
// wide, with the default theme's accent; marks nothing as seen.
CaptureResult render(const QString& path, bool halyard);

} // namespace qv::PromoPicture
