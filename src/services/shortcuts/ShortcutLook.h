#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv {

class ThemeStore;

// The six app-wide glass looks a Shortcuts action or the appearance settings
// choose; each sets the theme store's glass style, strength and tint.
enum class ShortcutLook { frosted, solidDark, solidLight, clear, liquid, liquidDark };

namespace ShortcutLooks {
const QList<ShortcutLook>& all();
QString rawValue(ShortcutLook look);
std::optional<ShortcutLook> fromRaw(const QString& raw);
// Sets style, then strength, then tint, each through the store's own setter
// (which stores its preference); "unchanged" cells leave that value alone.
void apply(ThemeStore& theme, ShortcutLook look);
} // namespace ShortcutLooks

} // namespace qv
