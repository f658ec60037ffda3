/*
 * Checks the kit that turns parts of a widget into designed elements and rows, starting with
 * single answers (a text style, a label, a value's look) and going on to composed rows such as
 * cards, headers and lines. A test sets Options first, gets a Kit for a widget through kitFor,
 * then hands it parts made by hand and compares the returned types, styles and ids. Options go in
 * when the kit is made, so a test that varies them makes another kit. The tests share one constant
 * two-part widget, and the last test replaces the id source for its own scope to pin the order in
 * which ids are drawn.
 */
#include "DesignFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;

// Two content parts, so labels are not taken from the widget's name.
const CustomWidgetDefinition& twoParts()
{
    // Built on the first call and then shared by reference, so its element ids stay the same for
    // the whole run. A test that needs a different widget has to copy it or build its own.
    static const CustomWidgetDefinition d =
        widget({row({el(Type::text, "{ram.used}")}), row({el(Type::text, "{gpu}")})});
    return d;
}

// Reduces elements to their types in order, so that a test can compare the shape of a row in one
// line without regard to texts, colours or ids.
QList<Type> typesOf(const QList<CustomElement>& elements)
{
    QList<Type> out;
    for (const CustomElement& e : elements)
        out.append(e.type);
    return out;
}

// Joins the types found in the direct child rows, with allElements() gathering what lies inside
// them. Elements held by r itself are left out, and a row without child rows gives an empty list.
QList<Type> rowTypes(const CustomRow& r)
{
    QList<Type> out;
    for (const CustomRow& inner : r.rows.value_or(QList<CustomRow>()))
        out += typesOf(inner.allElements());
    return out;
}

TEST(DesignKitTest, StyleLadderClamps)
{
    struct Case {
        CustomTextStyle style;
        int up;
        int boost;
        CustomTextStyle result;
    };
    // The argument and the boost both move the style along the ladder, and the result stops at
    // micro or display. Row two moves by the argument alone, row three by the boost alone, and
    // headline with 1 and 2 moves by both. The steps of 10 and 1000 go far past the ends, so an
    // unclamped index would show up here.
    const Case cases[] = {
        {CustomTextStyle::headline, 1, 2, CustomTextStyle::display},
        {CustomTextStyle::caption, -3, 0, CustomTextStyle::micro},
        {CustomTextStyle::body, 0, 3, CustomTextStyle::display},
        {CustomTextStyle::display, 0, 0, CustomTextStyle::display},
        {CustomTextStyle::title, -10, 0, CustomTextStyle::micro},
        {CustomTextStyle::body, 0, -10, CustomTextStyle::micro},
        {CustomTextStyle::body, 0, 1000, CustomTextStyle::display},
    };
    for (const Case& c : cases) {
        Options o;
        // The boost belongs to the kit's options while the step is an argument of style(), hence a
        // new kit for each case.
        o.numberBoost = c.boost;
        EXPECT_EQ(kitFor(twoParts(), o).style(c.style, c.up), c.result) << int(c.style) << " " << c.up << " " << c.boost;
    }
}

