/*
 * Checks how a palette with a light and a dark half turns into a Theme, how it goes to JSON and
 * back, and which palettes validated() lets through. A palette starts from its constructor's
 * defaults with an id of its own, and a test then changes single fields. The expected separators
 * and raised surfaces are mixes of surface and ink, so a changed mixing share shows up here as a
 * changed number.
 */
#include "LookPrinters.h"
#include "look/PersonalPalette.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using qv::PersonalPalette;
using qv::Theme;
using qv::ThemeColor;
using json = nlohmann::ordered_json;

namespace {

// The tolerance is half a unit of the fourth decimal, the place the expected values are rounded
// to. The channels are given apart and need not be equal.
void expectGrey(const ThemeColor& c, double r, double g, double b)
{
    EXPECT_NEAR(c.red, r, 5e-5);
    EXPECT_NEAR(c.green, g, 5e-5);
    EXPECT_NEAR(c.blue, b, 5e-5);
    EXPECT_DOUBLE_EQ(c.opacity, 1);
}

// Copies of one static palette share its id and name, so themes from two calls can differ only
// through the surface.
PersonalPalette withSurface(const ThemeColor& surface)
{
    static const PersonalPalette base(QStringLiteral("Grey"));
    PersonalPalette p = base;
    p.light.surface = surface;
    return p;
}

} // namespace

TEST(PersonalPaletteTheme, DefaultColours)
{
    const PersonalPalette p(QStringLiteral("Mine"));
    EXPECT_TRUE(PersonalPalette::isPaletteId(p.id));
    EXPECT_EQ(p.id, p.id.toLower());

    const Theme light = p.theme(false);
    EXPECT_EQ(light.id, p.id);
    EXPECT_EQ(light.name, QLatin1String("Mine"));
    EXPECT_EQ(light.textPrimary, ThemeColor(0, 0, 0, 1));
    expectGrey(light.surface, 0.9608, 0.9569, 0.9804);
    // Mixes from surface towards ink: 10 % here, 78 % for the secondary text, 24 % for the
    // separator. In red: 0.9608 * 0.9 = 0.8647, 0.9608 * 0.22 = 0.2114, 0.9608 * 0.76 = 0.7302.
    expectGrey(light.surfaceElevated, 0.8647, 0.8612, 0.8824);
    expectGrey(light.textSecondary, 0.2114, 0.2105, 0.2157);
    expectGrey(light.separator, 0.7302, 0.7272, 0.7451);
    EXPECT_EQ(light.accent, ThemeColor::fromHex(QStringLiteral("#4056AC")));
    EXPECT_EQ(light.secondaryAccent, ThemeColor::fromHex(QStringLiteral("#8040A6")));

    const Theme dark = p.theme(true);
    EXPECT_EQ(dark.textPrimary, ThemeColor(1, 1, 1, 1));
    expectGrey(dark.surface, 0.1255, 0.1255, 0.1961);
    expectGrey(dark.surfaceElevated, 0.2129, 0.2129, 0.2765);
    expectGrey(dark.textSecondary, 0.8076, 0.8076, 0.8231);
    expectGrey(dark.separator, 0.3354, 0.3354, 0.389);
}

TEST(PersonalPaletteTheme, GreySurfaces)
{
    struct Case {
        double grey;
        double ink;
        bool elevatedMoves;
        double separator;
    };
    // The ink is black or white, whichever contrasts more: 0.5 gives about 5.3 against black and
    // 4.0 against white, while at 0.46 white just wins, 4.59 to 4.58.
    const Case cases[] = {
        {0.5, 0, false, 0.38},
        {0.46, 1, false, 0.46 + 0.54 * 0.24},
        {0.35, 1, true, 0.35 + 0.65 * 0.24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        const Theme t = withSurface(ThemeColor(c.grey, c.grey, c.grey)).theme(false);
        expectGrey(t.textPrimary, c.ink, c.ink, c.ink);
        const double elevated = c.elevatedMoves ? c.grey + (c.ink - c.grey) * 0.1 : c.grey;
        expectGrey(t.surfaceElevated, elevated, elevated, elevated);
        expectGrey(t.textSecondary, c.ink, c.ink, c.ink);
        expectGrey(t.separator, c.separator, c.separator, c.separator);
    }
    // Translucent or out-of-range surfaces give the theme of their clamped opaque form.
    const Theme clamped = withSurface(ThemeColor(1, 0.2, 0.3, 1)).theme(false);
    EXPECT_EQ(withSurface(ThemeColor(1, 0.2, 0.3, 0.3)).theme(false), clamped);
    EXPECT_EQ(withSurface(ThemeColor(1.7, 0.2, 0.3, 1)).theme(false), clamped);
}

TEST(PersonalPaletteJson, RoundTripAndMissingKeys)
{
    const PersonalPalette p(QStringLiteral("Mine"));
    EXPECT_EQ(PersonalPalette::fromJson(p.toJson()), p);
    json broken = p.toJson();
    broken["dark"].erase("secondary");
    QString why;
    EXPECT_FALSE(PersonalPalette::fromJson(broken, &why));
    EXPECT_TRUE(why.contains(QLatin1String("dark.secondary")));
    json list = json::array({p.toJson(), broken});
    // One bad entry rejects the whole list, the good palette before it included.
    EXPECT_FALSE(PersonalPalette::listFromJson(list));
}

TEST(PersonalPaletteValidation, KeepsWellFormedDistinctPalettes)
{
    auto named = [](const QString& name) { return PersonalPalette(name); };
    QList<PersonalPalette> input;
    for (int i = 0; i < 13; ++i)
        input.append(named(QStringLiteral("P%1").arg(i)));
    QList<PersonalPalette> kept = PersonalPalette::validated(input);
    // The first twelve win: P0 to P11 stay, P12 goes.
    ASSERT_EQ(kept.size(), 12);
    EXPECT_EQ(kept.back().name, QLatin1String("P11"));

    PersonalPalette notUuid = named(QStringLiteral("a"));
    notUuid.id = QStringLiteral("palette.not-a-uuid");
    PersonalPalette noPrefix = named(QStringLiteral("b"));
    // Cuts the 8 characters of "palette." and leaves the bare UUID.
    noPrefix.id = noPrefix.id.mid(8);
    PersonalPalette upper = named(QStringLiteral("c"));
    upper.id = QStringLiteral("palette.") + upper.id.mid(8).toUpper();
    const PersonalPalette sixty = named(QString(60, QLatin1Char('x')));
    const PersonalPalette sixtyOne = named(QString(61, QLatin1Char('x')));
    // Sixty characters, each two code units long.
    const PersonalPalette emoji = named(QString::fromUtf8("\xF0\x9F\x8C\x99").repeated(60));
    const PersonalPalette blank = named(QStringLiteral(" \n\t "));
    PersonalPalette duplicate = named(QStringLiteral("dup"));
    duplicate.id = sixty.id;
    // Stays, because the palette that had this id before it is itself dropped for its 61
    // characters; a dropped palette does not reserve its id.
    PersonalPalette dupOfDropped = named(QStringLiteral("second"));
    dupOfDropped.id = sixtyOne.id;

    kept = PersonalPalette::validated(
        {notUuid, noPrefix, upper, sixty, sixtyOne, emoji, blank, duplicate, dupOfDropped});
    QStringList names;
    for (const auto& p : kept)
        names << p.name.left(3);
    EXPECT_EQ(names, (QStringList{QStringLiteral("c"), QStringLiteral("xxx"), emoji.name.left(3),
                                  QStringLiteral("sec")}));
}
