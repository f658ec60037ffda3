#pragma once

#include "model/WidgetInstance.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// A tile's own glass look, kept in its settings under "glass".
enum class GlassLook { frosted, solidDark, solidLight, clear, liquid, liquidDark };

namespace GlassLooks {
// Every look, in the order a settings view offers them.
const QList<GlassLook>& all();
QString rawValue(GlassLook look);
std::optional<GlassLook> fromRaw(const QString& raw);
inline bool isLiquid(GlassLook look) { return look == GlassLook::liquid || look == GlassLook::liquidDark; }
// The look an instance's settings choose; none when absent or unknown.
std::optional<GlassLook> override(const WidgetSettings& settings);
} // namespace GlassLooks

} // namespace qv
