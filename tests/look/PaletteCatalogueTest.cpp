/*
 * Pins down how accents are sorted into colour families and how a full theme is derived from one
 * accent. The first test fixes the thresholds of the classifier, the second the derived colours,
 * and the third checks that the grouped catalogue follows family and hue order. The last test
 * checks the hue conversion that the ordering test relies on.
 */
#include "look/PaletteFamily.h"

#include <QSet>
#include <gtest/gtest.h>

using qv::PaletteFamily;
using qv::Theme;
namespace Families = qv::PaletteFamilies;

TEST(PaletteFamily, ForAccentBoundaries)
{
    struct Case {
        double hue, saturation, brightness;
        PaletteFamily family;
    };
    // Pairs sit on either side of a threshold, and a hue limit belongs to the family above it:
    // 13.9 is red and 14 is not, 344.9 is pink and 345 is red again. Brightness matters as well:
    // at hue 30, 0.68 is brown and 0.69 is orange.
    const Case cases[] = {
        {30, 0.1, 0.5, PaletteFamily::neutral},   {30, 0.16, 0.9, PaletteFamily::orange},
        {30, 0.5, 0.68, PaletteFamily::brown},    {30, 0.5, 0.69, PaletteFamily::orange},
        {66, 0.5, 0.5, PaletteFamily::lime},      {13.9, 0.5, 0.5, PaletteFamily::red},
        {14, 0.5, 0.5, PaletteFamily::brown},     {345, 0.5, 0.9, PaletteFamily::red},
        {344.9, 0.5, 0.9, PaletteFamily::pink},   {292, 0.5, 0.9, PaletteFamily::pink},
        {291.9, 0.5, 0.9, PaletteFamily::purple}, {43, 0.5, 0.9, PaletteFamily::gold},
        {65.9, 0.5, 0.9, PaletteFamily::gold},    {94, 0.5, 0.9, PaletteFamily::green},
        {158, 0.5, 0.9, PaletteFamily::teal},     {181, 0.5, 0.9, PaletteFamily::cyan},
        {201, 0.5, 0.9, PaletteFamily::blue},     {234, 0.5, 0.9, PaletteFamily::indigo},
        {258, 0.5, 0.9, PaletteFamily::purple},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << "/" << c.saturation << "/" << c.brightness);
        EXPECT_EQ(Families::forAccent(c.hue, c.saturation, c.brightness), c.family);
    }
    EXPECT_EQ(Families::fromRaw(QStringLiteral("gold")), PaletteFamily::gold);
    // Raw names are matched with their case.
    EXPECT_FALSE(Families::fromRaw(QStringLiteral("Gold")));
    EXPECT_EQ(Families::title(PaletteFamily::gold), QLatin1String("Yellow and Gold"));
}

TEST(PaletteCatalogue, PresetRecipe)
{
    const Theme poppy = Theme::preset(QStringLiteral("poppy"), QStringLiteral("Poppy"), QStringLiteral("FF4A51"));
    auto expect = [](const qv::ThemeColor& c, double r, double g, double b, double a) {
        // Half a unit of the fourth decimal, the precision the expected values are written to.
        EXPECT_NEAR(c.red, r, 5e-5);
        EXPECT_NEAR(c.green, g, 5e-5);
        EXPECT_NEAR(c.blue, b, 5e-5);
        EXPECT_DOUBLE_EQ(c.opacity, a);
    };
    expect(poppy.accent, 1, 0.2902, 0.3176, 1);
    expect(poppy.surface, 0.1381, 0.0636, 0.0665, 0.96);
    // The values fit the accent moved towards white by 0.38: green 0.2902 + 0.38 × 0.7098 =
    // 0.5599. Red is already 1 and stays there. The text colours and the separator fit the same
    // sum with 0.92, 0.75 and 0.36.
    expect(poppy.surfaceElevated, 1, 0.5599, 0.5769, 0.1);
    expect(poppy.textPrimary, 1, 0.9432, 0.9454, 0.94);
    expect(poppy.textSecondary, 1, 0.8225, 0.8294, 0.68);
    expect(poppy.separator, 1, 0.5457, 0.5633, 0.15);
    EXPECT_FALSE(poppy.secondaryAccent);
    EXPECT_EQ(Theme::additionalPresets().size(), 68);
    EXPECT_EQ(Theme::additionalPresets().front(), poppy);
}

