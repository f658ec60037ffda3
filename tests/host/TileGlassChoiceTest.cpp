/*
 * Checks how a tile's glass look is chosen and what follows from it: the ink, the tile theme, the
 * frame, the chrome and the painted pane. The TileGlass tests set values on the fixture's store
 * and resolve a choice from it, so a value set early in a test stays in force for its later
 * choices. The other tests call static rules or fill a choice by hand and need no store. A tile's
 * path runs from resolve to an ink, whose flags then go into tileTheme. The last test compares the
 * computed ground with pixels that GlassTileBackground really paints.
 */
#include "HostTestEnv.h"

#include "host/GlassTileBackground.h"
#include "host/TileGlassChoice.h"
#include "host/ViewEnvironment.h"
#include "look/WidgetTint.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"

#include <limits>
#include <QImage>
#include <QPainter>
#include <cmath>

using namespace qv;
using qv::test::make;
using Tone = WidgetBackdropInk::Tone;

namespace {

// The tile dressed with its kind's traits, as the host dresses it.
TileGlassChoice choose(const WidgetInstance& instance, const WidgetDefinition* definition,
                       const ViewEnvironment& environment, const ThemeStore& store)
{
    // Traits are looked up by the instance's kind, not taken from the definition, so a tile with a
    // null definition still goes through the same call.
    return TileGlassChoice::resolve(instance, definition, WidgetRegistry::traits(instance.kind), environment, store);
}

TileGlassChoice::Frame frameOf(const WidgetInstance& instance)
{
    return TileGlassChoice::frame(instance, WidgetRegistry::traits(instance.kind));
}

// Only these two metadata flags differ between the tests; with both false the result stands for an
// ordinary tile that has glass and chrome.
WidgetDefinition definition(bool fullBleed = false, bool chromeless = false)
{
    WidgetDefinition d;
    d.metadata.fullBleed = fullBleed;
    d.metadata.chromeless = chromeless;
    return d;
}

// Rows are filled by position: the four optionals are the environment's overrides, the last four
// fields the expected choice.
struct LookCase {
    const char* name;
    QString kind;
    WidgetSettings settings;
    // An empty optional leaves the decision to the next source, while false is a real answer: the
    // "liquid override off" row passes false and so beats the store's true.
    std::optional<bool> clearOverride, liquidOverride;
    std::optional<double> strengthOverride;
    std::optional<GlassTint> tintOverride;
    bool clear, liquid;
    double strength;
    GlassTint tint;
};

} // namespace

using TileGlass = qv::test::HostTest;

