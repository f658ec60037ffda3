/*
 * Checks how a widget with a single part is laid out at each size. A test builds a Laid from one
 * element, then lay passes its kit and part to single, and the returned rows are examined by
 * position, width and style. The kit is built once and the size is given to each call, so one Laid
 * serves several sizes. Most expectations follow from what the part offers: a percentage gets a
 * ring, a live value a sparkline, and a plain number a filler such as a symbol tile. The last
 * tests pin one layout as JSON and check the topic, recipe and visual steps that come before the
 * layout.
 */
#include "DesignFixture.h"

#include "custom/document/CustomCoding.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The wide layout of a plain number: label and value beside a tinted 34% symbol tile.
const char* const GOLDEN_WIDE = R"({"layout":"row","rows":[{"layout":"column","rows":[{"elements":[{"color":"secondary","lines":1,"style":"caption","text":"Power","type":"text"}],"height":"fit"},{"elements":[{"color":"primary","design":"rounded","lines":1,"style":"display","text":"{x}","type":"text","weight":"bold"}]}],"spacing":2.0,"valign":"center"},{"layout":"column","rows":[{"align":"center","elements":[{"color":"#FFFFFF","scale":2.0,"symbol":"sparkles","type":"icon"}]}],"style":{"background":["#FF0000","#A60042"],"corner":14.0},"valign":"center","width":"34%"}],"spacing":10.0})";

using namespace CustomAIDesigner;
using namespace designfix;

// Keeps a part together with the kit it was read from, since single needs both.
struct Laid {
    Kit kit;
    Part part;
};

// Makes a one-row widget named "Power" with the standard sizes and takes the first part found in
// it. The name matters: it appears as the caption in the golden layout and is compared with the
// label in a later test.
Laid onePart(CustomElement main, Options options = {}, std::optional<Topic> topic = std::nullopt)
{
    Kit kit = kitFor(widget({row({std::move(main)})}, WidgetSizes::standardSizes(), "Power"), options);
    // The recipe is swapped after the kit is built because kitFor reads the topic without a wish.
    // The accent stays the fixture's red whatever topic is given.
    if (topic)
        kit.recipe = recipe(*topic);
    const Part p = kit.anatomy.parts.first();
    return {kit, p};
}

// With headed true, the big sizes leave out their own header row, so the result has one row fewer.
QList<CustomRow> lay(const Laid& l, WidgetSize size, bool headed = false)
{
    return single(l.kit, l.part, size, headed);
}

// Looks through nested rows too; the symbol tile's icon, for example, sits one row below the
// column that is passed in.
bool hasType(const CustomRow& r, Type t)
{
    for (const CustomElement& e : r.allElements())
        if (e.type == t)
            return true;
    return false;
}

// The ten sizes fall into three shapes: stacked for two, split for two, and a header with a big
// card for the other six. A new size has to be added to one of these loops to be covered.
TEST(DesignSingleTest, PercentPartAtEverySize)
{
    const Laid battery = onePart(el(Type::text, "{battery} %"));
    // The ring depends on this reading of "{battery} %", so a wrong nature stops the test here
    // instead of failing in every loop.
    ASSERT_EQ(battery.part.nature, Nature::percent);
    for (WidgetSize size : {WidgetSize::small, WidgetSize::tall}) {
        // Stacked: the ring face, a stack of ring and value.
        const QList<CustomRow> rows = lay(battery, size);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].spacing, 4);
        EXPECT_EQ(rows[0].rows->last().layout, CustomLayoutKind::stack);
    }
    for (WidgetSize size : {WidgetSize::wide, WidgetSize::banner}) {
        // Split: text beside a 42% card column holding the ring.
        const QList<CustomRow> rows = lay(battery, size);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].layout, CustomLayoutKind::row);
        EXPECT_EQ(rows[0].spacing, 10);
        const CustomRow& right = rows[0].rows->last();
        EXPECT_EQ(right.width, QStringLiteral("42%"));
        EXPECT_EQ(right.style->background, QStringList{"glass"});
        EXPECT_EQ(right.rows->first().align, CustomAlign::center);
        EXPECT_EQ(right.rows->first().elements[0].type, Type::rings);
    }
    for (WidgetSize size : {WidgetSize::large, WidgetSize::wideTall, WidgetSize::huge, WidgetSize::panorama,
                            WidgetSize::grand, WidgetSize::extraLarge}) {
        // Big card: the header, then the hero card with the dial beside it at 50%.
        const QList<CustomRow> rows = lay(battery, size);
        ASSERT_EQ(rows.size(), 2) << rawValue(size).toStdString();
        EXPECT_TRUE(isDesignHeader(rows[0]));
        EXPECT_EQ(rows[1].layout, CustomLayoutKind::row);
        EXPECT_EQ(rows[1].padding, 10);
        EXPECT_EQ(rows[1].rows->last().width, QStringLiteral("50%"));
        EXPECT_EQ(rows[1].rows->last().rows->first().elements[0].type, Type::rings);
        // Headed or compact: no second header.
        EXPECT_EQ(lay(battery, size, true).size(), 1);
    }
}

