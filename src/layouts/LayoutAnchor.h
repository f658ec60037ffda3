#pragma once

#include <QString>
#include <optional>

namespace qv {

// The edge of a display's visible frame a widget is pinned to.
enum class LayoutAnchor { leading, center, trailing, top, bottom };

QString rawValue(LayoutAnchor anchor);
// Exactly one of the five texts; anything else gives none.
std::optional<LayoutAnchor> layoutAnchorFromRaw(const QString& raw);

} // namespace qv
