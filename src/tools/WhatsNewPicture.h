#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::WhatsNewPicture {

// Draws the What's New window at a page (clamped to its pages) at scale 2:
// 1280 pixels wide. The pages and the badge follow this process's What's New
// state ("--update-preview"); nothing is stored and no button acts.
CaptureResult render(const QString& path, qint64 page);

} // namespace qv::WhatsNewPicture
