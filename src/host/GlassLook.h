#pragma once

#include "look/GlassLook.h"
#include "model/WidgetInstance.h"

#include <optional>

namespace qv {

namespace GlassLooks {
// The look an instance's settings choose; none when absent or unknown.
std::optional<GlassLook> override(const WidgetSettings& settings);
} // namespace GlassLooks

} // namespace qv
