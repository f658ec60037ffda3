#pragma once

#include "tools/CaptureResult.h"

#include <QString>
#include <optional>

namespace qv::GlassIntroPicture {

// Draws the glass looks introduction (720 points wide, its own height) at
// scale 2 into a PNG, with capture stores: the user's files stay untouched.
CaptureResult render(const QString& path, const std::optional<QString>& themeID);

} // namespace qv::GlassIntroPicture
