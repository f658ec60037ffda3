/*
 * Maps the named glass looks to the style, strength and tint they stand for, and back again. One
 * table drives the names, titles and settings: apply writes a look's values to the theme, and
 * inEffect works out from the theme's current values which look they amount to. No chosen look is
 * stored here, so changing a value in the table may also call for a change to the comparisons in
 * inEffect.
 */
#include "look/GlassLook.h"

#include "look/ThemeStore.h"
#include "settings/Localization.h"

#include <array>

namespace qv {

namespace {
// The one table of the six looks: raw value, title and what choosing one
// writes (a negative strength, or no tint, leaves the stored value alone).
struct Entry {
    GlassLook look;
    const char* raw;
    const char* titleKey;
    const char* english;
    GlassStyle style;
    double strength;
    std::optional<GlassTint> tint;
};
const std::array<Entry, 6> kLooks{{
    {GlassLook::frosted, "frosted", "appearance.frosted", "Frosted", GlassStyle::frosted, 0.5, GlassTint::dark},
    {GlassLook::solidDark, "solidDark", "appearance.look.solidDark", "Solid Dark", GlassStyle::frosted, 1.0, GlassTint::dark},
    {GlassLook::solidLight, "solidLight", "appearance.look.solidLight", "Solid Light", GlassStyle::frosted, 1.0,
     GlassTint::light},
    {GlassLook::clear, "clear", "appearance.clear", "Clear", GlassStyle::clear, -1, std::nullopt},
    {GlassLook::liquid, "liquid", "appearance.liquid", "Liquid", GlassStyle::liquid, -1, GlassTint::light},
    {GlassLook::liquidDark, "liquidDark", "appearance.liquidDark", "Liquid Dark", GlassStyle::liquid, -1, GlassTint::dark},
}};

const Entry& entry(GlassLook look)
{
    for (const auto& e : kLooks)
        if (e.look == look)
            return e;
    // The first row is the fallback for a look that has no row, so the order of the table matters
    // here as well as in all().
    return kLooks.front();
}
} // namespace

const QList<GlassLook>& GlassLooks::all()
{
    static const QList<GlassLook> looks = [] {
        QList<GlassLook> out;
        for (const auto& e : kLooks)
            out.append(e.look);
        return out;
    }();
    return looks;
}

QString GlassLooks::rawValue(GlassLook look)
{
    for (const auto& e : kLooks)
        if (e.look == look)
            return QString::fromLatin1(e.raw);
    return {};
}

std::optional<GlassLook> GlassLooks::fromRaw(const QString& raw)
{
    for (const auto& e : kLooks)
        if (raw == QLatin1String(e.raw))
            return e.look;
    return std::nullopt;
}

GlassLooks::Glass GlassLooks::glass(GlassLook look)
{
    const Entry& e = entry(look);
    Glass g;
    g.style = e.style;
    // A negative strength leaves the optional empty, and apply then skips that setter. Choosing
    // clear therefore changes the style alone and keeps the stored strength and tint.
    if (e.strength >= 0)
        g.strength = e.strength;
    g.tint = e.tint;
    return g;
}

void GlassLooks::apply(ThemeStore& theme, GlassLook look)
{
    const Glass g = glass(look);
    theme.setGlassStyle(g.style);
    if (g.strength)
        theme.setGlassStrength(*g.strength);
    if (g.tint)
        theme.setGlassTint(*g.tint);
}

GlassLook GlassLooks::inEffect(GlassStyle style, double strength, GlassTint tint)
{
    switch (style) {
    case GlassStyle::clear:
        return GlassLook::clear;
    case GlassStyle::liquid:
        return tint == GlassTint::dark ? GlassLook::liquidDark : GlassLook::liquid;
    case GlassStyle::frosted:
        break;
    }
    // The margin under 1.0 still catches the strength that the solid looks write. Written as a
    // negation, the test also treats NaN as frosted; a strength of 0.7 counts as frosted with
    // either tint.
    if (!(strength >= 0.99))
        return GlassLook::frosted;
    return tint == GlassTint::light ? GlassLook::solidLight : GlassLook::solidDark;
}

GlassLook GlassLooks::inEffect(const ThemeStore& theme)
{
    return inEffect(theme.glassStyle(), theme.glassStrength(), theme.glassTint());
}

QString GlassLooks::title(GlassLook look)
{
    const Entry& e = entry(look);
    return L(QString::fromLatin1(e.titleKey), QString::fromLatin1(e.english));
}

} // namespace qv
