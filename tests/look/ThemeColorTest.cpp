#include "LookPrinters.h"
#include "look/ThemeColor.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using qv::ThemeColor;

namespace {

void expectColor(const ThemeColor& c, double r, double g, double b, double a, double eps = 1e-9)
{
    EXPECT_NEAR(c.red, r, eps);
    EXPECT_NEAR(c.green, g, eps);
    EXPECT_NEAR(c.blue, b, eps);
    EXPECT_NEAR(c.opacity, a, eps);
}

struct HexCase {
    const char* text;
    double opacity;
    double r, g, b, a;
};

} // namespace

TEST(ThemeColorHex, ReadsTheForms)
{
    const HexCase cases[] = {
        {"#0A84FF", 1, 10 / 255., 132 / 255., 1, 1},
        {"0A84FF", 1, 10 / 255., 132 / 255., 1, 1},
        {"0x0A84FF", 1, 10 / 255., 132 / 255., 1, 1},
        {"  #0a84ff\n", 1, 10 / 255., 132 / 255., 1, 1},
        {"", 0.5, 0, 0, 0, 0.5},
        {"zz", 0.7, 0, 0, 0, 0.7},
        {"12G4", 1, 0, 0, 18 / 255., 1},
        {"##FF0000", 1, 0, 0, 0, 1},
        // Short forms expand as on the web; an alpha pair multiplies the opacity.
        {"#fff", 1, 1, 1, 1, 1},
        {"#f80", 1, 1, 136 / 255., 0, 1},
        {"#fff8", 1, 1, 1, 1, 0x88 / 255.},
        {"FF8800CC", 1, 1, 136 / 255., 0, 204 / 255.},
        {"#ffffff80", 0.5, 1, 1, 1, 0.5 * 128 / 255.},
        // Other lengths keep the low 24 bits.
        {"1FF0000", 1, 1, 0, 0, 1},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        expectColor(ThemeColor::fromHex(QString::fromLatin1(c.text), c.opacity), c.r, c.g, c.b, c.a);
    }
}

TEST(ThemeColorArithmetic, ClampsAndMeasuresContrast)
{
    expectColor(ThemeColor(2, -1, NAN, 0.3).normalizedOpaque(), 1, 0, 0, 1);
    expectColor(ThemeColor(INFINITY, 0.4, -INFINITY, 0).normalizedOpaque(), 0, 0.4, 0, 1);
    const ThemeColor white(1, 1, 1), black(0, 0, 0);
    EXPECT_DOUBLE_EQ(white.contrast(black), 21);
    EXPECT_DOUBLE_EQ(black.contrast(white), 21);
    const ThemeColor blue = ThemeColor::fromHex(QStringLiteral("0A84FF"));
    EXPECT_DOUBLE_EQ(blue.contrast(blue), 1);
    EXPECT_NEAR(blue.contrast(white), 3.65, 0.01);
    // Opacity plays no part.
    EXPECT_DOUBLE_EQ(ThemeColor(0, 0, 0, 0.1).contrast(white), 21);
}

TEST(ThemeColorArithmetic, Brightening)
{
    const ThemeColor black(0, 0, 0), white(1, 1, 1);
    // Already readable: returned exactly, opacity and out-of-range parts included.
    const ThemeColor readable(0.9, 0.9, 1.4, 0.3);
    EXPECT_EQ(readable.brightened(4.5, black), readable);

    // Near black moves along grey towards white and keeps its opacity.
    const ThemeColor dim = ThemeColor(0.01, 0.01, 0.01, 0.5).brightened(4.5, black);
    EXPECT_DOUBLE_EQ(dim.red, dim.green);
    EXPECT_DOUBLE_EQ(dim.green, dim.blue);
    EXPECT_DOUBLE_EQ(dim.opacity, 0.5);
    EXPECT_GE(dim.contrast(black), 4.5);
    EXPECT_LT(dim.contrast(black), 4.52);

    // A dark blue first gains brightness along its own hue, then turns towards white.
    const ThemeColor navy = ThemeColor(0, 0, 0.2, 1).brightened(2, black);
    EXPECT_DOUBLE_EQ(navy.red, 0);
    EXPECT_GE(navy.contrast(black), 2);
    const ThemeColor sky = ThemeColor(0, 0, 0.2, 1).brightened(3, black);
    EXPECT_GT(sky.red, 0);
    EXPECT_DOUBLE_EQ(sky.blue, 1);

    // Against white brightening only loses contrast: the end of the path.
    expectColor(ThemeColor(0.5, 0.5, 0.5, 0.8).brightened(4.5, white), 1, 1, 1, 0.8);
}

