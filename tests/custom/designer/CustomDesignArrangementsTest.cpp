/*
 * Builds kits from small widget definitions and checks the rows the layout functions return for
 * given widget sizes. The first tests call the card, hero and body layouts directly. Later ones go
 * through arrangement(), which picks a layout from the kit's options and content, and then cover
 * sizes() and merged(), which joins the rows of several sizes into one list. Expected rows are
 * often built with the same kit helpers the layouts use, so those checks pin which helper is
 * called with which arguments rather than how a card looks inside.
 */
#include "DesignLayoutFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;
using WS = WidgetSize;
using TS = CustomTextStyle;

// Searches from the end and looks only at the top level, so a grid nested inside another row is
// not found. The pointer refers into the caller's list, which must outlive it and stay unmodified;
// without a grid the result is null.
const CustomRow* lastGrid(const QList<CustomRow>& rows)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (rows[i].layout == CustomLayoutKind::grid)
            return &rows[i];
    return nullptr;
}

// One expected grid: for this size and number of metrics, the column count plus the text style and
// roomy flag handed to kit.card().
struct GridCase {
    WS size;
    int metrics;
    int columns;
    TS base;
    bool roomy;
};

TEST(DesignArrangementsTest, CardsGridTellingCases)
{
    // columns, base style, roomy and the hero first card of two, as one table.
    const GridCase cases[] = {
        {WS::tall, 2, 2, TS::title, true},     {WS::tall, 5, 2, TS::headline, false},
        {WS::wide, 2, 2, TS::display, false},  {WS::wide, 3, 3, TS::headline, false},
        {WS::wideTall, 5, 3, TS::title, true}, {WS::panorama, 4, 4, TS::headline, true},
        {WS::large, 4, 2, TS::title, true},    {WS::huge, 6, 2, TS::headline, false},
        {WS::banner, 5, 2, TS::headline, false},
    };
    // A failing ASSERT in the body returns from the whole test, so the remaining cases are then
    // not run.
    for (const GridCase& c : cases) {
        SCOPED_TRACE(rawValue(c.size).toStdString() + " " + std::to_string(c.metrics));
        Kit kit = kitFor(metricsWidget(c.metrics));
        // The size is set on the kit as well as passed to cardsArrangement(), because kit.card()
        // below takes no size argument and the expected cards come from this same kit.
        kit.size = c.size;
        const QList<CustomRow> rows = cardsArrangement(kit, c.size, false);
        const CustomRow* grid = lastGrid(rows);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->columns, c.columns);
        const QList<Part> metrics = kit.anatomy.metrics();
        ASSERT_EQ(grid->rows->size(), c.metrics);
        // The last argument is true only for card 0 of exactly two. For tall with 2 metrics card 0
        // gets true and card 1 false; for tall with 5 all get false.
        for (int i = 0; i < c.metrics; ++i)
            EXPECT_EQ((*grid->rows)[i], kit.card(metrics[i], i, c.base, c.roomy, i == 0 && c.metrics == 2)) << i;
    }
}

