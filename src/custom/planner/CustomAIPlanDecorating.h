#pragma once

#include "CustomAIPlanLines.h"
#include "CustomAIPlanReading.h"

namespace qv::CustomAIPlan {

// The line with the piece's display fields applied ("show"/"as", "max",
// "warnabove", "warnbelow", "color"), and a look its shape cannot show taken back.
Line decorated(const Line& line, const Piece& piece);

} // namespace qv::CustomAIPlan
