#pragma once

#include "look/GlassLook.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

class ThemeStore;

// The six app-wide glass looks a Shortcuts action chooses: the same looks,
// and the same table, as the appearance settings and a tile's own look.
using ShortcutLook = GlassLook;

namespace ShortcutLooks {
inline const QList<ShortcutLook>& all() { return GlassLooks::all(); }
inline QString rawValue(ShortcutLook look) { return GlassLooks::rawValue(look); }
inline std::optional<ShortcutLook> fromRaw(const QString& raw) { return GlassLooks::fromRaw(raw); }
// Sets style, then strength, then tint, each through the store's own setter
// (which stores its preference); "unchanged" cells leave that value alone.
inline void apply(ThemeStore& theme, ShortcutLook look) { GlassLooks::apply(theme, look); }
} // namespace ShortcutLooks

} // namespace qv