TEST(DesignArrangementsTest, CardsSpecialCases)
{
    // Large: a hero card over a title card, over a two-column grid, or the plain grid.
    for (int n : {2, 3, 4}) {
        // Three outcomes for one size: 2 metrics give two stacked rows, 3 give a row above a grid
        // holding the other two, and 4 give a single grid row.
        Kit kit = kitFor(metricsWidget(n));
        kit.size = WS::large;
        const QList<CustomRow> rows = cardsArrangement(kit, WS::large, false);
        const QList<Part> m = kit.anatomy.metrics();
        if (n == 2) {
            ASSERT_EQ(rows.size(), 2);
            EXPECT_EQ(rows[0], heroCard(kit, m[0], 0, WS::large, false));
            // The second card keeps its index 1 although it stands in a row of its own, and it is
            // not roomy, unlike the title cards large gets in its four-metric grid.
            EXPECT_EQ(rows[1], kit.card(m[1], 1, TS::title, false, false));
        } else if (n == 3) {
            ASSERT_EQ(rows.size(), 2);
            EXPECT_EQ(rows[1].columns, 2);
            EXPECT_EQ(rows[1].rows->size(), 2);
        } else {
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].columns, 2);
        }
    }
    // Small with four metrics: the first alone, not headed.
    Kit small = kitFor(metricsWidget(4));
    EXPECT_EQ(cardsArrangement(small, WS::small, false), single(small, small.anatomy.metrics()[0], WS::small, false));
    // A words metric on wide: one lines card, dividers only when rich.
    CustomWidgetDefinition words = metricsWidget(2);
    // Appended to two existing metrics, so the card holds three lines. Rich puts a divider between
    // neighbours, 3 + 2 = 5 children, while detailed keeps the plain 3.
    words.rows.append(row({el(Type::text, "{data:title}")}));
    for (auto detail : {CustomDesignDetail::detailed, CustomDesignDetail::rich}) {
        Options o;
        o.detail = detail;
        const QList<CustomRow> rows = cardsArrangement(kitFor(words, o), WS::wide, false);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].layout, CustomLayoutKind::column);
        EXPECT_EQ(rows[0].spacing, 4);
        EXPECT_EQ(rows[0].rows->size(), detail == CustomDesignDetail::rich ? 5 : 3);
    }
    // No metrics: only the header when one is due.
    Kit none = kitFor(widget({}, {WS::large}));
    EXPECT_TRUE(cardsArrangement(none, WS::large, false).isEmpty());
    // With nothing to show, the cards layout still returns its header when asked, whereas the hero
    // layout below returns no rows even with the header flag set.
    EXPECT_EQ(cardsArrangement(none, WS::large, true).size(), 1);
    EXPECT_TRUE(heroArrangement(none, WS::large, true).isEmpty());
}

// On wide, the hero and the other metrics share one row side by side; on the higher sizes they are
// stacked as header, hero and the rest, which gives three rows.
TEST(DesignArrangementsTest, HeroWideAndHigh)
{
    for (int n : {2, 3}) {
        Kit kit = kitFor(metricsWidget(n));
        const QList<CustomRow> rows = heroArrangement(kit, WS::wide, true);
        // The header flag is true here, yet one row comes back: on wide the hero layout adds no
        // separate header row.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].spacing, 10);
        // The first child is the hero and the second holds the others, n - 1 of them. One
        // companion leaves the hero 55% of the width, two leave it 50%.
        EXPECT_EQ(rows[0].rows->at(0).width, n == 2 ? QStringLiteral("55%") : QStringLiteral("50%"));
        EXPECT_EQ(rows[0].rows->at(1).rows->size(), n - 1);
    }
    // Huge with two others: a two-column grid of headline cards; four others, or large: lines.
    for (auto [size, n, grid] : {std::tuple{WS::huge, 3, true}, std::tuple{WS::huge, 5, false},
                                 std::tuple{WS::large, 3, false}, std::tuple{WS::tall, 2, false}}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        Kit kit = kitFor(metricsWidget(n));
        const QList<CustomRow> rows = heroArrangement(kit, size, true);
        // This size check must come first, since the lines below index rows 0 and 2 directly.
        ASSERT_EQ(rows.size(), 3);
        EXPECT_TRUE(isDesignHeader(rows[0]));
        EXPECT_EQ(rows[2].layout, grid ? CustomLayoutKind::grid : CustomLayoutKind::column);
        // Columns are compared only for the grid case, huge with 3 metrics, where the two others
        // take one column apiece. The column layouts are checked by kind and child count alone.
        if (grid) {
            EXPECT_EQ(rows[2].columns, n - 1);
        }
        EXPECT_EQ(rows[2].rows->size(), n - 1);
    }
}

