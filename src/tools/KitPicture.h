#pragma once

#include "tools/CaptureResult.h"

#include <QString>

namespace qv::KitPicture {

// Draws the settings kit's preview page at scale 2 into a PNG: 920 pixels
// wide and as high as the page, in the dark or light window chrome.
CaptureResult render(const QString& path, bool dark);

} // namespace qv::KitPicture