TEST(DesignKitTest, Labels)
{
    const Kit kit = kitFor(twoParts());
    // Gives a part an explicit label over a reference with no name of its own, so the result can
    // come from nothing but that label.
    const auto labelled = [&](const char* text) {
        Part p = part(el(Type::text, "{x}"));
        p.label = QString::fromUtf8(text);
        return kit.label(p);
    };
    EXPECT_EQ(labelled("temperature"), QStringLiteral("Temperature"));
    // Raising the first letter is not blind: "temperature" gains a capital, but "iPhone" keeps its
    // small i.
    EXPECT_EQ(labelled("iPhone"), QStringLiteral("iPhone"));
    EXPECT_EQ(labelled("CPU load"), QStringLiteral("CPU load"));
    EXPECT_EQ(labelled("42 km"), QStringLiteral("42 km"));
    // The first letter takes two bytes in UTF-8, so this holds only if the text is decoded before
    // the letter is raised.
    EXPECT_EQ(labelled("ärger"), QStringLiteral("Ärger"));

    struct Builtin {
        const char* ref;
        std::optional<QString> label;
    };
    // Without an explicit label the name comes from the reference in the text. The last entry has
    // no such name, and since this kit's widget has two parts there is no falling back on the
    // widget, so the answer is nullopt.
    const Builtin builtins[] = {{"{cpu}", QStringLiteral("Processor")},
                                {"{ram.used}", QStringLiteral("Memory")},
                                {"{battery}", QStringLiteral("Battery")},
                                {"{disk.free}", QStringLiteral("Disk")},
                                {"{gpu}", std::nullopt}};
    for (const Builtin& b : builtins)
        EXPECT_EQ(kit.label(part(el(Type::text, b.ref))), b.label) << b.ref;

    // A widget of one part is named after its header, else after the widget.
    const CustomWidgetDefinition one = widget({row({el(Type::text, "{gpu}")})}, {WidgetSize::small}, "Graphics");
    const Kit single = kitFor(one);
    // The same {gpu} reference gave no label in the two-part kit above. The part is taken from the
    // kit's own anatomy, as a layout would take it.
    EXPECT_EQ(single.label(single.anatomy.parts[0]), QStringLiteral("Graphics"));
}