// Compares the same hero card with and without the header flag. The widget is named like its only
// metric's label, so the label would say the same thing twice.
TEST(DesignArrangementsTest, HeroCardLabelUnderHeader)
{
    // The label row goes when the header already shows the widget's name.
    CustomElement v = metricValue(0);
    CustomWidgetDefinition d = widget({row({el(Type::text, "Meters"), v})}, {WS::large}, "Meters");
    Kit kit = kitFor(d);
    ASSERT_EQ(kit.anatomy.metrics().size(), 1);
    const Part p = kit.anatomy.metrics()[0];
    ASSERT_EQ(kit.label(p), QStringLiteral("Meters"));
    // Counts the text rows for either shape of card: when the first child is itself a column, the
    // texts are in that column, otherwise they are the card's own children.
    const auto textRows = [](const CustomRow& card) {
        const CustomRow& text = card.rows->first().layout == CustomLayoutKind::column ? card.rows->first() : card;
        return text.rows->size();
    };
    // The difference has to be exactly one row, so dropping more than the label would fail as
    // well.
    EXPECT_EQ(textRows(heroCard(kit, p, 0, WS::large, true)) + 1, textRows(heroCard(kit, p, 0, WS::large, false)));
}

// Expected limit of a list body for a size and a number of metrics sharing the widget with it.
struct BodyCase {
    Type type;
    WS size;
    int metrics;
    qint64 limit;
};

TEST(DesignArrangementsTest, BodyListLimitsAndShapes)
{
    // The limit depends on both inputs: large allows 7 entries when the list is alone but 5 beside
    // two metrics, while wide and small stay at 3.
    const BodyCase cases[] = {
        {Type::list, WS::wide, 0, 3}, {Type::list, WS::small, 2, 3}, {Type::list, WS::large, 0, 7},
        {Type::list, WS::large, 2, 5}, {Type::list, WS::huge, 1, 5},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(rawValue(c.size).toStdString());
        CustomWidgetDefinition d = metricsWidget(c.metrics);
        d.rows.prepend(row({withPath(Type::list, "items")}));
        Kit kit = kitFor(d);
        ASSERT_EQ(kit.anatomy.bodies().size(), 1);
        const QList<CustomRow> rows = bodyArrangement(kit, kit.anatomy.bodies()[0], c.size, true);
        // Without this flag a layout that dropped the list would pass, because the expectations
        // inside the loops would never run.
        bool found = false;
        for (const CustomRow& r : rows)
            for (const CustomElement& e : r.allElements())
                if (e.type == Type::list) {
                    found = true;
                    EXPECT_EQ(e.limit, c.limit);
                    // Only wide uses the smaller caption style; small, large and huge keep body.
                    EXPECT_EQ(e.style, c.size == WS::wide ? TS::caption : TS::body);
                }
        EXPECT_TRUE(found);
    }
    // Tall with five metrics: a 3-column grid of three cards, two lines, then the box.
    CustomWidgetDefinition five = metricsWidget(5);
    five.rows.prepend(row({withPath(Type::list, "items")}));
    Kit kit = kitFor(five);
    const QList<CustomRow> tall = bodyArrangement(kit, kit.anatomy.bodies()[0], WS::tall, true);
    // Row 0 is the header, row 1 the grid, rows 2 and 3 the remaining two metrics and row 4 the
    // box, so 3 + 2 accounts for all five metrics.
    ASSERT_EQ(tall.size(), 5);
    EXPECT_EQ(tall[1].columns, 3);
    EXPECT_EQ(tall[1].rows->size(), 3);
    EXPECT_EQ(tall[4].rows->first().elements[0].type, Type::list);
    // An image body on large with two metrics: 48% box beside cards numbered 1 and 2.
    CustomWidgetDefinition image = metricsWidget(2);
    image.rows.prepend(row({withPath(Type::image, "picture")}));
    Kit ik = kitFor(image);
    const QList<CustomRow> large = bodyArrangement(ik, ik.anatomy.bodies()[0], WS::large, false);
    ASSERT_EQ(large.size(), 1);
    EXPECT_EQ(large[0].rows->at(0).width, QStringLiteral("48%"));
    const QList<Part> m = ik.anatomy.metrics();
    // The metric at position 0 is expected with card index 1, one ahead of its place in the list.
    // Building the expected card with index 0 would compare against a different call.
    EXPECT_EQ(large[0].rows->at(1).rows->at(0), ik.card(m[0], 1, TS::headline, false, false));
    // A text body: three lines short, six high, serif added.
    CustomWidgetDefinition text = widget({row({el(Type::text, "{data:summary} and a long text that runs on")})}, {WS::wide});
    Kit tk = kitFor(text);
    ASSERT_EQ(tk.anatomy.bodies().size(), 1);
    for (auto [size, lines] : {std::pair{WS::small, 3}, std::pair{WS::large, 6}}) {
        const QList<CustomRow> rows = bodyArrangement(tk, tk.anatomy.bodies()[0], size, true);
        // The header flag is true in this loop, so the text is read from row 1, not row 0.
        EXPECT_EQ(rows[1].elements[0].maxLines, lines);
        EXPECT_EQ(rows[1].elements[0].design, QStringLiteral("serif"));
    }
}

