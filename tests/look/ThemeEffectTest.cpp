/*
 * Checks which colours are really shown once the store's settings act on a theme: the accent
 * override, uniform colours, the theme chosen for a single display, and the light or dark variant
 * of a personal palette. Most tests set up a ThemeStore on the fixture's own preferences and
 * files, change one setting at a time and ask the store for the resulting theme or tint. The last
 * two need no store and check the plain rules for widget tints and glass tints.
 */
#include "LookTestEnv.h"

#include "look/WidgetTint.h"

#include <limits>
#include <nlohmann/json.hpp>

using namespace qv;
using qv::test::Announcements;
using qv::test::LookTest;

namespace {

Theme withSecondary(Theme t)
{
    t.secondaryAccent = ThemeColor(0.3, 0.6, 0.9);
    return t;
}

} // namespace

using ThemeInEffect = LookTest;

// The override replaces only the first accent, and only while uniform colours are off. With them
// on, the theme's own accent returns and the second accent is dropped.
TEST_F(ThemeInEffect, AccentRule)
{
    ThemeStore store;
    const Theme base = withSecondary(Theme::forest());
    store.setCurrent(base);
    const ThemeColor override(1, 0, 1);
    store.setAccentOverride(override);

    Theme t = store.themed();
    EXPECT_EQ(t.accent, override);
    EXPECT_EQ(t.secondaryAccent, base.secondaryAccent);

    store.setUniformColors(true);
    t = store.themed();
    EXPECT_EQ(t.accent, base.accent);
    EXPECT_FALSE(t.secondaryAccent);

    // A widget's own theme: unchanged with uniform colours off, without its
    // second accent with them on; none given means the theme in effect.
    const Theme own = withSecondary(Theme::solar());
    EXPECT_EQ(store.themed(std::nullopt), store.themed());
    Theme expected = own;
    expected.secondaryAccent.reset();
    EXPECT_EQ(store.themed(own), expected);
    store.setUniformColors(false);
    EXPECT_EQ(store.themed(own), own);
    // This theme goes through as it is: the override still set in the store does not reach a theme
    // passed in.
    EXPECT_EQ(store.themed(Theme::solar()), Theme::solar());
}

TEST_F(ThemeInEffect, TintShades)
{
    ThemeStore store;
    Theme base = Theme::midnight();
    base.accent = ThemeColor(0.2, 0.4, 0.6, 0.5);
    store.setCurrent(base);
    const ThemeColor own(0.9, 0.1, 0.1);
    // With uniform colours off, neither the shade nor the theme passed along matters; the widget
    // keeps its own colour.
    for (qint64 shade : {0, 1, 2, -1, 7})
        EXPECT_EQ(store.tint(own, shade, &Theme::ocean()), own);

    store.setUniformColors(true);
    // Set only to show that it has no effect: the expected shades below start from the theme's
    // accent, not from this green.
    store.setAccentOverride(ThemeColor(0, 1, 0));
    const ThemeColor a = base.accent;
    // Scales the opacity the accent already has: shade 1 gives 0.5 * 0.84 = 0.42.
    auto faded = [&](double k) { return ThemeColor(a.red, a.green, a.blue, a.opacity * k); };
    // Moves each channel the share f of its way to white and makes it opaque: for shade 2, red
    // becomes 0.2 + 0.16 * 0.8 = 0.328.
    auto whiter = [&](double f) {
        return ThemeColor(a.red + f * (1 - a.red), a.green + f * (1 - a.green), a.blue + f * (1 - a.blue), 1);
    };
    // Odd positive shades fade, even and negative ones whiten, 0.16 more with each step. Fading
    // stops at 0.45, where shade 7 would reach 0.36, and whitening stops at 0.45, where shade 6
    // would reach 0.48. The two extreme values are there because adding to the largest qint64 or
    // negating the smallest one overflows.
    const struct {
        qint64 shade;
        ThemeColor want;
    } cases[] = {
        {0, a},
        {1, faded(0.84)},
        {2, whiter(0.16)},
        {3, faded(0.68)},
        {4, whiter(0.32)},
        {5, faded(0.52)},
        {6, whiter(0.45)},
        {7, faded(0.45)},
        {9, faded(0.45)},
        {8, whiter(0.45)},
        {-1, whiter(0.16)},
        {-2, whiter(0.16)},
        {-3, whiter(0.32)},
        {std::numeric_limits<qint64>::max(), faded(0.45)},
        {std::numeric_limits<qint64>::min(), whiter(0.45)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shade);
        const ThemeColor got = store.tint(own, c.shade);
        EXPECT_NEAR(got.red, c.want.red, 1e-12);
        EXPECT_NEAR(got.green, c.want.green, 1e-12);
        EXPECT_NEAR(got.blue, c.want.blue, 1e-12);
        EXPECT_NEAR(got.opacity, c.want.opacity, 1e-12);
    }
    // A theme passed in supplies the accent in place of the current theme.
    EXPECT_EQ(store.tint(own, 0, &Theme::ocean()), Theme::ocean().accent);
    EXPECT_EQ(store.tint(QColor(Qt::red), 2), whiter(0.16).toQColor());
    store.setUniformColors(false);
    EXPECT_EQ(store.tint(QColor(Qt::red), 2), QColor(Qt::red));
}