// Store: not clear, liquid on, strength 0.3, tint light; overrides and own
// looks must win in that order.
TEST_F(TileGlass, LookComesFromNoteThenOwnLookThenOverridesThenStore)
{
    store->setGlassClear(false);
    store->setGlassLiquid(true);
    store->setGlassStrength(0.3);
    store->setGlassTint(GlassTint::light);
    const auto D = GlassTint::dark, L = GlassTint::light;
    // An own look can fix some values and leave others open. Own frosted gives strength 0.5 and
    // dark although the overrides say 0.9 and light. Own liquidDark takes the strength override
    // 0.2 but keeps its dark tint and stays liquid although the clear override is true. The
    // frosted note takes strength 0.3 from the store, but 0.5 once clear is on, even against an
    // override of 0.8.
    const LookCase cases[] = {
        {"store", "clock", {}, {}, {}, {}, {}, false, true, 0.3, L},
        {"own frosted ignores store", "clock", {{"glass", "frosted"}}, {}, {}, 0.9, L, false, false, 0.5, D},
        {"own solidLight", "clock", {{"glass", "solidLight"}}, {}, {}, {}, {}, false, false, 1.0, L},
        {"own solidDark", "clock", {{"glass", "solidDark"}}, {}, {}, {}, {}, false, false, 1.0, D},
        {"own clear takes overrides", "clock", {{"glass", "clear"}}, {}, {}, 0.7, D, true, false, 0.7, D},
        {"own liquidDark", "clock", {{"glass", "liquidDark"}}, true, {}, 0.2, L, false, true, 0.2, D},
        {"unknown own look counts as none", "clock", {{"glass", "chrome"}}, {}, {}, {}, {}, false, true, 0.3, L},
        {"clear override beats liquid override", "clock", {}, true, true, {}, {}, true, false, 0.3, L},
        {"liquid override off", "clock", {}, {}, false, 0.6, D, false, false, 0.6, D},
        {"paper note follows its glass", "stickynote", {{"look", "paper"}, {"glass", "solidLight"}}, {}, {}, {}, {}, false, false, 1.0, L},
        {"frosted note ignores glass", "stickynote", {{"look", "frosted"}, {"glass", "solidLight"}}, {}, {}, {}, {}, false, false, 0.3, L},
        {"frosted note while clear is on", "stickynote", {{"look", "frosted"}}, true, {}, 0.8, {}, false, false, 0.5, L},
        {"clear note", "stickynote", {{"look", "clear"}}, {}, {}, {}, D, true, false, 0.3, D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each row keeps one row's overrides from reaching the next.
        ViewEnvironment env;
        env.glassClearOverride = c.clearOverride;
        env.glassLiquidOverride = c.liquidOverride;
        env.glassStrengthOverride = c.strengthOverride;
        env.glassTintOverride = c.tintOverride;
        const auto def = definition();
        const auto choice = choose(make(c.kind, c.settings), &def, env, *store);
        EXPECT_EQ(choice.clear, c.clear);
        EXPECT_EQ(choice.liquid, c.liquid);
        EXPECT_DOUBLE_EQ(choice.strength, c.strength);
        EXPECT_EQ(choice.tint, c.tint);
        // The frosted and clear notes decide by their look setting, so a glass setting beside it
        // must not count as an own look. The paper row is left out because it does follow its
        // glass setting.
        if (c.kind == "stickynote" && c.settings.value("look") != "paper") {
            EXPECT_FALSE(choice.ownLook);
        }
    }
}

TEST_F(TileGlass, SolidWhiteAndBackdropBounds)
{
    // The four bools after the tint are inputs, the last two expected results. Both results can be
    // false, as for strength 0.9, so neither may be derived from the other.
    struct Case {
        const char* name;
        double strength;
        GlassTint tint;
        bool dark, reduceTransparency, fullBleed, clear;
        bool solidWhite, readsBackdrop;
    };
    const auto A = GlassTint::automatic, L = GlassTint::light, D = GlassTint::dark;
    // The rows close in on two separate bounds. Reading the backdrop ends somewhere between 0.84
    // and 0.9, and solid white begins above 0.9 and at the latest at 0.925. Solid white also needs
    // a light tint, or an automatic one in light appearance. Clear glass reads the backdrop even
    // at strength 1.0, but reduced transparency turns it solid.
    const Case cases[] = {
        {"0.9 is below the solid bound and above the backdrop bound", 0.9, L, false, false, false, false, false, false},
        {"0.925 light", 0.925, L, false, false, false, false, true, false},
        {"0.95 auto light appearance", 0.95, A, false, false, false, false, true, false},
        {"0.95 auto dark appearance", 0.95, A, true, false, false, false, false, false},
        {"0.95 dark tint", 0.95, D, false, false, false, false, false, false},
        {"full bleed never", 1.0, L, false, false, true, false, false, false},
        {"reduce transparency makes clear solid", 0.2, L, false, true, false, true, true, false},
        {"clear reads backdrop", 1.0, L, false, false, false, true, false, true},
        {"0.84 reads backdrop", 0.84, L, false, false, false, false, false, true},
        {"full bleed reads none", 0.2, L, false, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All four glass values are written for every row, since the store keeps them from one row
        // to the next.
        store->setGlassStrength(c.strength);
        store->setGlassTint(c.tint);
        store->setGlassClear(c.clear);
        store->setGlassLiquid(false);
        ViewEnvironment env;
        env.colorScheme = c.dark ? ColorScheme::dark : ColorScheme::light;
        env.reduceTransparency = c.reduceTransparency;
        const auto def = definition(c.fullBleed);
        const auto choice = choose(make("clock"), &def, env, *store);
        EXPECT_EQ(choice.solidWhite, c.solidWhite);
        EXPECT_EQ(choice.readsBackdrop(), c.readsBackdrop);
    }
}

TEST_F(TileGlass, SkyFillWeatherNeverReadsBackdropNorWritesDark)
{
    // Full strength with a light tint is what makes a tile solid white and would normally call for
    // dark ink. The filled sky must refuse the ink although solidWhite itself stays true.
    store->setGlassStrength(1.0);
    store->setGlassTint(GlassTint::light);
    const auto def = definition();
    auto choice = choose(make("weather", {{"sky", "fill"}}), &def, {}, *store);
    EXPECT_TRUE(choice.solidWhite);
    EXPECT_FALSE(choice.plainInk().useDarkInk);
    // Clear glass would make an ordinary tile read the backdrop. The setting stays on for the rest
    // of the test, so the missing kind below is resolved under clear glass too.
    store->setGlassClear(true);
    choice = choose(make("weather", {{"sky", "fill"}}), &def, {}, *store);
    EXPECT_FALSE(choice.readsBackdrop());
    // A missing kind still reads the backdrop (the glass is its own).
    choice = choose(make("nosuchkind"), nullptr, {}, *store);
    EXPECT_TRUE(choice.readsBackdrop());
}

// The shade stays at exactly 0 up to a level of at least 0.05, reaches about 0.589 at level 1 and
// grows no further above that. A level that is not a number also gives 0, so it cannot spread into
// the colours computed from the shade.
TEST(TileGlassRules, LensShade)
{
    EXPECT_NEAR(TileGlassChoice::lensShade(1.0), 0.589, 0.0005);
    EXPECT_EQ(TileGlassChoice::lensShade(0.05), 0);
    EXPECT_EQ(TileGlassChoice::lensShade(0.0), 0);
    EXPECT_EQ(TileGlassChoice::lensShade(std::nan("")), 0);
    EXPECT_NEAR(TileGlassChoice::lensShade(7.0), 0.589, 0.0005); // level counts at most 1
    for (double l = 0; l <= 1.0; l += 0.01) {
        EXPECT_GE(TileGlassChoice::lensShade(l), 0);
        EXPECT_LE(TileGlassChoice::lensShade(l), 0.62);
    }
}

TEST(TileGlassRules, InkByTone)
{
    // The variants are copies that differ in tint or appearance only, so a different ink can come
    // from nothing else.
    TileGlassChoice liquidDark; // liquid, tint dark: shaded ink in either appearance
    liquidDark.liquid = true;
    liquidDark.tint = GlassTint::dark;
    TileGlassChoice liquidLight = liquidDark;
    liquidLight.tint = GlassTint::light;
    TileGlassChoice liquidAutoDark = liquidDark;
    liquidAutoDark.tint = GlassTint::automatic;
    liquidAutoDark.dark = true; // light glass: not shaded
    TileGlassChoice frosted;

    using Ink = TileGlassChoice::Ink;
    // On a bright tone, dark liquid glass keeps light ink and gets a shade that depends on the
    // brightness; light glass switches to dark ink and needs no shade. Automatic tint in dark
    // appearance falls on the light side here.
    EXPECT_EQ(liquidDark.inkFor(Tone::bright(1.0)), (Ink{false, TileGlassChoice::lensShade(1.0), false}));
    EXPECT_EQ(liquidLight.inkFor(Tone::bright(1.0)), (Ink{true, 0, false}));
    EXPECT_EQ(liquidAutoDark.inkFor(Tone::bright(0.5)), (Ink{true, 0, false}));
    EXPECT_EQ(frosted.inkFor(Tone::bright(0.5)), (Ink{true, 0, false}));
    for (const auto* c : {&liquidDark, &liquidLight, &frosted})
        EXPECT_EQ(c->inkFor(Tone::regular()), (Ink{false, 0, false}));
    // A varied tone has no single brightness to compute from, so liquid glass gets the fixed shade
    // 0.2 whatever its tint, and frosted glass gets none. The last flag marks the patterned
    // backdrop in all three.
    EXPECT_EQ(liquidDark.inkFor(Tone::varied()), (Ink{false, 0.2, true}));
    EXPECT_EQ(liquidLight.inkFor(Tone::varied()), (Ink{false, 0.2, true}));
    EXPECT_EQ(frosted.inkFor(Tone::varied()), (Ink{false, 0, true}));
}

// With an automatic tint both flags follow the appearance together: both true in dark, both false
// in light. Replacing one by the negation of the other would therefore break the automatic tint,
// though it would still work for the fixed tints, which ignore the appearance.
TEST(TileGlassRules, GlassFlagsAreNotEachOthersNegation)
{
    EXPECT_TRUE(TileGlassChoice::lightGlass(GlassTint::automatic, true));
    EXPECT_TRUE(TileGlassChoice::darkGlass(GlassTint::automatic, true));
    EXPECT_FALSE(TileGlassChoice::lightGlass(GlassTint::automatic, false));
    EXPECT_FALSE(TileGlassChoice::darkGlass(GlassTint::automatic, false));
    EXPECT_TRUE(TileGlassChoice::lightGlass(GlassTint::light, false));
    EXPECT_FALSE(TileGlassChoice::darkGlass(GlassTint::light, true));
    EXPECT_TRUE(TileGlassChoice::darkGlass(GlassTint::dark, false));
}

TEST_F(TileGlass, ChromeAndContentShadow)
{
    const auto plain = definition(), bleed = definition(true), bare = definition(false, true);
    EXPECT_EQ(choose(make("mirror", {{"shape", "card"}}), &plain, {}, *store).chrome,
              TileGlassChoice::Chrome::glass);
    EXPECT_EQ(choose(make("mirror", {{"shape", "circle"}}), &plain, {}, *store).chrome,
              TileGlassChoice::Chrome::mirrorCircle);
    // A mirror without a shape setting counts as a circle, so only an explicit card gives it the
    // ordinary glass chrome.
    EXPECT_EQ(choose(make("mirror"), &plain, {}, *store).chrome, TileGlassChoice::Chrome::mirrorCircle);
    EXPECT_EQ(choose(make("clock"), &bare, {}, *store).chrome, TileGlassChoice::Chrome::none);

    // The same tile has a content shadow or not depending on the argument alone. A full bleed
    // definition removes it even for false, while a missing definition does not count as full
    // bleed.
    EXPECT_FALSE(choose(make("clock"), &plain, {}, *store).contentShadow(true));
    EXPECT_TRUE(choose(make("clock"), &plain, {}, *store).contentShadow(false));
    EXPECT_FALSE(choose(make("stickynote"), &bleed, {}, *store).contentShadow(false));
    EXPECT_TRUE(choose(make("stickynote"), nullptr, {}, *store).contentShadow(false));
    // A note with a glass look is never full bleed for the glass.
    const auto note = choose(make("stickynote", {{"look", "clear"}}), &bleed, {}, *store);
    EXPECT_FALSE(note.glassFullBleed());
    EXPECT_TRUE(note.contentShadow(false));
}

// tileTheme returns a theme only when the tile must differ from the store's theme; an empty result
// means that the common theme applies unchanged.
TEST_F(TileGlass, TileThemeTintUniformAndDarkInk)
{
    const WidgetSettings red{{"tint", "red"}};
    const auto def = definition();
    const auto choice = choose(make("clock", red), &def, {}, *store);
    const auto themed = choice.tileTheme(*store, {}, red, false, false);
    // The assertion must end the test here, because reading through an empty optional on the next
    // line would be undefined behaviour.
    ASSERT_TRUE(themed);
    EXPECT_EQ(themed->accent, *WidgetTints::color(WidgetTint::red));

    // Unknown tint: the theme's own accent, and nothing to change: no theme.
    EXPECT_FALSE(choice.tileTheme(*store, {}, {{"tint", "ultraviolet"}}, false, false));

    // Uniform colours switch off the tile's own tint, so the same red settings no longer give a
    // theme.
    store->setUniformColors(true);
    EXPECT_FALSE(choice.tileTheme(*store, {}, red, false, false));

    // Dark ink still needs a theme under uniform colours: surface, text and separator are
    // replaced, while the accent comes from the store and not from the red tint.
    const auto ink = choice.tileTheme(*store, {}, red, true, false);
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->surface, ThemeColor(1, 1, 1, 1));
    EXPECT_EQ(ink->textPrimary, ThemeColor(0.09, 0.10, 0.12, 1));
    EXPECT_EQ(ink->separator, ThemeColor(0, 0, 0, 0.12));
    EXPECT_EQ(ink->accent, store->themed().accent);

    store->setUniformColors(false);
    Theme faint = Theme::defaultTheme();
    // Both opacities start low so that the patterned backdrop has something to raise: primary text
    // goes from 0.5 to 1 and secondary text from 0.6 to 0.92.
    faint.textPrimary.opacity = 0.5;
    faint.textSecondary.opacity = 0.6;
    store->setCurrent(faint);
    const auto patterned = choice.tileTheme(*store, {}, {}, false, true);
    ASSERT_TRUE(patterned);
    EXPECT_EQ(patterned->textPrimary.opacity, 1);
    EXPECT_DOUBLE_EQ(patterned->textSecondary.opacity, 0.92);
}

TEST_F(TileGlass, SolidWhiteTileGetsDarkInkTheme)
{
    store->setGlassStrength(0.95);
    store->setGlassTint(GlassTint::light);
    const auto def = definition();
    // Follows one tile through the whole chain: the store's look makes it solid white, plainInk
    // answers with dark ink, and handing both ink flags to tileTheme yields the white surface.
    const auto choice = choose(make("clock"), &def, {}, *store);
    ASSERT_TRUE(choice.solidWhite);
    const auto ink = choice.plainInk();
    EXPECT_TRUE(ink.useDarkInk);
    const auto theme = choice.tileTheme(*store, {}, {}, ink.useDarkInk, ink.patternedBackdrop);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->surface, ThemeColor(1, 1, 1, 1));
}