TEST(DesignSingleTest, PlainNumberFillsWithASymbolTileOrCalendar)
{
    // "{x}" is no known reference, so there is no chart or ring to draw and the free space goes to
    // a filler.
    const Laid number = onePart(el(Type::text, "{x}"));
    ASSERT_EQ(number.part.role, Role::metric);

    const QList<CustomRow> wide = lay(number, WidgetSize::wide);
    ASSERT_EQ(wide.size(), 1);
    const CustomRow& tile = wide[0].rows->last();
    EXPECT_EQ(tile.width, QStringLiteral("34%"));
    // The gradient runs from the accent to the accent turned by -24 degrees and darkened by 35%.
    // Red turned that way is #FF0066; times 0.65 that gives 166, 0 and 66, which is the #A60042 in
    // the golden text.
    EXPECT_EQ(tile.style->background,
              (QStringList{"#FF0000", shade(turned(QStringLiteral("#FF0000"), -24), -0.35)}));
    const CustomElement& glyph = tile.rows->first().elements[0];
    EXPECT_EQ(glyph.symbol, QStringLiteral("sparkles")); // the recipe's symbol when the part has none
    EXPECT_EQ(glyph.scale, 2);
    EXPECT_EQ(glyph.color, QStringLiteral("#FFFFFF"));

    const QList<CustomRow> large = lay(number, WidgetSize::large);
    ASSERT_EQ(large.size(), 2);
    EXPECT_EQ(large[1].layout, CustomLayoutKind::row);
    EXPECT_EQ(large[1].spacing, 8);
    EXPECT_EQ(large[1].rows->last().width, QStringLiteral("38%"));
    EXPECT_EQ(large[1].rows->last().style->corner, 14);

    // The three rows are header, value card and calendar. The calendar takes the place of the
    // symbol tile and stands below the card, not beside it.
    const QList<CustomRow> countdown = lay(onePart(el(Type::text, "{x}"), {}, Topic::countdown), WidgetSize::large);
    ASSERT_EQ(countdown.size(), 3);
    EXPECT_EQ(countdown[2].elements[0].type, Type::calendar);
    EXPECT_EQ(countdown[2].align, CustomAlign::center);

    Options simple;
    simple.detail = CustomDesignDetail::simple;
    const Laid plain = onePart(el(Type::text, "{x}"), simple);
    EXPECT_EQ(lay(plain, WidgetSize::large).size(), 2); // header and card only
    const QList<CustomRow> plainWide = lay(plain, WidgetSize::wide);
    EXPECT_EQ(plainWide[0].layout, CustomLayoutKind::column); // one card column, no tile
    EXPECT_EQ(plainWide[0].style->background, QStringList{"glass"});

    // The calm palette: the narrow tile takes the plain hero card, the wide one glass.
    Options calm;
    calm.palette = Palette::calm;
    // The calm palette keeps the tile but swaps its accent gradient for glass, at both the wide
    // and the large size.
    const Laid quiet = onePart(el(Type::text, "{x}"), calm);
    EXPECT_EQ(lay(quiet, WidgetSize::wide)[0].rows->last().style->background, QStringList{"glass"});
    EXPECT_EQ(lay(quiet, WidgetSize::large)[1].rows->last().style->background, QStringList{"glass"});
}

