/*
 * Settles how a tile's glass looks and which colours its content takes. resolve turns the
 * instance, its traits, the environment and the theme store into one choice, and the const methods
 * then read those settled fields together with backdrop measurements passed in later. A
 * measurement is linear light; it is turned into an sRGB grey, and the solid slab and then the
 * frost are laid over it. ground gives the grey that results, which tileTheme can take as the
 * surface its text must read against.
 */
#include "host/TileGlassChoice.h"

#include "host/TileOptions.h"
#include "host/ViewEnvironment.h"
#include "look/ThemeStore.h"
#include "look/WidgetTint.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

#include <algorithm>
#include <cmath>

namespace qv {

// Nothing comes back both for a kind without note looks and for a stored text other than these
// two; resolve then goes on to the instance's own look.
std::optional<TileGlassChoice::NoteLook> TileGlassChoice::noteLook(const WidgetInstance& instance,
                                                                  const WidgetTraits& traits)
{
    if (!traits.noteLooks)
        return std::nullopt;
    const QString look = TileOptions::noteLook().text(&instance);
    if (look == QLatin1String("frosted"))
        return NoteLook::frosted;
    if (look == QLatin1String("clear"))
        return NoteLook::clear;
    return std::nullopt;
}

// A text that matches none of the three names gets the rounded design.
kit::Design TileGlassChoice::fontDesign(const WidgetSettings& settings)
{
    const QString font = TileOptions::font().text(settings);
    if (font == QLatin1String("default"))
        return kit::Design::Default;
    if (font == QLatin1String("mono"))
        return kit::Design::Monospaced;
    if (font == QLatin1String("serif"))
        return kit::Design::Serif;
    return kit::Design::Rounded;
}

// The first size times the scale equals the last size in both cases. With a scale of 1.5, a
// nominal 100 by 50 gives 100 by 50, 1.5 and 150 by 75; a fixed frame of 100 by 50 gives 150 by
// 75, 1 and 150 by 75, so its content is laid out at the final size rather than magnified.
TileGlassChoice::Frame TileGlassChoice::frame(const WidgetInstance& instance, const WidgetTraits& traits)
{
    const double s = instance.scale();
    const QSizeF nominal = nominalPoints(instance.size);
    const auto fixed = traits.fixedFrames.constFind(instance.size);
    if (fixed != traits.fixedFrames.constEnd())
        return {*fixed * s, 1, *fixed * s};
    return {nominal, s, nominal * s};
}

// Brighter levels get more shade: level 1 gives about 0.59, level 0.5 about 0.41, and below
// roughly 0.18 the result is 0.
double TileGlassChoice::lensShade(double level)
{
    // The argument order lets a NaN level pass through both calls, so that the negated test below
    // catches it and returns 0.
    const double l = std::min(std::max(level, 0.05), 1.0);
    const double q = (1.0 / 6.0) / (l * 1.14);
    const double shade = 1 + 0.02 - std::pow(q, 0.5102040816326531) / 0.87;
    if (!(shade > 0)) // below 0 or not a number
        return 0;
    return std::min(shade, 0.62);
}

bool TileGlassChoice::lightGlass(GlassTint tint, bool dark)
{
    switch (tint) {
    case GlassTint::automatic: return dark;
    case GlassTint::light: return true;
    case GlassTint::dark: break;
    }
    return false;
}

// Not the inverse of lightGlass: under automatic both return `dark`, so frost and slab have to be
// asked for separately.
bool TileGlassChoice::darkGlass(GlassTint tint, bool dark)
{
    switch (tint) {
    case GlassTint::automatic: return dark;
    case GlassTint::light: return false;
    case GlassTint::dark: break;
    }
    return true;
}

TileGlassChoice TileGlassChoice::resolve(const WidgetInstance& instance, const WidgetDefinition* definition,
                                         const WidgetTraits& traits, const ViewEnvironment& env,
                                         const ThemeStore& store)
{
    TileGlassChoice c;
    const WidgetSettings settings = instance.settings.value_or(WidgetSettings{});
    c.dark = env.isDark();
    c.reduceTransparency = env.reduceTransparency;
    c.hasDefinition = definition != nullptr;
    c.definitionFullBleed = definition && definition->metadata.fullBleed;
    c.chromeless = definition && definition->metadata.chromeless;
    c.skyFill = traits.fillsSky && traits.fillsSky(settings);
    c.font = fontDesign(settings);
    c.noteKind = traits.noteLooks;
    c.note = noteLook(instance, traits);
    // Read only without a note look, so the order of precedence is note look, own look, then the
    // fallbacks.
    if (!c.note)
        c.ownLook = GlassLooks::override(settings);

    const bool fallbackClear = env.glassClearOverride.value_or(store.glassClear());
    // A clear override of true rules out liquid even where the liquid override is true; an
    // override of false, or none, leaves the liquid setting to decide.
    const bool fallbackLiquid = env.glassClearOverride.value_or(false) ? false
                                                                       : env.glassLiquidOverride.value_or(store.glassLiquid());
    const double fallbackStrength = env.glassStrengthOverride.value_or(store.glassStrength());
    const GlassTint fallbackTint = env.glassTintOverride.value_or(store.glassTint());

    if (c.note) {
        c.clear = *c.note == NoteLook::clear;
        c.liquid = false;
        // The strength held for a clear fallback is not used for a frosted note; it takes 0.5
        // instead.
        c.strength = *c.note == NoteLook::frosted && fallbackClear ? 0.5 : fallbackStrength;
        c.tint = fallbackTint;
    } else if (c.ownLook) {
        const GlassLook look = *c.ownLook;
        c.clear = look == GlassLook::clear;
        c.liquid = GlassLooks::isLiquid(look);
        switch (look) {
        case GlassLook::frosted: c.strength = 0.5; break;
        case GlassLook::solidDark:
        case GlassLook::solidLight: c.strength = 1.0; break;
        default: c.strength = fallbackStrength; break;
        }
        // Without a default here, a newly added look would leave the tint at its initial value,
        // while the switch above would give it the fallback strength.
        switch (look) {
        case GlassLook::frosted:
        case GlassLook::solidDark:
        case GlassLook::liquidDark: c.tint = GlassTint::dark; break;
        case GlassLook::solidLight:
        case GlassLook::liquid: c.tint = GlassTint::light; break;
        case GlassLook::clear: c.tint = fallbackTint; break;
        }
    } else {
        c.clear = fallbackClear;
        c.liquid = fallbackLiquid;
        c.strength = fallbackStrength;
        c.tint = fallbackTint;
    }

    // Needs clear, liquid, strength and tint settled above. 0.925 is where solidOf reaches one
    // half: a strength of 0.9 is not solid white, unless transparency is reduced, when the tint
    // decides whatever the strength.
    if (!c.note && c.definitionFullBleed)
        c.solidWhite = false;
    else if (!c.reduceTransparency && (c.clear || c.liquid || c.strength < 0.925))
        c.solidWhite = false;
    else
        c.solidWhite = GlassTints::solidIsWhite(c.tint, c.dark);

    // Chromeless wins over the circle; where neither applies, chrome keeps its initial value.
    if (c.chromeless)
        c.chrome = Chrome::none;
    else if (traits.circleChrome && traits.circleChrome(settings))
        c.chrome = Chrome::mirrorCircle;
    return c;
}

bool TileGlassChoice::readsBackdrop() const
{
    // A note look reads the backdrop even under a full-bleed definition, since the note replaces
    // that fill.
    return needsBackdrop() && (note || !hasDefinition || !definitionFullBleed) && !chromeless
        && !reduceTransparency && !skyFill;
}

TileGlassChoice::Ink TileGlassChoice::inkFor(const WidgetBackdropInk::Tone& tone) const
{
    using Kind = WidgetBackdropInk::Tone::Kind;
    const bool shadedInk = liquid && !isLightGlass();
    switch (tone.kind) {
    case Kind::bright:
        if (liquid && shadedInk)
            return {false, lensShade(tone.level), false};
        return {true, 0, false};
    case Kind::regular: return {false, 0, false};
    case Kind::varied: return {false, liquid ? 0.2 : 0, true};
    }
    return {};
}

bool TileGlassChoice::contentShadow(bool useDarkInk) const
{
    if (useDarkInk)
        return false;
    if (noteKind && !note)
        return !(hasDefinition && definitionFullBleed);
    return true;
}

namespace {
double toSrgb(double l)
{
    return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
}

double finiteBackdrop(double backdrop)
{
    return std::isfinite(backdrop) ? std::clamp(backdrop, 0.0, 1.0) : TileGlassChoice::unmeasuredBackdrop;
}

// Share of the opaque slab: 0 up to strength 0.85, then rising evenly, so 0.925 gives 0.5 and 1
// gives 1. Reduced transparency is tested first and so overrides clear.
double solidOf(bool clear, bool reduceTransparency, double s)
{
    return reduceTransparency ? 1.0 : clear ? 0.0 : std::clamp((s - 0.85) / 0.15, 0.0, 1.0);
}
} // namespace

double TileGlassChoice::frostOpacity(bool light, bool darkSlab, bool clear, bool reduceTransparency, double strength,
                                     double backdrop)
{
    // A strength that is not finite counts as 0, because clamp would let a NaN through into the
    // sums below.
    const double s = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
    const double solid = solidOf(clear, reduceTransparency, s);
    if (solid >= 1)
        return 0;
    if (clear)
        return (light ? 0.03 : 0.02) * (1 - solid);
    // Frost grows with strength but fades as the slab takes over: light glass gets 0.28 at
    // strength 0.5 and about 0.22 at 0.925, where half of it has gone to the slab.
    double base = (light ? s * 0.38 + 0.09 : s * 0.25 + 0.06) * (1 - solid);
    // Where nothing behind the tile was measured (a compositor blends what
    // the program cannot see) the frost is the strength's own, as a picture
    // of the same desktop draws it.
    if (!light || !std::isfinite(backdrop))
        return base;
    // Painting composes in sRGB: the backdrop's grey, the slab, then the
    // frost; the frost is raised until the darkest place reaches the ground.
    double c = toSrgb(std::clamp(backdrop, 0.0, 1.0));
    c += solid * ((darkSlab ? 0.0 : 1.0) - c);
    // Solves c + a * (1 - c) = target for the opacity a of white frost. With c at 0.4 and a target
    // of 0.7, a is 0.3 / 0.6 = 0.5. The test also keeps the divisor above zero for a target up to
    // 1.
    const double target = toSrgb(lightFrostGround);
    if (c < target)
        base = std::max(base, (target - c) / (1 - c));
    return std::min(base, 1.0);
}

double TileGlassChoice::frostOpacity(double darkest) const
{
    return frostOpacity(isLightGlass(), darkGlass(tint, dark), clear, reduceTransparency, strength, darkest);
}

// No single grey is given for liquid glass, chromeless tiles, sky fills or full-bleed glass.
// Reduced transparency lifts the liquid and clear exceptions, as the slab is then opaque and the
// grey comes out as pure black or white.
std::optional<ThemeColor> TileGlassChoice::ground(double backdrop, std::optional<double> darkest) const
{
    if (liquid && !reduceTransparency)
        return std::nullopt;
    if (chromeless || skyFill || glassFullBleed())
        return std::nullopt;
    const double l = finiteBackdrop(backdrop);
    double c = toSrgb(l);
    if (clear && !reduceTransparency)
        return ThemeColor(c, c, c, 1);
    const bool light = isLightGlass();
    const double s = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
    const double solid = solidOf(clear, reduceTransparency, s);
    const bool darkSlab = darkGlass(tint, dark);
    // The frost is sized for the darkest place but laid over the grey of `backdrop`. A given
    // `darkest` that is not finite leaves the frost at the strength's own, whereas `l` is finite
    // and can raise it.
    const double base = frostOpacity(darkest ? *darkest : l);
    if (solid > 0)
        c += solid * ((darkSlab ? 0.0 : 1.0) - c);
    // Dark frost pulls towards black: at strength 0.5 its opacity is 0.185, so a grey of 0.5
    // becomes about 0.41.
    c += base * ((light ? 1.0 : 0.0) - c);
    return ThemeColor(c, c, c, 1);
}

namespace {
const ThemeColor kDarkInk(0.09, 0.10, 0.12, 1);
const ThemeColor kLightInk(1, 1, 1, 1);
} // namespace

bool TileGlassChoice::darkInkReads(const ThemeColor& ground)
{
    return darkInkReads(ground, ground);
}

bool TileGlassChoice::darkInkReads(const ThemeColor& darker, const ThemeColor& brighter)
{
    // Each ink is judged where it reads worst, dark ink on the darker ground and light ink on the
    // brighter one. A tie goes to light ink.
    return kDarkInk.contrast(darker) > kLightInk.contrast(brighter);
}

ThemeColor TileGlassChoice::readableOn(const ThemeColor& ink, const ThemeColor& ground, double target)
{
    return ink.readableOn(ground, target);
}

std::optional<Theme> TileGlassChoice::tileTheme(const ThemeStore& store, const ViewEnvironment& env,
                                                const WidgetSettings& settings, bool useDarkInk,
                                                bool patternedBackdrop, const std::optional<ThemeColor>& ground) const
{
    const bool uniform = store.uniformColors();
    const std::optional<Theme> personal = store.resolvedPersonalTheme(env.displayTheme, env.isDark());
    std::optional<ThemeColor> tintColour;
    if (!uniform)
        tintColour = WidgetTints::color(WidgetTints::resolve(TileOptions::tint().stored(settings)));
    // Nothing means the tile needs no theme of its own; a ground alone is enough to build one.
    if (!personal && !tintColour && !useDarkInk && !patternedBackdrop && !ground)
        return std::nullopt;

    Theme theme = personal ? *personal : store.themed();
    if (personal && uniform)
        theme.secondaryAccent.reset();
    if (tintColour)
        theme.accent = *tintColour;
    if (useDarkInk) {
        theme.surface = ThemeColor(1, 1, 1, 1);
        theme.surfaceElevated = ThemeColor(0.95, 0.95, 0.96, 1);
        // The same colour as kDarkInk, which darkInkReads measures; if the two differ, the choice
        // of ink is judged on a colour that is not painted.
        theme.textPrimary = ThemeColor(0.09, 0.10, 0.12, 1);
        theme.textSecondary = ThemeColor(0.32, 0.34, 0.38, 1);
        theme.separator = ThemeColor(0, 0, 0, 0.12);
    } else if (patternedBackdrop) {
        theme.textPrimary.opacity = 1;
        if (theme.textSecondary.opacity <= 0.92)
            theme.textSecondary.opacity = 0.92;
    }
    // Comes last so that the measured ground replaces the white surface of dark ink, and the text
    // is adjusted from its final colours.
    if (ground) {
        theme.surface = *ground;
        theme.textPrimary = readableOn(theme.textPrimary, *ground);
        theme.textSecondary = readableOn(theme.textSecondary, *ground);
    }
    return theme;
}

} // namespace qv