TEST(TileGlassRules, FontDesign)
{
    EXPECT_EQ(TileGlassChoice::fontDesign({{"font", "default"}}), kit::Design::Default);
    EXPECT_EQ(TileGlassChoice::fontDesign({{"font", "mono"}}), kit::Design::Monospaced);
    EXPECT_EQ(TileGlassChoice::fontDesign({{"font", "serif"}}), kit::Design::Serif);
    // Rounded is the fallback for an unknown name as well as for a missing setting. The name
    // "default" is a design of its own and does not mean the fallback.
    EXPECT_EQ(TileGlassChoice::fontDesign({{"font", "Comic"}}), kit::Design::Rounded);
    EXPECT_EQ(TileGlassChoice::fontDesign({}), kit::Design::Rounded);
}

TEST(TileGlassRules, FrameAndScale)
{
    struct Case {
        QString kind;
        WidgetSize size;
        QString tileScale;
        QSizeF layout;
        double scale;
        QSizeF outer;
    };
    // A scale that is not a number, is negative or overflows a double, such as 1e309, counts as 1
    // and must not reach the sizes.
    const Case cases[] = {
        {"weather", WidgetSize::extraLarge, "1.4", {588, 436.8}, 1, {588, 436.8}},
        {"textdiff", WidgetSize::extraLarge, "1.4", {588, 436.8}, 1, {588, 436.8}},
        {"clock", WidgetSize::extraLarge, "1.4", {420, 312}, 1.4, {588, 436.8}},
        {"clock", WidgetSize::wide, "", {204, 96}, 1, {204, 96}},
        {"clock", WidgetSize::banner, "2", {312, 96}, 2, {624, 192}},
        {"clock", WidgetSize::small, "abc", {96, 96}, 1, {96, 96}},
        {"clock", WidgetSize::small, "NaN", {96, 96}, 1, {96, 96}},
        {"clock", WidgetSize::small, "1e309", {96, 96}, 1, {96, 96}},
        {"clock", WidgetSize::small, "-2", {96, 96}, 1, {96, 96}},
        {"weather", WidgetSize::extraLarge, "abc", {420, 312}, 1, {420, 312}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.kind + " " + c.tileScale).toStdString());
        WidgetSettings settings;
        if (!c.tileScale.isEmpty())
            settings.insert("tileScale", c.tileScale);
        const auto f = frameOf(make(c.kind, settings, c.size));
        EXPECT_NEAR(f.layoutSize.width(), c.layout.width(), 1e-9);
        EXPECT_NEAR(f.layoutSize.height(), c.layout.height(), 1e-9);
        EXPECT_NEAR(f.scale, c.scale, 1e-9);
        EXPECT_NEAR(f.outerSize.width(), c.outer.width(), 1e-9);
        EXPECT_NEAR(f.outerSize.height(), c.outer.height(), 1e-9);
    }
}