// Tests the choice made by arrangement() itself: whether a header is due, then which layout wins
// when several could apply.
TEST(DesignArrangementsTest, DispatcherHeaderFlagAndRules)
{
    // The header flag, seen through the list layout (header row first or not).
    struct FlagCase {
        WS size;
        bool compact;
        CustomDesignDetail detail;
        bool headerParts;
        bool header;
    };
    using D = CustomDesignDetail;
    // Compact on large and the small size both suppress the header, even with rich detail and
    // header parts present. On wide without header parts, rich is what brings it in: detailed and
    // simple do not. Tall gets one even when simple, and the banner case has header parts.
    const FlagCase flags[] = {
        {WS::large, true, D::rich, true, false},  {WS::small, false, D::rich, true, false},
        {WS::tall, false, D::simple, false, true}, {WS::wide, false, D::rich, false, true},
        {WS::wide, false, D::detailed, false, false}, {WS::banner, false, D::simple, true, true},
        {WS::wide, false, D::simple, false, false},
    };
    for (const FlagCase& c : flags) {
        SCOPED_TRACE(rawValue(c.size).toStdString());
        CustomWidgetDefinition d = metricsWidget(2);
        // An icon with a {time} text is what the anatomy recognises as header parts; the ASSERT
        // below confirms that before the result is judged.
        if (c.headerParts)
            d.rows.prepend(row({icon("clock"), el(Type::text, "{time}")}));
        Options o;
        o.arrangement = Arrangement::list;
        o.compact = c.compact;
        o.detail = c.detail;
        Kit kit = kitFor(d, o);
        ASSERT_EQ(!kit.anatomy.headerParts().isEmpty(), c.headerParts);
        const QList<CustomRow> rows = arrangement(kit, c.size);
        ASSERT_FALSE(rows.isEmpty());
        // arrangement() receives the size separately from the kit, so the header to compare with
        // is made from a copy of the kit that carries the same size.
        Kit sized = kit;
        sized.size = c.size;
        EXPECT_EQ(rows[0] == sized.header({}), c.header);
    }

    // Rule 1: controls win over bodies; the bodies follow as bare rows.
    CustomElement counter(Type::counter);
    counter.name = QStringLiteral("cups");
    counter.max = 8;
    // The list comes second in the definition too, but it is checked through elements[0] of the
    // last row: it sits there directly, not inside a box's nested rows.
    CustomWidgetDefinition both = widget({row({counter}), row({withPath(Type::list, "items")})}, {WS::large});
    Options rich;
    rich.detail = CustomDesignDetail::rich;
    const QList<CustomRow> c = arrangement(kitFor(both, rich), WS::tall);
    ASSERT_GE(c.size(), 4);
    EXPECT_EQ(c[1].elements[0].type, Type::counter);
    EXPECT_EQ(c[2].elements[0].type, Type::steps) << "rich counter with max 8";
    EXPECT_EQ(c[2].elements[0].text, QStringLiteral("{count:cups}"));
    EXPECT_EQ(c.last().elements[0].type, Type::list);

    // Rule 3: one zoned metric takes the clock layout whatever the arrangement; three do not under hero.
    const auto clockMetric = [](const char* zone) {
        CustomElement e(Type::clock);
        e.text = QString::fromUtf8(zone);
        return e;
    };
    CustomWidgetDefinition one = widget({row({clockMetric("Europe/Berlin")})}, {WS::large});
    Options hero;
    hero.arrangement = Arrangement::hero;
    Kit k1 = kitFor(one, hero);
    // The comparison runs only if the zone can be resolved; otherwise this part is skipped rather
    // than failed. value(0) returns a default part when there are no metrics, so the lookup cannot
    // run past the end.
    if (zone(k1.anatomy.metrics().value(0)).has_value()) {
        EXPECT_EQ(arrangement(k1, WS::large), clockArrangement(k1, WS::large, true));
    }

    // Rule 4: compact on a high size is the list layout without header.
    Options compact;
    compact.compact = true;
    Kit ck = kitFor(metricsWidget(3), compact);
    EXPECT_EQ(arrangement(ck, WS::large), listArrangement(ck, WS::large, false));
}

