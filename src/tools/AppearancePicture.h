#pragma once

#include "tools/CaptureResult.h"

#include <QString>
#include <optional>

namespace qv::AppearancePicture {

// Draws the Look page (the appearance settings) at scale 2 into a PNG, 920
// pixels wide and as high as the page, over capture stores: `themeID` (none:
// the default theme) and, when given, the glass strength; the glass family
// follows QVN_GLASS. Nothing reaches the user's files.
CaptureResult render(const QString& path, const std::optional<QString>& themeID, std::optional<double> strength,
                     bool dark);

} // namespace qv::AppearancePicture