using PerDisplayThemes = LookTest;

TEST_F(PerDisplayThemes, SetGetClear)
{
    const PersonalPalette palette(QStringLiteral("Mine"));
    // The palette has to be known to the store, since setTheme treats an unknown id as a request
    // to remove the entry.
    writeFile(ThemeStore::defaultPalettesURL(),
              QByteArray::fromStdString(nlohmann::ordered_json::array({palette.toJson()}).dump()));
    ThemeStore store;
    const QString key = QStringLiteral("DP-1");
    const QString perDisplayKey = QStringLiteral("quorvane.perDisplayThemes");

    Announcements said(store);
    // An empty display name is ignored: no announcement, no stored entry.
    store.setTheme(QStringLiteral("ocean"), QString());
    EXPECT_TRUE(said.take().isEmpty());
    EXPECT_FALSE(prefs().contains(perDisplayKey));

    store.setTheme(QStringLiteral("ocean"), key);
    store.setTheme(palette.id, QStringLiteral("HDMI-2"));
    EXPECT_EQ(said.take().size(), 2);
    EXPECT_EQ(prefs().object(perDisplayKey).toMap(),
              (QVariantMap{{key, QStringLiteral("ocean")}, {QStringLiteral("HDMI-2"), palette.id}}));
    EXPECT_EQ(store.theme(key), Theme::ocean());
    // A personal palette always gives its light variant on a display.
    EXPECT_EQ(store.theme(QStringLiteral("HDMI-2")), palette.theme(false));
    EXPECT_FALSE(store.theme(std::nullopt));
    EXPECT_FALSE(store.theme(QStringLiteral("elsewhere")));

    store.setAccentOverride(ThemeColor(1, 0, 0));
    // The accent override applies to a display's theme too, not only to the current one.
    EXPECT_EQ(store.theme(key)->accent, ThemeColor(1, 0, 0));

    // An unknown id or none removes the entry.
    store.setTheme(QStringLiteral("not-a-theme"), QStringLiteral("HDMI-2"));
    EXPECT_EQ(store.perDisplay().keys(), QStringList{key});
    store.setTheme(std::nullopt, key);
    EXPECT_TRUE(store.perDisplay().isEmpty());
    // When the last entry goes, the key itself is removed rather than left holding an empty map.
    EXPECT_FALSE(prefs().contains(perDisplayKey));

    store.setTheme(QStringLiteral("ocean"), key);
    store.clearPerDisplayThemes();
    EXPECT_TRUE(store.perDisplay().isEmpty());
    EXPECT_FALSE(prefs().contains(perDisplayKey));
}

// Loading is more lenient than setTheme: an id without a palette gives no theme, but the entry is
// kept.
TEST_F(PerDisplayThemes, EntryOfARemovedPaletteStays)
{
    const QString gone = QStringLiteral("palette.0f8fad5b-d9cb-469f-a165-70867728950e");
    prefs().setValue(QStringLiteral("quorvane.perDisplayThemes"), QVariantMap{{QStringLiteral("DP-1"), gone}});
    ThemeStore store;
    EXPECT_FALSE(store.theme(QStringLiteral("DP-1")));
    EXPECT_EQ(store.perDisplay().value(QStringLiteral("DP-1")), gone);
}

using PersonalThemes = LookTest;