// The ground the content lies on, and the ink that reads on it, over a pure
// black and a pure white desktop under each look.
TEST(TileGlassChoice, InkFollowsTheGroundOverBlackAndWhiteBackdrops)
{
    struct Case {
        const char* name;
        bool clear;
        double strength;
        GlassTint tint;
        double backdrop;
        bool darkInk;
    };
    // Under clear glass the backdrop alone decides, whatever the tint. Dark frost at strength 0.5
    // has an opacity of only 0.5 x 0.25 + 0.06 = 0.185, so a white desktop still shows through
    // brightly enough for dark ink. At strength 1 the tint decides and the backdrop no longer
    // matters.
    const Case cases[] = {
        {"light frost over black", false, 0.5, GlassTint::light, 0, true},
        {"light frost over white", false, 0.5, GlassTint::light, 1, true},
        {"dark frost over black", false, 0.5, GlassTint::dark, 0, false},
        {"dark frost over white", false, 0.5, GlassTint::dark, 1, true},
        {"clear over black", true, 0.5, GlassTint::light, 0, false},
        {"clear over white", true, 0.5, GlassTint::dark, 1, true},
        {"light solid over black", false, 1, GlassTint::light, 0, true},
        {"dark solid over white", false, 1, GlassTint::dark, 1, false},
    };
    for (const Case& c : cases) {
        TileGlassChoice choice;
        choice.hasDefinition = true;
        choice.clear = c.clear;
        choice.strength = c.strength;
        choice.tint = c.tint;
        const auto ground = choice.ground(c.backdrop);
        ASSERT_TRUE(ground) << c.name;
        EXPECT_EQ(TileGlassChoice::darkInkReads(*ground), c.darkInk) << c.name;
        // The chosen ink's roles reach 4.5:1 on that ground.
        const ThemeColor ink = c.darkInk ? ThemeColor(0.32, 0.34, 0.38, 1) : ThemeColor(1, 1, 1, 0.55);
        const ThemeColor readable = TileGlassChoice::readableOn(ink, *ground);
        // The readable colour may still be translucent, so it is first mixed into the ground by
        // its opacity; the contrast that counts is that of the blend the eye sees.
        EXPECT_GE(ground->mixed(readable, readable.opacity).contrast(*ground), 4.5) << c.name;
    }
    // A kind that draws its own ground, and liquid glass, keep their own ink.
    TileGlassChoice bleed;
    bleed.hasDefinition = bleed.definitionFullBleed = true;
    EXPECT_FALSE(bleed.ground(0.5));
    TileGlassChoice liquid;
    liquid.liquid = true;
    EXPECT_FALSE(liquid.ground(0.5));
}

