/*
 * Turns glass styles and tints into stored text, display text and symbol names, and reads stored
 * text back. Each fromRaw() walks all() and compares rawValue(), so the written and the read
 * spellings come from one switch and cannot drift apart. In every switch the last case breaks out
 * to the return below it, which thereby also answers for a value outside the enum.
 */
#include "GlassStyle.h"

#include "settings/Localization.h"

namespace qv {

namespace GlassStyles {

QString rawValue(GlassStyle style)
{
    switch (style) {
    case GlassStyle::clear: return QStringLiteral("clear");
    case GlassStyle::liquid: return QStringLiteral("liquid");
    case GlassStyle::frosted: break;
    }
    return QStringLiteral("frosted");
}

// Built on first use and shared from then on. A style left out of this list would still be written
// by rawValue() but not be recognised by fromRaw().
const QList<GlassStyle>& all()
{
    static const QList<GlassStyle> list = {GlassStyle::frosted, GlassStyle::clear, GlassStyle::liquid};
    return list;
}

// The match is exact and case-sensitive: "liquid" gives a style, "Liquid" gives nullopt, and the
// fallback is left to the caller.
std::optional<GlassStyle> fromRaw(const QString& raw)
{
    for (GlassStyle s : all())
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

} // namespace GlassStyles

namespace GlassTints {

QString rawValue(GlassTint tint)
{
    switch (tint) {
    case GlassTint::automatic: return QStringLiteral("auto");
    case GlassTint::light: return QStringLiteral("light");
    case GlassTint::dark: break;
    }
    return QStringLiteral("dark");
}

const QList<GlassTint>& all()
{
    static const QList<GlassTint> list = {GlassTint::automatic, GlassTint::light, GlassTint::dark};
    return list;
}

// The stored word for automatic is "auto"; the text "automatic" gives nullopt.
std::optional<GlassTint> fromRaw(const QString& raw)
{
    for (GlassTint t : all())
        if (rawValue(t) == raw)
            return t;
    return std::nullopt;
}

QString title(GlassTint tint)
{
    switch (tint) {
    case GlassTint::automatic: return L(QStringLiteral("appearance.tint.auto"), QStringLiteral("Automatic"));
    case GlassTint::light: return L(QStringLiteral("appearance.tint.light"), QStringLiteral("Light"));
    case GlassTint::dark: break;
    }
    return L(QStringLiteral("appearance.tint.dark"), QStringLiteral("Dark"));
}

QString subtitle(GlassTint tint)
{
    switch (tint) {
    case GlassTint::automatic:
        return L(QStringLiteral("appearance.tint.auto.sub"), QStringLiteral("Follows your system appearance"));
    case GlassTint::light: return L(QStringLiteral("appearance.tint.light.sub"), QStringLiteral("Bright, milky glass"));
    case GlassTint::dark: break;
    }
    return L(QStringLiteral("appearance.tint.dark.sub"), QStringLiteral("Smoked, dark glass"));
}

QString symbol(GlassTint tint)
{
    switch (tint) {
    case GlassTint::automatic: return QStringLiteral("circle.lefthalf.filled");
    case GlassTint::light: return QStringLiteral("sun.max.fill");
    case GlassTint::dark: break;
    }
    return QStringLiteral("moon.fill");
}

bool prefersLightGlass(GlassTint tint, bool systemIsDark)
{
    switch (tint) {
    case GlassTint::automatic: return systemIsDark;
    case GlassTint::light: return true;
    case GlassTint::dark: break;
    }
    return false;
}

// Only automatic looks at systemIsDark: a light system gives a white solid, a dark one does not.
// The fixed tints ignore the flag.
bool solidIsWhite(GlassTint tint, bool systemIsDark)
{
    switch (tint) {
    case GlassTint::automatic: return !systemIsDark;
    case GlassTint::light: return true;
    case GlassTint::dark: break;
    }
    return false;
}

} // namespace GlassTints
} // namespace qv