// A steps row needs all of these together: rich detail, a named counter, a maximum from 2 to 12, a
// size other than small, and no pruning. Each failing case breaks just one of them.
TEST(DesignArrangementsTest, StepsRowsForCounters)
{
    struct StepsCase {
        std::optional<double> max;
        bool named;
        WS size;
        bool prune;
        bool steps;
    };
    // Both ends of the range are covered: 2 and 12 give steps, 1 and 13 do not.
    const StepsCase cases[] = {
        {2, true, WS::tall, false, true},  {12, true, WS::tall, false, true}, {13, true, WS::tall, false, false},
        {1, true, WS::tall, false, false}, {8, false, WS::tall, false, false}, {8, true, WS::small, false, false},
        {8, true, WS::tall, true, false},
    };
    for (const StepsCase& c : cases) {
        CustomElement counter(Type::counter);
        if (c.named)
            counter.name = QStringLiteral("cups");
        counter.max = c.max;
        Options o;
        o.detail = CustomDesignDetail::rich;
        o.prune = c.prune;
        // The definition lists only small, yet most cases are arranged for tall: arrangement()
        // follows the size it is given, not the definition's own list.
        const QList<CustomRow> rows = arrangement(kitFor(widget({row({counter})}, {WS::small}), o), c.size);
        bool steps = false;
        for (const CustomRow& r : rows)
            for (const CustomElement& e : r.elements)
                steps = steps || e.type == Type::steps;
        EXPECT_EQ(steps, c.steps) << c.max.value_or(-1) << " " << c.named << " " << c.prune;
    }
    // Two counters on a banner: one centred row, no title row.
    CustomElement a(Type::counter), b(Type::counter);
    a.name = QStringLiteral("a");
    b.name = QStringLiteral("b");
    // Default options are used, and the two counters come from separate rows of the definition but
    // end up as two elements of one row.
    const QList<CustomRow> banner = arrangement(kitFor(widget({row({a}), row({b})})), WS::banner);
    ASSERT_EQ(banner.size(), 1);
    EXPECT_EQ(banner[0].elements.size(), 2);
    EXPECT_EQ(banner[0].align, CustomAlign::center);
}