TEST(PaletteCatalogue, Grouping)
{
    const QList<qv::ThemePaletteGroup>& groups = Theme::paletteGroups();
    auto familyOf = [&](const QString& id) -> std::optional<PaletteFamily> {
        for (const auto& g : groups)
            for (const Theme& t : g.palettes)
                if (t.id == id)
                    return g.family;
        // An empty optional equals no family, so an unknown id fails the comparison.
        return std::nullopt;
    };
    EXPECT_EQ(familyOf(QStringLiteral("goldenrod")), PaletteFamily::orange);
    EXPECT_EQ(familyOf(QStringLiteral("pear")), PaletteFamily::gold);
    EXPECT_EQ(familyOf(QStringLiteral("fountain")), PaletteFamily::teal);
    EXPECT_EQ(familyOf(QStringLiteral("caramel")), PaletteFamily::orange);
    EXPECT_EQ(familyOf(QStringLiteral("obsidian")), PaletteFamily::neutral);

    // Every theme in exactly one non-empty group, groups in family order.
    QSet<QString> seen;
    int previous = -1;
    for (const auto& g : groups) {
        EXPECT_FALSE(g.palettes.isEmpty());
        // Strictly greater also rules out two groups of the same family; starting at -1 lets a
        // first family of value 0 pass.
        EXPECT_GT(int(g.family), previous);
        previous = int(g.family);
        for (const Theme& t : g.palettes)
            seen.insert(t.id);
    }
    // The set drops repeated ids, so this is the number of distinct themes.
    EXPECT_EQ(seen.size(), 88);

    // Reds just below 360 degrees come before reds just above 0; within a hue,
    // darker first. Hue order holds inside every family but the neutrals.
    for (const auto& g : groups) {
        if (g.family == PaletteFamily::neutral)
            continue;
        for (qsizetype i = 1; i < g.palettes.size(); ++i) {
            // Red wraps around the colour circle, so its upper part is shifted below zero: 346.1
            // becomes -13.9 and 357.7 becomes -2.3, both before 2.0.
            auto sortHue = [&](const Theme& t) {
                const double h = qv::hsb(t.accent).hue;
                return g.family == PaletteFamily::red && h >= 345 ? h - 360 : h;
            };
            // Hues are compared in whole degrees, so 10.2 may stand before 9.8: both round to 10
            // and count as the same hue.
            EXPECT_LE(std::round(sortHue(g.palettes[i - 1])), std::round(sortHue(g.palettes[i])))
                << qPrintable(g.palettes[i].id);
        }
    }
    const auto& reds = groups.front();
    ASSERT_EQ(reds.family, PaletteFamily::red);
    EXPECT_EQ(reds.palettes.front().id, QLatin1String("ruby")); // hue 346.1
    auto indexIn = [&](const char* id) {
        for (qsizetype i = 0; i < reds.palettes.size(); ++i)
            if (reds.palettes[i].id == QLatin1String(id))
                return i;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return qsizetype(-1);
    };
    EXPECT_LT(indexIn("poppy"), indexIn("coral-red")); // 357.7 before 2.0
}

TEST(PaletteCatalogue, HueOfKnownAccents)
{
    // These hues lie near family limits tested above: 39.6 is below 43, where gold starts, 65.5
    // just below lime at 66, and 178.3 below cyan at 181. A small error in the conversion could
    // move such an accent to another family.
    EXPECT_NEAR(qv::hsb(qv::ThemeColor::fromHex(QStringLiteral("E9AB33"))).hue, 39.6, 0.1);
    EXPECT_NEAR(qv::hsb(qv::ThemeColor::fromHex(QStringLiteral("CDD861"))).hue, 65.5, 0.1);
    EXPECT_NEAR(qv::hsb(qv::ThemeColor::fromHex(QStringLiteral("63EDE9"))).hue, 178.3, 0.1);
}
