#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "folder" kind: its colour and glyph.
WidgetBadge folderBadge();

} // namespace qv