// Checks which sizes a kit is offered for, which depends on its content and options and may differ
// from the sizes in the definition.
TEST(DesignArrangementsTest, SizesForKits)
{
    const auto sizesOf = [](const CustomWidgetDefinition& d, Options o = {}) { return sizes(kitFor(d, o)); };
    CustomElement counter(Type::counter);
    counter.name = QStringLiteral("cups");
    // A single counter keeps small and wide and gains large, which the definition did not ask for.
    EXPECT_EQ(sizesOf(widget({row({counter})}, {WS::small, WS::wide})), (QList<WS>{WS::small, WS::wide, WS::large}));
    CustomElement second = counter;
    second.name = QStringLiteral("mugs");
    // Two counters gain nothing, and the result is in size order although the definition names
    // wide first.
    EXPECT_EQ(sizesOf(widget({row({counter}), row({second})}, {WS::wide, WS::small})),
              (QList<WS>{WS::small, WS::wide}));
    CustomWidgetDefinition text = widget({row({el(Type::text, "{data:summary} and a long text that runs on")})}, {WS::large});
    Options compact;
    compact.compact = true;
    // The given large is replaced: a lone text body is offered for wide only, compact or not.
    EXPECT_EQ(sizesOf(text), QList<WS>{WS::wide});
    EXPECT_EQ(sizesOf(text, compact), QList<WS>{WS::wide});
    EXPECT_EQ(sizesOf(metricsWidget(3)), (QList<WS>{WS::wide, WS::large, WS::wideTall}));
    // Three metrics, compact: wideTall goes, then all but the short sizes.
    EXPECT_EQ(sizesOf(metricsWidget(3), compact), QList<WS>{WS::wide});
    Options list;
    list.arrangement = Arrangement::list;
    EXPECT_EQ(sizesOf(metricsWidget(3), list), (QList<WS>{WS::wide, WS::large, WS::wideTall}));
    // Only extraLarge given, in a case that keeps the given sizes: empty.
    EXPECT_TRUE(sizesOf(widget({row({counter}), row({second})}, {WS::extraLarge})).isEmpty());
    // A words metric alone: wide.
    EXPECT_EQ(sizesOf(widget({row({el(Type::text, "{data:title}")})})), QList<WS>{WS::wide});
}

// merged() takes pairs of size and rows, groups sizes whose rows are equal, and marks the rows of
// differing groups with showIn.
TEST(DesignArrangementsTest, MergedRows)
{
    Kit kit = kitFor(metricsWidget(2));
    const QList<CustomRow> a = arrangement(kit, WS::small);
    // Equal layouts: one set of rows without showIn, even over an old showIn.
    QList<CustomRow> tagged = a;
    // Both sizes receive this same tagged list, so the layouts are equal and the stale showIn has
    // to be cleared, as the rows now apply to both.
    tagged[0].showIn = QList<WS>{WS::small};
    const QList<CustomRow> same = merged({{WS::small, tagged}, {WS::wide, tagged}});
    ASSERT_EQ(same.size(), a.size());
    EXPECT_FALSE(same[0].showIn.has_value());

    // A shared header is lifted once when the first group starts with it.
    const CustomRow header = kit.header({});
    const CustomRow x = row({el(Type::text, "x")}), y = row({el(Type::text, "y")});
    // Wide and large are equal and form one group, so the result is the lifted header, then x for
    // small, then y for wide and large: three rows instead of six.
    const QList<CustomRow> lifted = merged({{WS::small, {header, x}}, {WS::wide, {header, y}}, {WS::large, {header, y}}});
    ASSERT_EQ(lifted.size(), 3);
    EXPECT_EQ(lifted[0], header);
    EXPECT_FALSE(lifted[0].showIn.has_value());
    EXPECT_EQ(lifted[1].showIn, QList<WS>{WS::small});
    EXPECT_EQ(lifted[2].showIn, (QList<WS>{WS::wide, WS::large}));
    // Only the second and third groups share it: nothing lifted.
    const QList<CustomRow> kept = merged({{WS::small, {x}}, {WS::wide, {header, y}}, {WS::large, {header, x}}});
    // Nothing is shared between all groups, so every row stays: 1 for small, 2 for wide and 2 for
    // large, with the header present twice.
    EXPECT_EQ(kept.size(), 5);
    EXPECT_TRUE(merged({}).isEmpty());
}

} // namespace
} // namespace qv
