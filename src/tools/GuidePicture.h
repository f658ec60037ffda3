#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::GuidePicture {

// Draws one step of the first-run guide at scale 2 into a PNG of 1280 × 1260
// pixels, always in the dark chrome with the theme's accent (an unknown or
// empty id: the default theme). The stage time is QVN_GUIDE_T when set.
CaptureResult render(const QString& path, int step, const QString& themeID);

} // namespace qv::GuidePicture