TEST(DesignSingleTest, LiveValueGetsTheVisualCardBelow)
{
    // "{temp.chip}" is a live reading, so the large size gives header, value card and a third card
    // with its course over time.
    const Laid live = onePart(el(Type::text, "{temp.chip}"));
    const QList<CustomRow> rows = lay(live, WidgetSize::large);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].layout, CustomLayoutKind::column);
    EXPECT_TRUE(hasType(rows[2], Type::sparkline));
    EXPECT_EQ(rows[2].padding, 8);

    // At small the visual stands below the value, unless the detail is simple.
    const QList<CustomRow> small = lay(live, WidgetSize::small);
    EXPECT_EQ(small[0].valign, QStringLiteral("center"));
    EXPECT_FALSE(hasType(small[0], Type::sparkline)); // lead is off at small, so detailed makes no chart
    // Asking for charts outright brings the sparkline back at small, where the same value had none
    // just above.
    Options charts;
    charts.charts = true;
    EXPECT_TRUE(hasType(lay(onePart(el(Type::text, "{temp.chip}"), charts), WidgetSize::small)[0], Type::sparkline));
}

TEST(DesignSingleTest, VisualMainAndLabelLines)
{
    // Here the main element is itself a visual. It stands bare at small and gets a glass card only
    // at large.
    const Laid gauge = onePart(el(Type::gauge, "{cpu}"));
    ASSERT_EQ(gauge.part.main.type, Type::gauge);
    const QList<CustomRow> small = lay(gauge, WidgetSize::small);
    ASSERT_EQ(small.size(), 1);
    EXPECT_EQ(small[0].spacing, 3);
    EXPECT_FALSE(small[0].style);
    const QList<CustomRow> large = lay(gauge, WidgetSize::large);
    ASSERT_EQ(large.size(), 2);
    EXPECT_EQ(large[1].style->background, QStringList{"glass"});

    // Icons false hides the label line's icon; the symbol tiles ignore the flag.
    Options off;
    off.icons = false;
    const Laid bare = onePart(el(Type::text, "{x}"), off);
    const QList<CustomRow> wide = lay(bare, WidgetSize::wide);
    const CustomRow& left = wide[0].rows->first();
    EXPECT_FALSE(hasType(left, Type::icon));
    EXPECT_TRUE(hasType(wide[0].rows->last(), Type::icon));

    // In the big card a label equal to the widget's name is dropped while the name shows.
    Part named = bare.part;
    // The label now equals the widget name set in onePart. With the header showing "Power", the
    // card's first element must be the value, not the same word again.
    named.label = QStringLiteral("Power");
    const QList<CustomRow> big = single(bare.kit, named, WidgetSize::large, false);
    EXPECT_EQ(big[1].rows->first().rows->first().elements[0].type, Type::text);
    EXPECT_NE(big[1].rows->first().rows->first().elements[0].text, QStringLiteral("Power"));
    Kit compact = bare.kit;
    // Compact removes the header, so the name is no longer on screen and the label has to come
    // back as the card's first element. The flag is set on a copy, which leaves bare.kit as it
    // was.
    compact.options.compact = true;
    const QList<CustomRow> tight = single(compact, named, WidgetSize::large, false);
    ASSERT_EQ(tight.size(), 1); // no header
    EXPECT_EQ(tight[0].rows->first().rows->first().elements[0].text, QStringLiteral("Power"));
}

TEST(DesignSingleTest, CompleteShowsEveryVisual)
{
    Options complete;
    complete.complete = true;
    // All three elements show {cpu}, so they are read as one part: the text is its main element,
    // the gauge and the bar are its two visuals.
    CustomWidgetDefinition d = widget({row({el(Type::text, "{cpu}"), el(Type::gauge, "{cpu}"), el(Type::bar, "{cpu}")})});
    const Kit kit = kitFor(d, complete);
    const Part p = kit.anatomy.parts.first();
    ASSERT_EQ(p.visuals.size(), 2);
    const QList<CustomRow> wide = single(kit, p, WidgetSize::wide, false);
    const CustomRow& right = wide[0].rows->last();
    EXPECT_EQ(right.width, QStringLiteral("42%"));
    // Both visuals share the right column at wide; without the complete option a part's side
    // column holds one.
    EXPECT_EQ(right.rows->size(), 2);
    const QList<CustomRow> tall = single(kit, p, WidgetSize::tall, false);
    EXPECT_TRUE(hasType(tall[0], Type::bar)); // every visual but the first repeats below
}