TEST(DesignKitTest, ValuesTakeStyleWeightScaleAndColour)
{
    const Kit kit = kitFor(twoParts());
    // Returns the colour a value ends up with, given the colour it came with (null leaves it
    // unset) and the ink of the card it stands on.
    const auto coloured = [&](const char* colour, std::optional<QString> ink) {
        CustomElement v = withPath(Type::value, "x");
        if (colour)
            v.color = QString::fromUtf8(colour);
        return kit.value(part(v), CustomTextStyle::title, ink).color;
    };
    // White in either letter case counts as no choice of its own: it becomes the ink, or "primary"
    // where there is no ink. "secondary" is raised to "primary" as well. A real colour such as
    // #ff0000 is kept, and "negative" holds even against an ink, so a warning stays visible on a
    // coloured card.
    EXPECT_EQ(coloured("#ffffff", QStringLiteral("#FFFFFF")), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(coloured("#FFFFFF", std::nullopt), QStringLiteral("primary"));
    EXPECT_EQ(coloured("#ff0000", std::nullopt), QStringLiteral("#ff0000"));
    EXPECT_EQ(coloured("secondary", std::nullopt), QStringLiteral("primary"));
    EXPECT_EQ(coloured("negative", QStringLiteral("#FFFFFF")), QStringLiteral("negative"));
    EXPECT_EQ(coloured(nullptr, QStringLiteral("#123456")), QStringLiteral("#123456"));

    // Display holds values under 10 characters; longer ones and words drop to title.
    CustomElement nine = el(Type::text, "123456789");
    // The role is set by hand, so the number rules below do not depend on how part() classes a
    // bare literal.
    const Part shortPart = [&] {
        Part p = part(nine);
        p.role = Role::metric;
        return p;
    }();
    CustomElement shortValue = kit.value(shortPart, CustomTextStyle::display, std::nullopt);
    EXPECT_EQ(shortValue.style, CustomTextStyle::display);
    EXPECT_EQ(shortValue.weight, QStringLiteral("bold"));
    EXPECT_EQ(shortValue.design, QStringLiteral("rounded"));
    EXPECT_EQ(shortValue.maxLines, 1);
    // Copying the part keeps its metric role, so the length is the one thing that differs. Ten
    // characters is the first length that no longer counts as short: nine stay in display, ten
    // drop to title.
    Part tenPart = shortPart;
    tenPart.main.text = QStringLiteral("1234567890");
    EXPECT_EQ(kit.value(tenPart, CustomTextStyle::display, std::nullopt).style, CustomTextStyle::title);
    Part words = part(el(Type::text, "{quote.text}"));
    CustomElement w = kit.value(words, CustomTextStyle::display, std::nullopt);
    EXPECT_EQ(w.style, CustomTextStyle::title);
    // Words get no weight, unlike the numbers above, and may wrap. The line limit depends on the
    // reference: five for a quote's text, two for a city.
    EXPECT_EQ(w.weight, std::nullopt);
    EXPECT_EQ(w.maxLines, 5);
    EXPECT_EQ(kit.value(part(el(Type::text, "{data.city}")), CustomTextStyle::body, std::nullopt).maxLines, 2);
    // The weight follows the style asked for: the same part is bold at display and semibold at
    // body.
    EXPECT_EQ(kit.value(shortPart, CustomTextStyle::body, std::nullopt).weight, QStringLiteral("semibold"));

    Options boosted;
    // One step of boost scales by 1.12. Ten steps would give 2.2 by adding 0.12 each time, or
    // about 3.1 by multiplying, so the expected 2.0 shows the cap.
    boosted.numberBoost = 10;
    EXPECT_EQ(kitFor(twoParts(), boosted).value(shortPart, CustomTextStyle::body, std::nullopt).scale, 2.0);
    boosted.numberBoost = 1;
    EXPECT_DOUBLE_EQ(*kitFor(twoParts(), boosted).value(shortPart, CustomTextStyle::body, std::nullopt).scale, 1.12);

    // Anything but a text or value is handed back as it is, id and all.
    const Part gauge = part(el(Type::gauge, "{cpu}"));
    const CustomElement same = kit.value(gauge, CustomTextStyle::display, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(same, gauge.main);
    // The id has its own check, so the test proves the element was handed back whether or not ==
    // looks at ids.
    EXPECT_EQ(same.id, gauge.main.id);
}

TEST(DesignKitTest, VisualsRingsBarsAndCharts)
{
    const Kit kit = kitFor(twoParts());
    CustomElement load = el(Type::text, "{battery}%");
    // The rule is there to be carried over: a bar made from this text must turn negative below 20
    // just as the text does.
    load.rules = QList<CustomColorRule>{{CustomColorRule::When::below, 20, QStringLiteral("negative")}};
    const Part percent = part(load);
    // The ring and bar expectations below hold for a percent part, so the test stops here if the
    // text is classed otherwise.
    ASSERT_EQ(percent.nature, Nature::percent);
    // The second argument says whether the place is roomy, the third whether the part leads the
    // design. The same part gives rings in a roomy place and a bar in a tight one.
    const auto roomy = kit.visual(percent, true, false);
    ASSERT_TRUE(roomy);
    EXPECT_EQ(roomy->type, Type::rings);
    EXPECT_EQ(roomy->items, QStringList{"{battery}"});
    EXPECT_EQ(roomy->max, 100);
    const auto tight = kit.visual(percent, false, false);
    ASSERT_TRUE(tight);
    EXPECT_EQ(tight->type, Type::bar);
    EXPECT_EQ(tight->min, 0);
    // The percent sign is gone: "{battery}%" is shown as text, but the bar needs the bare
    // reference to measure against 0 to 100.
    EXPECT_EQ(tight->text, QStringLiteral("{battery}"));
    EXPECT_EQ(tight->rules, load.rules);
    // The bar is a new element that can stand in the same card as the text it was made from, so it
    // must not reuse the text's id.
    EXPECT_NE(tight->id, load.id);

    // A part with a bar and rings shows rings when roomy, the bar when not; a donut passes through.
    Part both = percent;
    both.visuals = {el(Type::bar, "{battery}"), el(Type::rings, "{battery}")};
    EXPECT_EQ(kit.visual(both, true, false)->type, Type::rings);
    EXPECT_EQ(kit.visual(both, false, false)->type, Type::bar);
    Part donut = percent;
    donut.visuals = {el(Type::donut)};
    EXPECT_EQ(kit.visual(donut, true, false)->type, Type::donut);
    EXPECT_EQ(kit.visual(donut, false, false)->type, Type::donut);

    Options simple;
    simple.detail = CustomDesignDetail::simple;
    // The simple level makes no visual of its own, even for a percent part in a roomy place.
    EXPECT_FALSE(kitFor(twoParts(), simple).visual(percent, true, false));

    // Live numbers get a sparkline when charts are on and the place is roomy.
    const Part cpuTemp = part(el(Type::text, "{temp.chip}"));
    // A roomy place alone is not enough at the default options. The sparkline needs either the
    // lead flag, as on the next line, or the charts option.
    EXPECT_FALSE(kit.visual(cpuTemp, true, false));
    EXPECT_EQ(kit.visual(cpuTemp, true, true)->type, Type::sparkline); // detailed: the lead asks for it
    Options charts;
    charts.charts = true;
    const Kit charting = kitFor(twoParts(), charts);
    EXPECT_EQ(charting.visual(cpuTemp, true, false)->type, Type::sparkline);
    EXPECT_EQ(charting.chart(cpuTemp)->text, QStringLiteral("{temp.chip}"));
    // A sparkline needs a live reference, which "{x}" is not. A change gets none either, even with
    // charts on, a roomy place and the lead flag all speaking for one.
    EXPECT_FALSE(charting.chart(part(el(Type::text, "{x}"))));
    EXPECT_FALSE(charting.visual(part(change(el(Type::text, "{temp.chip}"))), true, true));

    // A rings element with empty items is no ring of its own.
    Part emptyRings = percent;
    CustomElement hollow = el(Type::rings);
    hollow.items = QStringList{};
    emptyRings.visuals = {hollow};
    // With the hollow element passed over, the ring is built from the part's own text, so it has
    // an item to draw.
    EXPECT_EQ(kit.ring(emptyRings)->items, QStringList{"{battery}"});
}

TEST(DesignKitTest, MarksClocksAndGrids)
{
    const Kit kit = kitFor(twoParts());
    const QList<CustomElement> arrows = kit.marks(part(change(withPath(Type::value, "quote.change"))));
    // Stops the test before arrows[0] is read from a list that might be empty.
    ASSERT_EQ(arrows.size(), 1);
    EXPECT_EQ(arrows[0].type, Type::icon);
    EXPECT_TRUE(arrows[0].symbol->endsWith(QStringLiteral("|if:>=0?arrow.up.right:arrow.down.right}")));
    // The direction is decided when the token is evaluated, not when the kit runs: 1.5 satisfies
    // >=0 and points up, -1.5 points down, and exactly 0 points up too. The path is put into the
    // token under the data: prefix.
    EXPECT_EQ(arrows[0].symbol, QStringLiteral("{data:quote.change|if:>=0?arrow.up.right:arrow.down.right}"));
    EXPECT_EQ(arrows[0].path, QStringLiteral("quote.change"));
    // The |round filter is dropped, so the mark refers to the plain {stock.change}.
    EXPECT_EQ(kit.marks(part(change(el(Type::text, "{stock.change|round}"))))[0].text, QStringLiteral("{stock.change}"));
    Options simple;
    simple.detail = CustomDesignDetail::simple;
    EXPECT_TRUE(kitFor(twoParts(), simple).marks(part(change(withPath(Type::value, "c")))).isEmpty());

    // The face carries just the zone name taken out of "{time@...}". A part that is already a
    // clock gets no second face, and a zone name that does not exist gives none instead of a
    // broken clock.
    const auto face = kit.clock(part(el(Type::text, "{time@Asia/Tokyo}")));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->text, QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(face->color, QStringLiteral("accent"));
    EXPECT_FALSE(kit.clock(part(el(Type::clock, "Asia/Tokyo"))));
    EXPECT_FALSE(kit.clock(part(el(Type::text, "{time@Mars/Base}"))));

    // The cells are kept as child rows of the grid, so its own element list stays empty.
    const CustomRow g = kit.grid({row({}), row({})}, 2);
    EXPECT_EQ(g.layout, CustomLayoutKind::grid);
    EXPECT_EQ(g.columns, 2);
    EXPECT_EQ(g.spacing, 6);
    EXPECT_TRUE(g.elements.isEmpty());
}

TEST(DesignKitTest, CardStyles)
{
    Options colourful;
    colourful.palette = Palette::colorful;
    const Kit kit = kitFor(twoParts(), colourful);
    // The card's position turns the accent by 38 degrees, giving 0, 38 and 76 here. The background
    // then runs from a slightly darkened to a clearly darkened shade of that hue, and white ink
    // goes with it.
    for (int n : {0, 1, 2}) {
        const Kit::CardStyle s = kit.cardStyle(n, false);
        const QString c = turned(QStringLiteral("#FF0000"), 38.0 * n);
        EXPECT_EQ(s.style.background, (QStringList{shade(c, -0.05), shade(c, -0.38)})) << n;
        EXPECT_EQ(s.ink, QStringLiteral("#FFFFFF"));
        EXPECT_EQ(s.style.corner, 14);
    }
    // Worked by hand: between red at 0 and yellow at 60 degrees only green rises, so 38 degrees
    // gives 38 / 60 * 255 = 161.5, rounded to 162, which is A2.
    EXPECT_EQ(turned(QStringLiteral("#FF0000"), 38), QStringLiteral("#FFA200"));
    // An accent that is no colour passes through the helpers unchanged.
    Kit worded = kit;
    worded.accent = QStringLiteral("accent");
    EXPECT_EQ(worded.cardStyle(1, false).style.background, (QStringList{"accent", "accent"}));

    Options rich;
    rich.detail = CustomDesignDetail::rich;
    // Compact tightens the corner from 14 to 10, and the rich level adds the shadow to the lead
    // card.
    rich.compact = true;
    const Kit::CardStyle hero = kitFor(twoParts(), rich).cardStyle(0, true);
    EXPECT_EQ(hero.style.shadow, true);
    EXPECT_EQ(hero.style.corner, 10);
    EXPECT_EQ(hero.ink, QStringLiteral("#FFFFFF"));
    // At the default level the lead card stays glass and has no ink, so its values fall back on
    // "primary". The position 3 has no effect without the colourful palette.
    const Kit::CardStyle plain = kitFor(twoParts()).cardStyle(3, true);
    EXPECT_EQ(plain.style.background, QStringList{"glass"});
    EXPECT_EQ(plain.ink, std::nullopt);
}

TEST(DesignKitTest, LabelRowsAndCaptions)
{
    Options off;
    // {gpu} has no label in this kit and icons are off, so nothing is left to put in the row and
    // no row is made.
    off.icons = false;
    const Kit quiet = kitFor(twoParts(), off);
    EXPECT_FALSE(quiet.labelRow(part(el(Type::text, "{gpu}")), std::nullopt));

    Options rich;
    rich.detail = CustomDesignDetail::rich;
    const Kit kit = kitFor(twoParts(), rich);
    Part cpu = part(el(Type::text, "{x}"));
    cpu.label = QStringLiteral("CPU");
    const auto r = kit.labelRow(cpu, std::nullopt);
    ASSERT_TRUE(r);
    EXPECT_EQ(typesOf(r->elements), (QList<Type>{Type::icon, Type::text}));
    // The text "{x}" says nothing about a processor, so the symbol has been found through the
    // label "CPU".
    EXPECT_EQ(r->elements[0].symbol, QStringLiteral("cpu"));
    EXPECT_EQ(r->elements[0].color, QStringLiteral("accent"));
    EXPECT_EQ(r->elements[1].tracking, 0.3);
    EXPECT_EQ(r->elements[1].color, QStringLiteral("secondary"));
    EXPECT_EQ(r->height, QStringLiteral("fit"));
}

TEST(DesignKitTest, CardShapes)
{
    const CustomWidgetDefinition d = twoParts();
    const Kit kit = kitFor(d, {}, WidgetSize::large);

    // Body and control parts: label row, the main element unchanged, details.
    Part counter = part(el(Type::counter));
    counter.main.name = QStringLiteral("taps");
    counter.details = {el(Type::text, "{x}")};
    // The arguments after the part are the card's position, the style wanted for its value,
    // whether the place is roomy and whether it leads.
    const CustomRow body = kit.card(counter, 0, CustomTextStyle::title, true, false);
    EXPECT_EQ(rowTypes(body), (QList<Type>{Type::icon, Type::counter, Type::text}));
    // A control must stay the same element, so its id is checked as well as its type.
    EXPECT_EQ(body.rows->at(1).elements[0].id, counter.main.id);
    EXPECT_EQ(body.spacing, 3);
    EXPECT_EQ(body.padding, 8);
    EXPECT_EQ(body.rows->last().elements[0].color, QStringLiteral("secondary"));

    // A zoned part: the clock shape on a roomy card, else the metric shape without a ring face.
    const Part tokyo = part(el(Type::text, "{time@Asia/Tokyo}"));
    const CustomRow clockCard = kit.card(tokyo, 0, CustomTextStyle::display, true, false);
    EXPECT_EQ(clockCard.align, CustomAlign::center);
    EXPECT_EQ(clockCard.spacing, 2);
    EXPECT_EQ(clockCard.rows->first().elements[0].type, Type::clock);
    // The call asks for display, but the clock face above is the main thing, so the time below it
    // drops to headline.
    EXPECT_EQ(clockCard.rows->at(1).elements[0].style, CustomTextStyle::headline);
    const CustomRow tight = kit.card(tokyo, 0, CustomTextStyle::display, false, false);
    EXPECT_EQ(tight.valign, QStringLiteral("center"));

    // A roomy percent part: the ring face, a stack of ring and value.
    const Part battery = part(el(Type::text, "{battery}%"));
    const CustomRow ringCard = kit.card(battery, 0, CustomTextStyle::title, true, false);
    // Looks through the direct child rows for a stack, so the test does not depend on where in the
    // card the ring stands.
    bool stacked = false;
    for (const CustomRow& r : *ringCard.rows)
        stacked = stacked || r.layout == CustomLayoutKind::stack;
    EXPECT_TRUE(stacked);

    // The metric shape: a bar when not roomy, spacing 6, a fitted value row.
    const CustomRow metric = kit.card(battery, 0, CustomTextStyle::title, false, false);
    EXPECT_EQ(metric.spacing, 6);
    EXPECT_EQ(rowTypes(metric).last(), Type::bar);
    // No visual and no detail: the value row has no height.
    const CustomRow bare = kit.card(part(el(Type::text, "{x}")), 0, CustomTextStyle::title, false, false);
    EXPECT_EQ(bare.spacing, 3);
    EXPECT_EQ(bare.rows->last().height, std::nullopt);

    // Complete shows every visual on its own row, and no chart.
    Options complete;
    complete.complete = true;
    complete.charts = true;
    Part full = part(el(Type::text, "{cpu}"));
    full.visuals = {el(Type::gauge, "{cpu}"), el(Type::sparkline, "{cpu}")};
    const CustomRow all = kitFor(d, complete, WidgetSize::large).card(full, 0, CustomTextStyle::title, true, false);
    // The icon and the first text are the label row, since {cpu} has a built-in name; the second
    // text is the value. The one sparkline is the part's own: charts are on, yet no second one is
    // added.
    EXPECT_EQ(rowTypes(all), (QList<Type>{Type::icon, Type::text, Type::text, Type::gauge, Type::sparkline}));

    // The chart joins a metric card on narrow sizes only when it is roomy.
    Options charts;
    charts.charts = true;
    const Part temp = part(el(Type::text, "{temp.chip}"));
    // Counts sparklines rather than just finding one, so a chart added beside a visual that
    // already is a sparkline would give 2 and fail.
    const auto chartRows = [&](WidgetSize size, bool roomy) {
        return rowTypes(kitFor(d, charts, size).card(temp, 0, CustomTextStyle::title, roomy, false)).count(Type::sparkline);
    };
    EXPECT_EQ(chartRows(WidgetSize::small, false), 0);
    EXPECT_EQ(chartRows(WidgetSize::large, false), 1);
    EXPECT_EQ(chartRows(WidgetSize::small, true), 1); // the chosen visual is the sparkline itself
}

TEST(DesignKitTest, HeaderBadgeAcrossIconsAndDetail)
{
    const CustomWidgetDefinition d = twoParts();
    struct Case {
        std::optional<bool> icons;
        CustomDesignDetail detail;
        bool badge;
    };
    // The full table of three icon settings by three levels. The badge is left out at the simple
    // level unless icons are asked for outright, and switching icons off does not remove it from
    // the detailed and rich headers.
    const Case cases[] = {
        {std::nullopt, CustomDesignDetail::simple, false}, {std::nullopt, CustomDesignDetail::detailed, true},
        {std::nullopt, CustomDesignDetail::rich, true},    {false, CustomDesignDetail::simple, false},
        {false, CustomDesignDetail::detailed, true},       {false, CustomDesignDetail::rich, true},
        {true, CustomDesignDetail::simple, true},          {true, CustomDesignDetail::detailed, true},
        {true, CustomDesignDetail::rich, true},
    };
    for (const Case& c : cases) {
        Options o;
        o.icons = c.icons;
        o.detail = c.detail;
        const CustomRow h = kitFor(d, o).header({});
        // The title row is there in both cases; the badge is a row before it. isDesignHeader()
        // goes by the badge, so a simple header without one is not recognised.
        EXPECT_EQ(h.rows->size(), c.badge ? 2 : 1) << int(c.detail) << " " << c.icons.value_or(2);
        EXPECT_EQ(isDesignHeader(h), c.badge);
    }

    // The rich header names the recipe's context: "This computer" for a computer widget.
    Options rich;
    rich.detail = CustomDesignDetail::rich;
    const CustomWidgetDefinition mac = widget({row({el(Type::text, "{cpu}")}), row({el(Type::text, "{ram}")})});
    const CustomRow h = kitFor(mac, rich).header({});
    const CustomRow& text = h.rows->last();
    EXPECT_EQ(typesOf(text.elements), (QList<Type>{Type::text, Type::spacer, Type::text}));
    EXPECT_EQ(text.elements.last().text, QStringLiteral("This computer"));
    EXPECT_EQ(text.elements.last().tracking, 0.3);
    EXPECT_EQ(text.elements.first().text, QStringLiteral("Test"));
    // Not at the detailed level, and a place is shown at every level.
    EXPECT_EQ(kitFor(mac).header({}).rows->last().elements.size(), 1);
    // The place is written straight into the kit's anatomy, so the test needs no widget with a
    // place in it.
    Kit placed = kitFor(mac);
    placed.anatomy.place = QStringLiteral("Berlin");
    EXPECT_EQ(placed.header({}).rows->last().elements.last().text, QStringLiteral("Berlin"));

    // The badge takes the header symbol unless it holds a token.
    Kit symbolled = kitFor(mac);
    symbolled.anatomy.headerSymbol = QStringLiteral("{weather.symbol}");
    symbolled.widget.symbol = QStringLiteral("cpu");
    EXPECT_EQ(symbolled.header({}).rows->first().elements[0].symbol, QStringLiteral("cpu"));
    symbolled.anatomy.headerSymbol = QStringLiteral("star");
    EXPECT_EQ(symbolled.header({}).rows->first().elements[0].symbol, QStringLiteral("star"));

    // A header part leads the title in primary, its "accent" kept.
    CustomElement date = el(Type::text, "{date|relative}");
    date.color = QStringLiteral("secondary");
    const CustomWidgetDefinition dated = widget({row({icon("calendar"), date}), row({el(Type::text, "{cpu}")})});
    const CustomRow title = kitFor(dated).header({}).rows->last();
    // The date takes the place of the widget's name, and the calendar icon from its row does not
    // follow it into the title.
    EXPECT_EQ(title.elements.size(), 1);
    EXPECT_EQ(title.elements[0].color, QStringLiteral("primary"));
    EXPECT_EQ(title.elements[0].id, date.id);
}

TEST(DesignKitTest, ButtonRowAndLines)
{
    EXPECT_FALSE(kitFor(twoParts()).buttonRow());
    CustomElement button = el(Type::button, "Go");
    button.action = CustomAction{CustomAction::Kind::refresh, std::nullopt};
    const Kit withButton = kitFor(widget({row({el(Type::text, "{cpu}")}), row({button})}));
    const auto buttons = withButton.buttonRow();
    ASSERT_TRUE(buttons);
    // The same id shows that the widget's own button was moved into the row, not replaced by a
    // lookalike.
    EXPECT_EQ(buttons->elements[0].id, button.id);
    EXPECT_EQ(buttons->align, CustomAlign::center);

    // The complete line: icon, caption, spacer, sparkline, value, marks, gauge.
    Options complete;
    complete.complete = true;
    Part full = part(change(el(Type::text, "{cpu}")));
    full.label = QStringLiteral("CPU");
    full.visuals = {el(Type::gauge, "{cpu}"), el(Type::sparkline, "{cpu}")};
    const CustomRow line = kitFor(twoParts(), complete).line(full, CustomTextStyle::headline);
    // The second icon is the arrow that marks() makes for a change. The visuals are split by kind:
    // the sparkline goes before the value, the gauge closes the line.
    EXPECT_EQ(typesOf(line.elements), (QList<Type>{Type::icon, Type::text, Type::spacer, Type::sparkline, Type::text,
                                                   Type::icon, Type::gauge}));

    // With details the line is a column; icons false hides the icon at every level.
    Options off;
    off.icons = false;
    off.detail = CustomDesignDetail::rich;
    Part detailed = part(el(Type::text, "{gpu}"));
    detailed.label = QStringLiteral("GPU");
    CustomElement d = el(Type::text, "{gpu.temp}");
    d.rules = QList<CustomColorRule>{{CustomColorRule::When::above, 80, QStringLiteral("negative")}};
    detailed.details = {d};
    const CustomRow column = kitFor(twoParts(), off).line(detailed, CustomTextStyle::headline);
    EXPECT_EQ(column.layout, CustomLayoutKind::column);
    EXPECT_EQ(column.spacing, 1);
    EXPECT_EQ(typesOf(column.rows->first().elements), (QList<Type>{Type::text, Type::spacer, Type::text}));
    // This detail has a colour rule and comes out in primary, while the plain detail in CardShapes
    // came out in secondary.
    EXPECT_EQ(column.rows->last().elements[0].color, QStringLiteral("primary"));

    // A body part's line ends with its main element, unchanged.
    const Part list = part(el(Type::list));
    const CustomRow bodyLine = kitFor(twoParts()).line(list, CustomTextStyle::headline);
    EXPECT_EQ(bodyLine.elements.last(), list.main);
    EXPECT_EQ(bodyLine.elements.last().id, list.main.id);
}

TEST(DesignKitTest, GoldenIdsFromAnInjectedSource)
{
    const Kit kit = kitFor(twoParts());
    // The counting source is installed after the kit is made, so ids drawn while building the kit
    // do not shift the numbers below.
    ScopedIdSource ids(countingIds());
    const CustomRow h = kit.header({});
    // Ids are drawn from the inside out: the badge icon gets 1, the badge row 2, and the header,
    // finished last, 5. Building the pieces in another order changes these numbers even if the
    // header looks the same.
    EXPECT_EQ(h.id, QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000005}")));
    EXPECT_EQ(h.rows->first().id, QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000002}")));
    EXPECT_EQ(h.rows->first().elements[0].id, QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
}

} // namespace
} // namespace qv
