/*
 * Pins down how Theme values are read, listed and derived. The JSON tests change copies or JSON
 * objects of built-in themes and read them back; the catalogue test fixes the order and ids of the
 * built-ins; the contrast tests compare computed fills, label colours and window themes with known
 * colours. The tests share only constants and two small helpers, so they can run in any order.
 */
#include "LookPrinters.h"
#include "look/Theme.h"

#include <QSet>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using qv::Theme;
using qv::ThemeColor;
using json = nlohmann::ordered_json;

namespace {

ThemeColor hex(const char* text, double opacity = 1)
{
    return ThemeColor::fromHex(QLatin1String(text), opacity);
}

// The default tolerance is just over 1/255 (about 0.0039), so a channel may be one 8-bit step off.
// Exact arithmetic is checked with 1e-9 instead.
void expectNear(const ThemeColor& c, const ThemeColor& want, double eps = 0.004)
{
    EXPECT_NEAR(c.red, want.red, eps);
    EXPECT_NEAR(c.green, want.green, eps);
    EXPECT_NEAR(c.blue, want.blue, eps);
    EXPECT_NEAR(c.opacity, want.opacity, eps);
}

const ThemeColor White(1, 1, 1), Black(0, 0, 0);

} // namespace

TEST(ThemeJson, RoundTripAndOptionalSecondaryAccent)
{
    Theme t = Theme::ocean();
    t.secondaryAccent = ThemeColor(0.1, 0.2, 0.3, 0.4);
    // An empty result would not equal t, so this line also fails if the theme cannot be read.
    EXPECT_EQ(Theme::fromJson(t.toJson()), t);

    json plain = Theme::midnight().toJson();
    EXPECT_FALSE(plain.contains("secondaryAccent"));
    // Null counts as absent here, and an unknown key does not make the theme unreadable.
    plain["secondaryAccent"] = nullptr;
    plain["extra"] = "ignored";
    const auto read = Theme::fromJson(plain);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Theme::midnight());
    EXPECT_FALSE(read->toJson().contains("secondaryAccent"));
}

TEST(ThemeJson, RefusesMissingOrMistypedKeys)
{
    for (const char* key : {"id", "name", "accent", "surface", "surfaceElevated", "textPrimary", "textSecondary",
                            "separator"}) {
        SCOPED_TRACE(key);
        // Starts from a complete object each time, so exactly one key is missing and the reason
        // must name that one.
        json j = Theme::graphite().toJson();
        j.erase(key);
        QString why;
        EXPECT_FALSE(Theme::fromJson(j, &why));
        EXPECT_TRUE(why.contains(QLatin1String(key)));
    }
    json j = Theme::graphite().toJson();
    j["name"] = 5;
    EXPECT_FALSE(Theme::fromJson(j));
    j = Theme::graphite().toJson();
    // Being optional does not excuse a wrong type: a string here refuses the whole theme, while
    // null is accepted.
    j["secondaryAccent"] = "blue";
    EXPECT_FALSE(Theme::fromJson(j));
}

TEST(ThemeCatalogue, OrderIdsAndDefault)
{
    EXPECT_EQ(Theme::defaultTheme(), Theme::midnight());
    const QList<Theme>& all = Theme::builtIns();
    // Stops the test on a wrong count, since the lines below index up to 87.
    ASSERT_EQ(all.size(), 88);
    EXPECT_EQ(all[0].id, QLatin1String("midnight"));
    EXPECT_EQ(all[3].id, QLatin1String("forest"));
    EXPECT_EQ(all[19].id, QLatin1String("obsidian"));
    EXPECT_EQ(all[20].id, QLatin1String("poppy"));
    EXPECT_EQ(all[87].id, QLatin1String("chalk"));
    QSet<QString> ids;
    for (const Theme& t : all) {
        ids.insert(t.id);
        EXPECT_FALSE(t.secondaryAccent) << qPrintable(t.id);
        EXPECT_GT(t.textPrimary.green, 0.5) << qPrintable(t.id);
    }
    // The set drops duplicates, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), all.size());
    EXPECT_EQ(Theme::tokyoDrift().name, QLatin1String("Tokyo Drift"));
    EXPECT_EQ(Theme::sunset().name, QLatin1String("Sunset Glow"));
    expectNear(Theme::deepSpace().surface, hex("020215", 0.98), 1e-9);
    // Compares addresses: the lookup returns a pointer into the builtIns() list, not to a copy.
    EXPECT_EQ(Theme::builtIn(QStringLiteral("lava_flow")), &all[12]);
    EXPECT_EQ(Theme::builtIn(QStringLiteral("nope")), nullptr);
}