// Light frost stays light: over a dark backdrop its white grows until dark
// ink reads on it, and only that far; over a light one it is the frost of
// its strength. Dark frost never changes.
TEST(TileGlassChoice, LightFrostThickensOverADarkBackdropOnlyAsFarAsDarkInkNeeds)
{
    struct Case {
        double strength;
        double backdrop;
        bool raised; // the frost of the strength alone leaves too dark a ground
    };
    const Case cases[] = {
        {0, 0, true}, {0.5, 0, true}, {0.5, TileGlassChoice::unmeasuredBackdrop, true}, {0.84, 0, true},
        {0.5, 0.05, true}, {0, 1, false}, {0.5, 1, false}, {0.5, 0.3, false}, {0.9, 0, false},
    };
    // For strength 0.5 the light frost's own opacity is 0.5 x 0.38 + 0.09 = 0.28. That is enough
    // over a backdrop of 0.3 but not over 0.05, where the frost must be thicker.
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.strength) + " over " + std::to_string(c.backdrop);
        TileGlassChoice light;
        light.hasDefinition = true;
        light.strength = c.strength;
        light.tint = GlassTint::light;
        const auto ground = light.ground(c.backdrop);
        ASSERT_TRUE(ground) << name;
        EXPECT_GE(ground->luminance(), TileGlassChoice::lightFrostGround - 1e-6) << name;
        const double own = c.strength * 0.38 + 0.09;
        if (c.raised) {
            EXPECT_GT(light.frostOpacity(c.backdrop), own) << name;
            // A raised frost has to land on the limit itself, not merely above it; a thicker one
            // would hide more of the desktop than the ink needs.
            EXPECT_NEAR(ground->luminance(), TileGlassChoice::lightFrostGround, 1e-6) << name;
        } else if (c.strength < 0.85) {
            // The opacity formula is checked only below strength 0.85. The 0.9 row has to meet the
            // ground and contrast limits alone.
            EXPECT_DOUBLE_EQ(light.frostOpacity(c.backdrop), own) << name;
        }
        // Near-black ink made to read there stays near black and reaches the margin.
        EXPECT_TRUE(TileGlassChoice::darkInkReads(*ground)) << name;
        const ThemeColor ink = TileGlassChoice::readableOn(ThemeColor(0.09, 0.10, 0.12, 1), *ground);
        // The margin asked for here is 5.2, above the 4.5 of the test before. The small tolerance
        // is needed because raised grounds sit exactly on their limit, where rounding can fall to
        // either side.
        EXPECT_GE(ink.contrast(*ground), 5.2 - 1e-6) << name;

        TileGlassChoice dark = light;
        dark.tint = GlassTint::dark;
        if (c.strength < 0.85) {
            EXPECT_DOUBLE_EQ(dark.frostOpacity(c.backdrop), c.strength * 0.25 + 0.06) << name;
        }
    }
    // Over a backdrop from black to white, the frost chosen for its darkest
    // place lies over its brightest too.
    TileGlassChoice light;
    light.hasDefinition = true;
    light.strength = 0.5;
    light.tint = GlassTint::light;
    // The first argument is the brightness of the place being covered, the second that of the
    // darkest place, which picks the frost. With one argument the place picks its own frost.
    EXPECT_GT(light.ground(1, 0)->luminance(), light.ground(0)->luminance());
    EXPECT_DOUBLE_EQ(light.ground(1, 0)->luminance(), 1);
    // Frost chosen for black is thicker than a backdrop of 0.2 would need, so the ground there
    // comes out brighter, but by less than 0.2.
    EXPECT_LT(light.ground(0.2, 0)->luminance(), light.ground(0.2)->luminance() + 0.2);
    EXPECT_GT(light.ground(0.2, 0)->luminance(), light.ground(0.2)->luminance());
}