TEST_F(PersonalThemes, Resolution)
{
    const PersonalPalette palette(QStringLiteral("Mine"));
    writeFile(ThemeStore::defaultPalettesURL(),
              QByteArray::fromStdString(nlohmann::ordered_json::array({palette.toJson()}).dump()));
    ThemeStore store;
    store.setAccentOverride(ThemeColor(0, 1, 0));

    // The flag alone picks the variant: the light theme is passed in and the dark one comes back,
    // then the other way round. The palette is found through the theme's id.
    const Theme dark = *store.resolvedPersonalTheme(palette.theme(false), true);
    const Theme light = *store.resolvedPersonalTheme(palette.theme(true), false);
    EXPECT_NE(dark, light);
    EXPECT_EQ(dark.surface, palette.theme(true).surface);
    EXPECT_EQ(dark.accent, ThemeColor(0, 1, 0));

    Theme gone = Theme::midnight();
    gone.id = QStringLiteral("palette.0f8fad5b-d9cb-469f-a165-70867728950e");
    // A palette id without a palette falls back to the default theme, whatever colours the theme
    // passed in has. Neither this fallback nor the built-in theme below takes on the green
    // override.
    EXPECT_EQ(store.resolvedPersonalTheme(gone, true), Theme::defaultTheme());
    EXPECT_EQ(store.resolvedPersonalTheme(Theme::ocean(), true), Theme::ocean());
    // Nothing comes back here because the current theme is not a personal one; compare the last
    // check of this test.
    EXPECT_FALSE(store.resolvedPersonalTheme(std::nullopt, true));

    // With none given, a current personal theme is resolved.
    store.setCurrent(palette.theme(false));
    EXPECT_EQ(store.resolvedPersonalTheme(std::nullopt, true)->surface, palette.theme(true).surface);
}

TEST(WidgetTints, ResolveAndColours)
{
    EXPECT_EQ(WidgetTints::resolve(std::optional<QString>()), WidgetTint::theme);
    // Names match exactly, without trimming or change of case; anything else means the theme's
    // colour.
    for (const char* text : {"", "Red", "crimson", " red"})
        EXPECT_EQ(WidgetTints::resolve(QString::fromLatin1(text)), WidgetTint::theme) << text;
    EXPECT_EQ(WidgetTints::resolve(QStringLiteral("red")), WidgetTint::red);
    EXPECT_EQ(WidgetTints::resolve(QVariantMap{{QStringLiteral("tint"), QStringLiteral("mint")}}), WidgetTint::mint);
    EXPECT_EQ(WidgetTints::resolve(QVariantMap{{QStringLiteral("tint"), 3}}), WidgetTint::theme);
    EXPECT_EQ(WidgetTints::resolve(QVariantMap{}), WidgetTint::theme);

    EXPECT_FALSE(WidgetTints::color(WidgetTint::theme));
    ASSERT_EQ(WidgetTints::all().size(), 12);
    for (WidgetTint t : WidgetTints::all()) {
        EXPECT_EQ(WidgetTints::fromRaw(WidgetTints::rawValue(t)), t);
        // The theme tint has no colour, so its empty optional must not be dereferenced.
        if (t != WidgetTint::theme) {
            EXPECT_EQ(WidgetTints::color(t)->opacity, 1);
        }
    }
    EXPECT_EQ(WidgetTints::color(WidgetTint::indigo), ThemeColor(0.35, 0.34, 0.84, 1));
    EXPECT_EQ(WidgetTints::title(WidgetTint::graphite), QLatin1String("Graphite"));
}

TEST(GlassTints, Rules)
{
    for (bool systemIsDark : {false, true}) {
        // For the automatic tint the two rules are opposites: a dark system gets light glass but a
        // solid fill that is not white. A fixed tint gives both the same answer and ignores the
        // system.
        EXPECT_EQ(GlassTints::prefersLightGlass(GlassTint::automatic, systemIsDark), systemIsDark);
        EXPECT_EQ(GlassTints::solidIsWhite(GlassTint::automatic, systemIsDark), !systemIsDark);
        EXPECT_TRUE(GlassTints::prefersLightGlass(GlassTint::light, systemIsDark));
        EXPECT_TRUE(GlassTints::solidIsWhite(GlassTint::light, systemIsDark));
        EXPECT_FALSE(GlassTints::prefersLightGlass(GlassTint::dark, systemIsDark));
        EXPECT_FALSE(GlassTints::solidIsWhite(GlassTint::dark, systemIsDark));
    }
    EXPECT_EQ(GlassTints::fromRaw(QStringLiteral("auto")), GlassTint::automatic);
    EXPECT_FALSE(GlassTints::fromRaw(QStringLiteral("Auto")));
}