TEST(ThemeContrastRules, ProminentLabelAndFill)
{
    struct Case {
        Theme theme;
        ThemeColor label;
        ThemeColor fill;
    };
    const Case cases[] = {
        {Theme::midnight(), Black, hex("0A84FF")},
        {Theme::graphite(), White, hex("5E5CE6")},
        {Theme::appChrome(), White, hex("0866CF")},
        {Theme::appChromeDark(), White, hex("096BD1")},
        {Theme::windowChrome(true, true), White, hex("096BD1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.theme.id));
        EXPECT_EQ(c.theme.prominentLabel(), c.label);
        EXPECT_EQ(c.theme.prominentFill(false, false), c.fill);
    }
    // Only the dark chrome itself swaps its fill; a copy of its accent under another id does not.
    Theme copy = Theme::appChromeDark();
    copy.id = QStringLiteral("mine");
    EXPECT_EQ(copy.prominentFill(false, false), hex("429CFF"));
    // The label follows the fill: black on the unswapped accent, white on the swapped fill of the
    // dark chrome.
    EXPECT_EQ(copy.prominentLabel(), Black);

    // White label: darken; black label: lighten; opacity moves towards 1 by the same share.
    Theme g = Theme::graphite();
    g.accent.opacity = 0.5;
    const ThemeColor a = g.accent;
    // With an opacity of 0.5, the 8% step gives 0.54 and the 16% step below gives 0.58, while the
    // colour channels shrink to 0.92 and 0.84 of their value.
    expectNear(g.prominentFill(true, false), {a.red * 0.92, a.green * 0.92, a.blue * 0.92, 0.5 + 0.08 * 0.5}, 1e-9);
    expectNear(g.prominentFill(true, true), {a.red * 0.84, a.green * 0.84, a.blue * 0.84, 0.5 + 0.16 * 0.5}, 1e-9);
    const ThemeColor m = Theme::midnight().accent;
    // The second flag alone already gives the 16% step. Each channel covers that share of its
    // distance to 1, so blue and opacity, already at 1, stay there.
    expectNear(Theme::midnight().prominentFill(false, true),
               {m.red + 0.16 * (1 - m.red), m.green + 0.16 * (1 - m.green), 1, 1}, 1e-9);
}

TEST(ThemeContrastRules, LabelInk)
{
    const Theme chrome = Theme::appChrome();
    EXPECT_EQ(chrome.labelInk(hex("0866CF"), false), hex("0866CF"));
    const ThemeColor orange = chrome.labelInk(hex("FF9500"), false);
    // The expected colour lies about six tenths of the way from FF9500 to 1C1C21: red falls from
    // 255 to 119, which is 136 of the 227 steps down to 28. Yellow, below, goes all the way.
    expectNear(orange, hex("774C14"));
    EXPECT_NEAR(orange.contrast(chrome.surface), 6.6, 0.1);
    EXPECT_EQ(chrome.labelInk(hex("FFFF00"), false), hex("1C1C21"));

    // Dark themes brighten to the 4.5:1 text needs against their surface.
    const Theme dark = Theme::midnight();
    const ThemeColor ink = dark.labelInk(ThemeColor(0.1, 0.1, 0.3), false);
    EXPECT_GE(ink.contrast(dark.surface), 4.5);
    // The upper bound shows that brightening stops close to the required contrast instead of
    // jumping to white.
    EXPECT_LT(ink.contrast(dark.surface), 4.55);

    // With the second argument true the colour comes back untouched, even where it was adjusted
    // above.
    EXPECT_EQ(chrome.labelInk(hex("FFFF00"), true), hex("FFFF00"));
    EXPECT_EQ(dark.labelInk(ThemeColor(0.1, 0.1, 0.3), true), ThemeColor(0.1, 0.1, 0.3));
}

TEST(ThemeContrastRules, WindowChrome)
{
    EXPECT_EQ(Theme::windowChrome(false, false), Theme::appChrome());
    EXPECT_EQ(Theme::windowChrome(true, false), Theme::appChromeDark());

    // Built by hand from the plain chrome, so equality shows that the second flag changes the
    // secondary text and the separator and leaves the id and name alone.
    Theme light = Theme::appChrome();
    light.textSecondary = hex("424955");
    light.separator = hex("202936", 0.38);
    EXPECT_EQ(Theme::windowChrome(false, true), light);
    EXPECT_EQ(light.id, QLatin1String("app-chrome"));
    EXPECT_EQ(light.name, QLatin1String("App"));

    Theme dark = Theme::appChromeDark();
    dark.textSecondary = hex("D5DBE3");
    dark.separator = hex("FFFFFF", 0.38);
    EXPECT_EQ(Theme::windowChrome(true, true), dark);
}
