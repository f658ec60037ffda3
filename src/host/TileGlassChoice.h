#pragma once

#include "host/GlassLook.h"
#include "kit/Font.h"
#include "liquid/WidgetBackdropInk.h"
#include "look/GlassStyle.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"

#include <QSizeF>
#include <optional>

namespace qv {

class ThemeStore;
class ViewEnvironment;
struct WidgetDefinition;
struct WidgetTraits;

// How one tile is dressed: its glass look, writing colour, theme, font and
// frame, decided from the instance, its kind's definition and traits, the
// host's environment and the theme store. Pure; the host view recomputes it
// on every change.
class TileGlassChoice {
public:
    enum class NoteLook { paper, frosted, clear };
    enum class Chrome { glass, none, mirrorCircle };

    struct Ink {
        bool useDarkInk = false;
        double lensShade = 0;
        bool patternedBackdrop = false;
        friend bool operator==(const Ink&, const Ink&) = default;
    };

    // Where the tile is laid out and how it is scaled: the content is laid out
    // at `layoutSize`, then drawn scaled by `scale` from its top-leading corner
    // into `outerSize`.
    struct Frame {
        QSizeF layoutSize;
        double scale = 1;
        QSizeF outerSize;
    };

    static TileGlassChoice resolve(const WidgetInstance& instance, const WidgetDefinition* definition,
                                   const WidgetTraits& traits, const ViewEnvironment& environment,
                                   const ThemeStore& store);

    // The note look of a kind that has note looks: frosted or clear; paper counts as none.
    static std::optional<NoteLook> noteLook(const WidgetInstance& instance, const WidgetTraits& traits);
    // "font": default, mono, serif; anything else is the rounded design.
    static kit::Design fontDesign(const WidgetSettings& settings);
    static Frame frame(const WidgetInstance& instance, const WidgetTraits& traits);
    // Shade under liquid glass over a bright backdrop of `level`.
    static double lensShade(double level);
    // The light-glass and dark-glass flags of a tint in an appearance; not
    // each other's negation for the automatic tint.
    static bool lightGlass(GlassTint tint, bool dark);
    static bool darkGlass(GlassTint tint, bool dark);

    bool noteKind = false; // the kind has note looks
    std::optional<NoteLook> note;
    std::optional<GlassLook> ownLook;
    bool clear = false;
    bool liquid = false;
    double strength = 0;
    GlassTint tint = GlassTint::automatic;
    bool solidWhite = false;
    bool hasDefinition = false;
    bool definitionFullBleed = false;
    bool chromeless = false;
    bool skyFill = false;
    bool dark = false;
    bool reduceTransparency = false;
    Chrome chrome = Chrome::glass;
    kit::Design font = kit::Design::Rounded;

    bool needsBackdrop() const { return clear || liquid || strength < 0.85; }
    bool readsBackdrop() const;
    bool isLightGlass() const { return lightGlass(tint, dark); }
    // Writing when no backdrop is read.
    Ink plainInk() const { return {solidWhite && !skyFill, 0, false}; }
    // Writing over a backdrop of this tone.
    Ink inkFor(const WidgetBackdropInk::Tone& tone) const;
    // Full bleed as the glass sees it (a note with a glass look never is).
    bool glassFullBleed() const { return !note && definitionFullBleed; }
    bool contentShadow(bool useDarkInk) const;

    // The linear luminance taken for a backdrop that was not measured: the
    // darker desktops a regular tone stands for.
    static constexpr double unmeasuredBackdrop = 0.03;
    // The linear luminance light frost lifts the darkest backdrop to, so that
    // dark ink reads on it at the margin `readableOn` keeps.
    static constexpr double lightFrostGround = 0.22;
    // The opacity of the frost layer (white on light glass, black on dark)
    // over the solid slab: clear glass's faint film, or the frost of
    // `strength`; light frost is made denser over a backdrop too dark for
    // dark ink (linear luminance `backdrop`, its darkest place; not a number
    // takes the unmeasured one), and no denser than that.
    static double frostOpacity(bool light, bool darkSlab, bool clear, bool reduceTransparency, double strength,
                               double backdrop);
    // The opaque colour the content lies on: the glass's layers over a
    // backdrop of linear luminance `backdrop`. None where the kind draws its
    // own ground (full bleed, sky, no chrome) or the glass is liquid. The
    // frost is the one chosen for `darkest`, the darkest place under the
    // tile (`backdrop` itself when not given).
    std::optional<ThemeColor> ground(double backdrop, std::optional<double> darkest = std::nullopt) const;
    // The frost the tile's pane lays over a backdrop whose darkest place is `darkest`.
    double frostOpacity(double darkest) const;
    // Whether dark ink reads better than light ink on `ground`; with two
    // grounds, dark ink on the darker against light ink on the brighter.
    static bool darkInkReads(const ThemeColor& ground);
    static bool darkInkReads(const ThemeColor& darker, const ThemeColor& brighter);
    // `ink` (drawn at its opacity) made to reach `target` contrast on
    // `ground`: its opacity raised first, then its colour moved toward black
    // or white, whichever lies away from the ground. The default keeps a
    // margin over the 4.5:1 text needs for the glass's sheen and the plates
    // kinds lay under their rows.
    static ThemeColor readableOn(const ThemeColor& ink, const ThemeColor& ground, double target = 5.2);

    // The theme the tile's content draws with; none leaves the store's.
    // With a `ground`, the theme's surface is that ground and its text roles
    // are made to read on it.
    std::optional<Theme> tileTheme(const ThemeStore& store, const ViewEnvironment& environment,
                                   const WidgetSettings& settings, bool useDarkInk, bool patternedBackdrop,
                                   const std::optional<ThemeColor>& ground = std::nullopt) const;
};

} // namespace qv
