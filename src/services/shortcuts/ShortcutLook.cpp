/*
 * Maps six looks to their raw names and glass settings through one constant table. Listing, name
 * lookup and applying all read its rows, so a look is changed in one place and the row order is
 * the order in which looks are offered.
 */
#include "ShortcutLook.h"

#include "look/ThemeStore.h"

#include <array>

namespace qv::ShortcutLooks {

namespace {
struct Row {
    ShortcutLook look;
    const char* raw;
    GlassStyle style;
    // An empty strength or tint tells apply() to leave the store's current value as it is.
    std::optional<double> strength;
    std::optional<GlassTint> tint;
};

const std::array<Row, 6>& rows()
{
    static const std::array<Row, 6> table = {{
        {ShortcutLook::frosted, "frosted", GlassStyle::frosted, 0.5, GlassTint::dark},
        {ShortcutLook::solidDark, "solidDark", GlassStyle::frosted, 1.0, GlassTint::dark},
        {ShortcutLook::solidLight, "solidLight", GlassStyle::frosted, 1.0, GlassTint::light},
        {ShortcutLook::clear, "clear", GlassStyle::clear, std::nullopt, std::nullopt},
        {ShortcutLook::liquid, "liquid", GlassStyle::liquid, std::nullopt, GlassTint::light},
        {ShortcutLook::liquidDark, "liquidDark", GlassStyle::liquid, std::nullopt, GlassTint::dark},
    }};
    return table;
}

const Row& row(ShortcutLook look)
{
    for (const Row& r : rows())
        if (r.look == look)
            return r;
    // A look without a row falls back to the first one, frosted, so the returned reference is
    // always valid.
    return rows().front();
}
} // namespace

const QList<ShortcutLook>& all()
{
    static const QList<ShortcutLook> list = [] {
        QList<ShortcutLook> out;
        for (const Row& r : rows())
            out << r.look;
        return out;
    }();
    return list;
}

QString rawValue(ShortcutLook look) { return QString::fromLatin1(row(look).raw); }

std::optional<ShortcutLook> fromRaw(const QString& raw)
{
    // The comparison is exact and case-sensitive: "solidDark" matches, "soliddark" gives none.
    for (const Row& r : rows())
        if (raw == QLatin1String(r.raw))
            return r.look;
    return std::nullopt;
}

void apply(ThemeStore& theme, ShortcutLook look)
{
    // For example, clear changes the style alone, while liquid sets style and light tint but keeps
    // the strength.
    const Row& r = row(look);
    theme.setGlassStyle(r.style);
    if (r.strength)
        theme.setGlassStrength(*r.strength);
    if (r.tint)
        theme.setGlassTint(*r.tint);
}

} // namespace qv::ShortcutLooks