TEST(ThemeColorJson, RequiresEveryComponentAndKeepsRanges)
{
    using json = nlohmann::ordered_json;
    EXPECT_FALSE(ThemeColor::fromJson(json::parse(R"({"red":1,"green":1,"blue":1})")));
    EXPECT_FALSE(ThemeColor::fromJson(json::parse(R"({"red":1,"green":"1","blue":1,"opacity":1})")));
    EXPECT_FALSE(ThemeColor::fromJson(json::parse(R"([1,1,1,1])")));
    const auto wide = ThemeColor::fromJson(json::parse(R"({"red":2,"green":-1,"blue":0.5,"opacity":1})"));
    ASSERT_TRUE(wide);
    expectColor(*wide, 2, -1, 0.5, 1);
    EXPECT_EQ(ThemeColor::fromJson(wide->toJson()), wide);
}

TEST(ThemeColorQt, ColourWithoutRgbFormIsWhite)
{
    expectColor(ThemeColor::fromQColor(QColor()), 1, 1, 1, 1);
    expectColor(ThemeColor::fromQColor(QColor::fromRgbF(0.25f, 0.5f, 1.f, 0.5f)), 0.25, 0.5, 1, 0.5, 1e-4);
}

TEST(ThemeColorMix, ClampsTheShareAndIsOpaque)
{
    const ThemeColor base(0.2, 0.4, 0.6, 0.3);
    const ThemeColor red(1, 0, 0, 1);
    struct Case {
        double by;
        double r, g, b;
    };
    for (const Case& c : {Case{0.5, 0.6, 0.2, 0.3}, Case{-1, 0.2, 0.4, 0.6}, Case{7, 1, 0, 0},
                          Case{std::nan(""), 0.2, 0.4, 0.6}}) {
        SCOPED_TRACE(c.by);
        expectColor(base.mixed(red, c.by), c.r, c.g, c.b, 1);
    }
    // Colours without an RGB form: the base counts as grey, the other as white.
    EXPECT_EQ(ThemeColor::mix(QColor(), QColor(Qt::black), 0.5), QColor::fromRgbF(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(ThemeColor::mix(QColor(Qt::black), QColor(), 1), QColor(Qt::white));
}

// An ink too faint for its ground first gains opacity, then moves away from
// the ground on its own side: a dark ink darkens, a light one lightens.
TEST(ThemeColorArithmetic, ReadableOnRaisesOpacityThenMovesAwayFromTheGround)
{
    const ThemeColor white{1, 1, 1, 1}, black{0, 0, 0, 1}, grey{0.5, 0.5, 0.5, 1};
    const ThemeColor lightGrey{0.62, 0.62, 0.62, 1}, darkGrey{0.35, 0.35, 0.35, 1};
    const ThemeColor faint{1, 1, 1, 0.3};
    const ThemeColor raised = faint.readableOn(black, 4.5);
    EXPECT_GT(raised.opacity, 0.3);
    EXPECT_GE(black.mixed(raised, raised.opacity).contrast(black), 4.5);
    EXPECT_EQ(white.readableOn(black, 4.5), white);

    const ThemeColor darkened = ThemeColor(0.3, 0.3, 0.35, 1).readableOn(lightGrey, 4.5);
    EXPECT_LT(darkened.luminance(), ThemeColor(0.3, 0.3, 0.35, 1).luminance());
    EXPECT_GE(darkened.contrast(lightGrey), 4.5);
    const ThemeColor lightened = ThemeColor(0.7, 0.7, 0.8, 1).readableOn(darkGrey, 4.5);
    EXPECT_GT(lightened.luminance(), ThemeColor(0.7, 0.7, 0.8, 1).luminance());
    EXPECT_GE(lightened.contrast(darkGrey), 4.5);
    // Out of reach on its side: the extreme of that side.
    EXPECT_EQ(ThemeColor(0.45, 0.45, 0.45, 1).readableOn(grey, 21), black);
}