TEST(DesignSingleTest, GoldenWideLayout)
{
    const Laid number = onePart(el(Type::text, "{x}"));
    // Installed right before the layout call, so the ids drawn by lay start from the beginning of
    // the count. The earlier source must not be in use when lay runs, or the id checked below
    // would differ on each run.
    ScopedIdSource ids(countingIds());
    const QList<CustomRow> rows = lay(number, WidgetSize::wide);
    ASSERT_EQ(rows.size(), 1);
    // nlohmann::json sorts object keys, so the dump is the same text on each run and can be
    // compared as a whole. The written form has no ids in it, which is why the id is checked
    // separately.
    const std::string json = nlohmann::json(CustomCoding::write(rows[0])).dump();
    EXPECT_EQ(json, GOLDEN_WIDE) << json;
    // Every new row and element took its id from the installed source.
    EXPECT_EQ(rows[0].id, QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000008}")));
}

} // namespace
} // namespace qv

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;

// The reading the designer run starts from: topic, recipe and the visual each widget gets.
TEST(DesignSingleTest, TopicRecipesAndVisualsOfTypicalWidgets)
{
    const CustomWidgetDefinition weather = widget(
        {row({el(Type::text, "Weather"), icon("sun.max.fill")}), row({el(Type::text, "{weather.temp}°")})},
        WidgetSizes::standardSizes(), "Outside");
    // The order is fixed: the topic is read from the anatomy, and the recipe from the topic.
    // Unlike kitFor, this kit uses the recipe's own accent.
    const Anatomy wa = anatomy(weather);
    const Topic wt = topic(weather, wa, QString());
    EXPECT_EQ(wt, Topic::weather);
    EXPECT_EQ(recipe(wt).accent, QStringLiteral("#3FA2FF"));
    const Kit wk{weather, wa, recipe(wt), {}, recipe(wt).accent, WidgetSize::large};
    // The measure is live, so a sparkline of the temperature stands beside the value.
    const auto spark = wk.visual(wa.parts.first(), true, true);
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->type, Type::sparkline);
    // The chart takes just the reference; the degree sign of the displayed text is left out.
    EXPECT_EQ(spark->text, QStringLiteral("{weather.temp}"));

    const CustomWidgetDefinition mac = widget({row({el(Type::text, "CPU"), el(Type::text, "{cpu} %")})});
    const Anatomy ma = anatomy(mac);
    const Topic mt = topic(mac, ma, QString());
    EXPECT_EQ(mt, Topic::mac);
    EXPECT_EQ(recipe(mt).accent, QStringLiteral("#7A5CFF"));
    const Kit mk{mac, ma, recipe(mt), {}, recipe(mt).accent, WidgetSize::large};
    const auto ring = mk.ring(ma.parts.first());
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->type, Type::rings);
    // The ring likewise takes "{cpu}" without the percent sign, and its maximum of 100 comes from
    // the value being a percentage.
    EXPECT_EQ(ring->items, QStringList{"{cpu}"});
    EXPECT_EQ(ring->max, 100);

    // Neither the name nor the reference hints at a topic, so the wish alone decides.
    const CustomWidgetDefinition neutral = widget({row({el(Type::text, "{x}")})}, {WidgetSize::small}, "Thing");
    const Topic ct = topic(neutral, anatomy(neutral), QStringLiteral("countdown to christmas"));
    EXPECT_EQ(ct, Topic::countdown);
    EXPECT_EQ(recipe(ct).accent, QStringLiteral("#FF6B5E"));
    // The wish is 1,048,576 letters followed by the word, so a search that cut long wishes short
    // would miss it.
    EXPECT_EQ(topic(neutral, anatomy(neutral), QString(1 << 20, u'x') + QStringLiteral(" timer")), Topic::timer);
}

} // namespace
} // namespace qv
