#pragma once

#include "ThemeColor.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace qv {

// The colour one widget may take instead of its theme's accent; kept in the
// instance's settings under "tint" as the raw value.
enum class WidgetTint { theme, red, orange, yellow, green, mint, teal, blue, indigo, purple, pink, graphite };

namespace WidgetTints {
const QList<WidgetTint>& all();
QString rawValue(WidgetTint tint);
// Exact, case-sensitive match of a raw value.
std::optional<WidgetTint> fromRaw(const QString& raw);
// The tint a stored text stands for: `theme` for none or an unknown text.
WidgetTint resolve(const std::optional<QString>& raw);
// The same, read from an instance's settings map ("tint"; non-text values count as none).
WidgetTint resolve(const QVariantMap& settings);
QString title(WidgetTint tint);
// The English title, which title() falls back to.
QString englishTitle(WidgetTint tint);
// None for `theme`, else the tint's opaque colour.
std::optional<ThemeColor> color(WidgetTint tint);
} // namespace WidgetTints

} // namespace qv
