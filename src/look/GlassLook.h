#pragma once

#include "look/GlassStyle.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

class ThemeStore;

// A tile's own glass look, kept in its settings under "glass".
enum class GlassLook { frosted, solidDark, solidLight, clear, liquid, liquidDark };

namespace GlassLooks {
// Every look, in the order a settings view offers them.
const QList<GlassLook>& all();
QString rawValue(GlassLook look);
std::optional<GlassLook> fromRaw(const QString& raw);
inline bool isLiquid(GlassLook look) { return look == GlassLook::liquid || look == GlassLook::liquidDark; }

// What choosing a look writes: the family always, strength and tint where
// the look names them (none: the stored value stays).
struct Glass {
    GlassStyle style = GlassStyle::frosted;
    std::optional<double> strength;
    std::optional<GlassTint> tint;
};
Glass glass(GlassLook look);
// Sets style, then strength, then tint through the store's own setters.
void apply(ThemeStore& theme, GlassLook look);
// The look in effect for stored glass settings; a strength that is no number
// counts as below solid.
GlassLook inEffect(GlassStyle style, double strength, GlassTint tint);
GlassLook inEffect(const ThemeStore& theme);
// The localised title ("Frosted", "Solid Dark", ...).
QString title(GlassLook look);
} // namespace GlassLooks

} // namespace qv