// The pane the host paints is the ground the ink was chosen for: on pure
// black and on the dark grey an unmeasured backdrop stands for (there with
// the strength's own frost); over a
// brighter place it lays the frost chosen for the darkest.
TEST(TileGlassChoice, ThePaintedPaneIsTheGroundTheInkReadsOn)
{
    // Paints one pane on a plain image and returns the red of a single pixel, which the callers
    // compare with the red of the computed ground or with another pane.
    const auto paneOver = [](QRgb behind, GlassTint tint, std::optional<double> darkest) {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(behind);
        GlassTileBackground pane;
        pane.strength = 0.5;
        pane.tint = tint;
        pane.backdrop = darkest;
        QPainter p(&image);
        pane.paint(p, QRectF(20, 20, 160, 160), 1);
        // The return expression is evaluated before the painter is destroyed, so painting has to
        // be ended by hand before the pixel is read.
        p.end();
        return image.pixelColor(100, 160).redF(); // below the top gradient, inside the rim
    };
    // 48 / 255 is about 0.188, an encoded value; as linear light it is only about 0.03. The image
    // is filled with this grey while the ground is computed from unmeasuredBackdrop, so the two
    // must be changed together.
    constexpr int unmeasuredGrey = 48; // sRGB of the unmeasured luminance, 0.190
    struct Case {
        QRgb behind;
        std::optional<double> darkest; // as the host measured it
        double backdrop;
    };
    // A missing measurement is written in two ways: the pane gets an empty optional, ground gets a
    // NaN as its darkest place. Passing the unmeasured brightness as the only argument would
    // instead thicken the light frost, as the test before shows.
    const Case cases[] = {
        {qRgb(0, 0, 0), 0.0, 0},
        {qRgb(unmeasuredGrey, unmeasuredGrey, unmeasuredGrey), std::nullopt, TileGlassChoice::unmeasuredBackdrop},
    };
    for (const GlassTint tint : {GlassTint::light, GlassTint::dark})
        for (const Case& c : cases) {
            TileGlassChoice choice;
            choice.hasDefinition = true;
            choice.strength = 0.5;
            choice.tint = tint;
            // Unmeasured, the host keeps the strength's own frost.
            const ThemeColor ground =
                *choice.ground(c.backdrop, c.darkest ? *c.darkest : std::numeric_limits<double>::quiet_NaN());
            // The pane's faint shadow under it darkens a grey by a few levels.
            EXPECT_NEAR(paneOver(c.behind, tint, c.darkest), ground.red, 4.0 / 255)
                << int(tint) << " over " << qRed(c.behind);
        }
    const QRgb grey = qRgb(90, 90, 90);
    // The same grey lies behind both panes, so the difference comes only from the darkest place
    // reported: light frost must be visibly thicker for 0.0 than for 0.1. Dark frost ignores that
    // value, so its two pixels are equal.
    EXPECT_GT(paneOver(grey, GlassTint::light, 0.0), paneOver(grey, GlassTint::light, 0.1) + 0.05);
    EXPECT_DOUBLE_EQ(paneOver(grey, GlassTint::dark, 0.0), paneOver(grey, GlassTint::dark, 0.1));
}
