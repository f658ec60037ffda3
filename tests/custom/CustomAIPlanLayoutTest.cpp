/*
 * Feeds planned lines to layout and checks the widget that comes back: its rows, the sizes it
 * offers, its sources and link, and the lines that did not fit. Small builder functions make lines
 * with fixed symbol and accent, so that rows can be compared with golden JSON and left-out lines
 * with freshly built ones. The tests go from no lines, through one and several small lines, to big
 * ones such as lists, pictures, checklists and curves, then to data sources and oversized input.
 * Row indexes count from the top, where a label row often comes first.
 */
#include "custom/document/CustomCoding.h"
#include "custom/planner/CustomAIPlanLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

using namespace CustomAIPlan;
using Sizes = QList<WidgetSize>;

// Every field a test does not set is the same on each call, so two lines built from the same
// arguments compare equal. The leftOut checks rely on this.
Line line(Shape shape, const char* label = "L", Look look = Look::plain)
{
    Line l;
    l.label = QString::fromUtf8(label);
    l.symbol = QStringLiteral("star");
    l.accent = QStringLiteral("#5B8DEF");
    l.shape = std::move(shape);
    l.look = look;
    return l;
}

// Carries two templates: the bare "{cpu}" feeds a drawn gauge, while "{cpu} %" is the text people
// read. The golden rows below show both in use.
Line reading(const char* label, Look look = Look::plain)
{
    return line(Shapes::Reading{QStringLiteral("{cpu}"), QStringLiteral("{cpu} %")}, label, look);
}

// The title doubles as the line's label, so button("4") built again later equals the one passed to
// layout.
Line button(const char* title)
{
    return line(Shapes::Button{QString::fromUtf8(title), {CustomAction::Kind::open, QStringLiteral("https://x.org")}}, title);
}

Line list(const char* label = "News")
{
    return line(Shapes::List{QStringLiteral("hits"), QStringLiteral("{title}"), std::nullopt}, label);
}

// A row as stored (without ids), compared regardless of key order.
nlohmann::json json(const CustomRow& row)
{
    // Dumping and parsing again gives the same JSON type as golden, so the two can be compared
    // directly.
    return nlohmann::json::parse(CustomCoding::write(row).dump());
}

nlohmann::json golden(const char* text)
{
    return nlohmann::json::parse(text);
}

// Keeps the order of the rows, so comparing the result also checks which row stands above which.
std::vector<nlohmann::json> rowsOf(const CustomWidgetDefinition& def)
{
    std::vector<nlohmann::json> out;
    for (const CustomRow& row : def.rows)
        out.push_back(json(row));
    return out;
}

TEST(CustomAIPlanLayout, NoLinesGiveAnEmptyWidget)
{
    const Laid laid = layout({}, QStringLiteral("W"), {});
    EXPECT_TRUE(laid.widget.rows.isEmpty());
    // With nothing to fit, all three sizes are offered.
    EXPECT_EQ(laid.widget.sizes, (Sizes{WidgetSize::small, WidgetSize::wide, WidgetSize::large}));
    EXPECT_EQ(laid.widget.schema, 6);
    EXPECT_TRUE(laid.leftOut.isEmpty());
}

TEST(CustomAIPlanLayout, LoneRingReadingWithAButton)
{
    const Laid laid = layout({reading("CPU", Look::ring), button("Open")}, QStringLiteral("CPU"), {});
    // The button costs the small size: the same ring without a button, in the next test, is
    // offered as small only.
    EXPECT_EQ(laid.widget.sizes, (Sizes{WidgetSize::wide}));
    // From top to bottom: icon and label, the ring, its text, the button. The line sets no top
    // value, so the gauge runs from 0 to 100.
    const std::vector<nlohmann::json> expected = {
        golden(R"({"align":"leading","elements":[{"color":"accent","symbol":"star","type":"icon"},{"color":"secondary","style":"caption","text":"CPU","type":"text"}]})"),
        golden(R"({"align":"center","elements":[{"color":"accent","max":100.0,"min":0.0,"text":"{cpu}","type":"gauge"}]})"),
        golden(R"({"align":"center","elements":[{"color":"primary","style":"caption","text":"{cpu} %","type":"text"}]})"),
        golden(R"({"align":"center","elements":[{"action":{"target":"https://x.org","type":"open"},"color":"accent","symbol":"safari","text":"Open","type":"button"}]})"),
    };
    EXPECT_EQ(rowsOf(laid.widget), expected);
    // The widget takes its symbol and accent from the line, here the values that the line builder
    // fills in.
    EXPECT_EQ(laid.widget.symbol, QStringLiteral("star"));
    EXPECT_EQ(laid.widget.accent, QStringLiteral("#5B8DEF"));
}

TEST(CustomAIPlanLayout, LoneReadingsByLook)
{
    struct Case {
        Look look;
        Sizes sizes;
        int rows;
    };
    // The row counts include the label row. A plain reading has label and value, which makes 2; a
    // ring has label, gauge and text, which makes 3.
    const Case cases[] = {
        {Look::plain, {WidgetSize::small, WidgetSize::wide}, 2},
        {Look::ring, {WidgetSize::small}, 3},
        {Look::bar, {WidgetSize::small, WidgetSize::wide}, 3},
        {Look::dial, {WidgetSize::small}, 2},
        {Look::line, {WidgetSize::wide}, 2},
    };
    for (const Case& c : cases) {
        const Laid laid = layout({reading("CPU", c.look)}, QStringLiteral("W"), {});
        EXPECT_EQ(laid.widget.sizes, c.sizes) << rawValue(c.look).toStdString();
        EXPECT_EQ(laid.widget.rows.size(), c.rows) << rawValue(c.look).toStdString();
    }
    const Laid bar = layout({reading("CPU", Look::bar)}, QStringLiteral("W"), {});
    // A bar keeps its number as large text in the row above it, whereas the ring's text comes
    // below the gauge.
    EXPECT_EQ(bar.widget.rows[1].elements[0].style, CustomTextStyle::title);
    EXPECT_EQ(bar.widget.rows[2].elements[0].type, CustomElementType::bar);
    // No alignment is set on the bar's row, unlike the centred row of a ring.
    EXPECT_EQ(bar.widget.rows[2].align, std::nullopt);

    Line wordy = line(Shapes::Text{QStringLiteral("{quote}")}, "Quote");
    // The wordy flag changes the result: the text is set as a headline, the detail gets a row of
    // its own, and only the wide size is offered.
    wordy.wordy = true;
    wordy.detail = QStringLiteral("{data:author}");
    const Laid words = layout({wordy}, QStringLiteral("W"), {});
    EXPECT_EQ(words.widget.sizes, (Sizes{WidgetSize::wide}));
    ASSERT_EQ(words.widget.rows.size(), 3);
    EXPECT_EQ(words.widget.rows[1].elements[0].style, CustomTextStyle::headline);
    EXPECT_EQ(words.widget.rows[2].elements[0].text, QStringLiteral("{data:author}"));
}

TEST(CustomAIPlanLayout, SmallLinesPairAndGrid)
{
    // Three lines: headline pairs, the ring drawn as a bar.
    const Laid three = layout({reading("A", Look::ring), reading("B"), reading("C")}, QStringLiteral("W"), {});
    ASSERT_EQ(three.widget.rows.size(), 3);
    EXPECT_EQ(three.widget.rows[0].elements[1].type, CustomElementType::bar);
    EXPECT_EQ(three.widget.rows[1].elements[2].style, CustomTextStyle::headline);
    EXPECT_EQ(three.widget.sizes, (Sizes{WidgetSize::wide}));

    // Two dials without buttons: one centred row of dial, label, dial, label.
    const Laid dials = layout({reading("A", Look::dial), reading("B", Look::dial)}, QStringLiteral("W"), {});
    ASSERT_EQ(dials.widget.rows.size(), 1);
    EXPECT_EQ(dials.widget.rows[0].elements.size(), 4);
    EXPECT_EQ(dials.widget.rows[0].elements[2].type, CustomElementType::halfgauge);
    EXPECT_EQ(dials.widget.sizes, (Sizes{WidgetSize::wide}));

    // Seven lines: six glass cards in two columns, the seventh left out; with a button five.
    QList<Line> seven;
    for (const char* label : {"1", "2", "3", "4", "5", "6", "7"})
        seven.append(reading(label));
    const Laid grid = layout(seven, QStringLiteral("W"), {});
    // The cards are nested rows inside a single grid row, so the top level has one row however
    // many cards there are.
    ASSERT_EQ(grid.widget.rows.size(), 1);
    const CustomRow& g = grid.widget.rows[0];
    EXPECT_EQ(g.layout, CustomLayoutKind::grid);
    EXPECT_EQ(g.columns, 2);
    EXPECT_EQ(g.spacing, 6.0);
    ASSERT_EQ(g.rows->size(), 6);
    // A card is a column of two rows, label above value, and carries its own padding and glass
    // background.
    EXPECT_EQ(json(g.rows->at(0)),
              golden(R"({"layout":"column","rows":[{"align":"leading","elements":[{"color":"accent","symbol":"star","type":"icon"},{"color":"secondary","style":"caption","text":"1","type":"text"}]},{"align":"leading","elements":[{"color":"primary","style":"headline","text":"{cpu} %","type":"text"}]}],"padding":7.0,"valign":"center","style":{"background":["glass"],"corner":12.0}})"));
    EXPECT_EQ(grid.leftOut, (QList<Line>{seven[6]}));
    EXPECT_EQ(grid.widget.sizes, (Sizes{WidgetSize::large}));
    QList<Line> withButton = seven;
    withButton.append(button("Go"));
    const Laid five = layout(withButton, QStringLiteral("W"), {});
    EXPECT_EQ(five.widget.rows[0].rows->size(), 5);
    // The button takes the place of one card, so indexes 5 and 6 are left out, still in the order
    // they were given.
    EXPECT_EQ(five.leftOut, (QList<Line>{seven[5], seven[6]}));

    // A counter card is one centred row.
    const Line counter = line(Shapes::Counter{QStringLiteral("water"), QStringLiteral("glasses"), std::nullopt, QStringLiteral("daily")});
    // Four small lines are enough for the grid; the three at the start of this test still made
    // ordinary rows.
    const Laid cards = layout({counter, reading("B"), reading("C"), reading("D")}, QStringLiteral("W"), {});
    const CustomRow& first = cards.widget.rows[0].rows->at(0);
    EXPECT_EQ(first.align, CustomAlign::center);
    // The padding differs from the 7 of a two-row card, so the counter card is built on its own
    // terms.
    EXPECT_EQ(first.padding, 6.0);
    EXPECT_EQ(first.elements.size(), 1);
}

TEST(CustomAIPlanLayout, ButtonsOnly)
{
    const Laid laid = layout({button("1"), button("2"), button("3"), button("4")}, QStringLiteral("W"), {});
    ASSERT_EQ(laid.widget.rows.size(), 2);
    // Three buttons share one row. The fourth is reported as left out rather than wrapped onto
    // another row.
    EXPECT_EQ(laid.widget.rows[1].elements.size(), 3);
    EXPECT_EQ(laid.widget.rows[1].align, CustomAlign::center);
    EXPECT_EQ(laid.widget.sizes, (Sizes{WidgetSize::small, WidgetSize::wide}));
    EXPECT_EQ(laid.leftOut, (QList<Line>{button("4")}));
    // These buttons all open an address, yet a button's target does not become the link of the
    // widget.
    EXPECT_EQ(laid.widget.link, std::nullopt);
}

TEST(CustomAIPlanLayout, BigLines)
{
    const Laid alone = layout({list()}, QStringLiteral("W"), {});
    ASSERT_EQ(alone.widget.rows.size(), 3);
    // The list is stored twice with different limits: 3 entries in the row for the wide size, and
    // 7 in the row after it. One definition can thus serve both sizes.
    EXPECT_EQ(alone.widget.rows[1].showIn, (Sizes{WidgetSize::wide}));
    EXPECT_EQ(alone.widget.rows[1].elements[0].limit, 3);
    EXPECT_EQ(alone.widget.rows[2].elements[0].limit, 7);
    EXPECT_EQ(alone.widget.sizes, (Sizes{WidgetSize::wide, WidgetSize::large}));

    const Laid withSmall = layout({list(), reading("A"), reading("B"), reading("C"), button("Go")}, QStringLiteral("W"), {});
    // Sharing the widget shrinks the list from 7 entries to 2. A and B stay beside it, C does not
    // fit, and only the large size remains.
    EXPECT_EQ(withSmall.widget.rows[3].elements[0].limit, 2); // 7 - 4 - 1
    EXPECT_EQ(withSmall.widget.sizes, (Sizes{WidgetSize::large}));
    EXPECT_EQ(withSmall.leftOut, (QList<Line>{reading("C")}));

    const Line picture = line(Shapes::Picture{QStringLiteral("{data:message}")}, "Dog");
    const Laid pic = layout({list("Other"), picture, reading("A"), reading("B"), reading("C")}, QStringLiteral("W"), {});
    // The list is the first big line here; a picture as the first big line leaves the small lines out after the rest.
    const Laid pic2 = layout({picture, list("Other"), reading("A"), reading("B"), reading("C")}, QStringLiteral("W"), {});
    // The order is not that of the input: first the unused second big line, then C, which is over
    // the limit of two small lines, and last A and B, which a picture has no room for.
    EXPECT_EQ(pic2.leftOut, (QList<Line>{list("Other"), reading("C"), reading("A"), reading("B")}));
    EXPECT_EQ(pic2.widget.sizes, (Sizes{WidgetSize::small, WidgetSize::large}));
    EXPECT_EQ(pic2.widget.rows.size(), 1);
    EXPECT_EQ(pic.leftOut.size(), 2);

    // Makes a checklist of k entries named "0" to k-1. An empty label can be passed to see what
    // the label row adds.
    const auto checklist = [](int k, const char* label = "Todo") {
        QStringList items;
        for (int i = 0; i < k; ++i)
            items.append(QString::number(i));
        return line(Shapes::Checklist{QStringLiteral("todo"), items, QStringLiteral("never")}, label);
    };
    struct Case {
        int k;
        int rows;
        CustomTextStyle style;
        Sizes sizes;
    };
    // Four entries give up the label row to stay wide, so the count falls from 2 rows to 1. From
    // five on the widget is large and the label returns, with the text style shrinking from
    // headline at 5 to body at 7.
    const Case cases[] = {
        {3, 2, CustomTextStyle::caption, {WidgetSize::wide}},
        {4, 1, CustomTextStyle::caption, {WidgetSize::wide}},
        {5, 2, CustomTextStyle::headline, {WidgetSize::large}},
        {7, 2, CustomTextStyle::body, {WidgetSize::large}},
    };
    for (const Case& c : cases) {
        const Laid laid = layout({checklist(c.k)}, QStringLiteral("W"), {});
        EXPECT_EQ(laid.widget.rows.size(), c.rows) << c.k;
        // Taken from the last row because the checklist comes last whether or not a label row
        // stands above it.
        EXPECT_EQ(laid.widget.rows.last().elements[0].style, c.style) << c.k;
        EXPECT_EQ(laid.widget.sizes, c.sizes) << c.k;
    }
    // Without a label the same three entries need one row, which shows that the second row in the
    // table is the label.
    EXPECT_EQ(layout({checklist(3, "")}, QStringLiteral("W"), {}).widget.rows.size(), 1);

    const Line curve = line(Shapes::Curve{QStringLiteral("hourly.temperature_2m")}, "Temp");
    const Laid curved = layout({curve, reading("A"), reading("B")}, QStringLiteral("W"), {});
    ASSERT_EQ(curved.widget.rows.size(), 3);
    // The top row holds four elements here, with a spacer third, and the curve follows in the row
    // below.
    EXPECT_EQ(curved.widget.rows[0].elements.size(), 4);
    EXPECT_EQ(curved.widget.rows[0].elements[2].type, CustomElementType::spacer);
    EXPECT_EQ(curved.widget.rows[1].elements[0].type, CustomElementType::curve);

    Line longLine = line(Shapes::Text{QStringLiteral("{data:extract}")}, "Today");
    longLine.isLong = true;
    longLine.detail = QStringLiteral("{data:year}");
    const Laid longLaid = layout({longLine}, QStringLiteral("W"), {});
    ASSERT_EQ(longLaid.widget.rows.size(), 4);
    // Some rows of a long text are drawn only in the large size, so the row count is not what
    // every size shows.
    EXPECT_EQ(longLaid.widget.rows[2].showIn, (Sizes{WidgetSize::large}));
    EXPECT_EQ(longLaid.widget.rows[2].elements[0].style, CustomTextStyle::title);
}

TEST(CustomAIPlanLayout, SourcesNamesAndLink)
{
    // An address is a URL, a refresh time in seconds and a flag for RSS. Only b sets the flag, and
    // its source is expected to have the rss format and 1800 seconds.
    const Address a{QStringLiteral("https://a.org/x"), 900, false};
    const Address b{QStringLiteral("https://b.org/feed"), 1800, true};
    const Address c{QStringLiteral("https://c.org/y"), 60, false};
    const Address d{QStringLiteral("https://d.org/z"), 60, false};
    const Address e{QStringLiteral("https://e.org/z"), 60, false};
    // Replaces the shape with a template that uses both bracket styles, so a rewrite that misses
    // one of them shows up. The line is taken by value, so the caller's copy stays as it was.
    const auto reads = [](Line l, const Address& address, const char* link = nullptr) {
        l.shape = Shapes::Text{QStringLiteral("{data:t} [data:u]")};
        l.address = address;
        if (link)
            l.link = QString::fromUtf8(link);
        return l;
    };
    Line second = reads(reading("A"), b, "https://b.org");
    // This line reads b as its own source and a, the main one, as its second.
    second.second = a;
    const QList<Line> lines = {reads(reading("A"), a, "https://b.org"), second, reads(reading("C"), c),
                               reads(reading("D"), d), reads(reading("E"), e)};
    const Laid laid = layout(lines, QStringLiteral("W"), {a, b, c, d, e});
    ASSERT_TRUE(laid.widget.source);
    // The first address becomes the main source and has no name. The next three become named extra
    // sources.
    EXPECT_EQ(laid.widget.source->url, a.url);
    EXPECT_EQ(laid.widget.source->name, std::nullopt);
    ASSERT_TRUE(laid.widget.extraSources);
    ASSERT_EQ(laid.widget.extraSources->size(), 3);
    EXPECT_EQ(laid.widget.extraSources->at(0).name, QStringLiteral("b"));
    EXPECT_EQ(laid.widget.extraSources->at(0).format, CustomFormat::rss);
    EXPECT_EQ(laid.widget.extraSources->at(0).refreshSeconds, 1800);
    EXPECT_EQ(laid.widget.extraSources->at(2).name, QStringLiteral("d"));
    // The fifth address has no name: its line is left out.
    EXPECT_EQ(laid.leftOut, (QList<Line>{lines[4]}));
    // Cards: the main source unqualified, "b" qualified, "data.second:" of the b line to the main source.
    const QList<CustomRow>& cards = *laid.widget.rows[0].rows;
    EXPECT_EQ(cards[0].rows->at(1).elements[0].text, QStringLiteral("{data:t} [data:u]"));
    EXPECT_EQ(cards[1].rows->at(1).elements[0].text, QStringLiteral("{data.b:t} [data.b:u]"));
    // One distinct link among the shown lines, no buttons, lead no list.
    EXPECT_EQ(laid.widget.link, QStringLiteral("https://b.org"));

    QList<Line> twoLinks = lines.mid(0, 2);
    // Two different links leave no single target, so the widget gets none.
    twoLinks[1].link = QStringLiteral("https://other.org");
    EXPECT_EQ(layout(twoLinks, QStringLiteral("W"), {a, b}).widget.link, std::nullopt);
    QList<Line> withList = {reads(list(), a, "https://b.org")};
    // The shape has to be set again, because reads has just replaced the list with a text.
    withList[0].shape = Shapes::List{QStringLiteral("hits")};
    EXPECT_EQ(layout(withList, QStringLiteral("W"), {a}).widget.link, std::nullopt);
    EXPECT_EQ(layout({lines[0], button("Go")}, QStringLiteral("W"), {a}).widget.link, std::nullopt);
    // With one address the extra sources stay unset rather than becoming an empty list.
    EXPECT_EQ(layout({lines[0]}, QStringLiteral("W"), {a}).widget.extraSources, std::nullopt);

    Line secondMain = reads(reading("A"), a);
    secondMain.shape = Shapes::Text{QStringLiteral("{data.second:x}")};
    secondMain.second = a;
    // The second source is the main one here, so the qualifier is dropped: "{data.second:x}" turns
    // into "{data:x}".
    EXPECT_EQ(layout({secondMain}, QStringLiteral("W"), {a}).widget.rows[1].elements[0].text, QStringLiteral("{data:x}"));
}

TEST(CustomAIPlanLayout, HugeInputsStillGiveADefinition)
{
    Line huge = reading("x");
    huge.label = QString(10000, u'L');
    // 500 openings that are never closed, after 2000 plain characters, put the template rewriting
    // under load.
    huge.shape = Shapes::Text{QString(2000, u'x') + QStringLiteral("{data:").repeated(500)};
    huge.address = Address{QStringLiteral("https://b.org"), 60, false};
    QList<Line> lines(20, huge);
    // The lines read the second address, so their templates must be rewritten to name it.
    const Laid laid = layout(lines, QStringLiteral("W"), {Address{QStringLiteral("https://a.org"), 60, false}, *huge.address});
    EXPECT_EQ(laid.widget.rows.size(), 1);
    // 20 lines less the 6 cards of a full grid leave 14.
    EXPECT_EQ(laid.leftOut.size(), 14);
    EXPECT_TRUE(laid.widget.rows[0].rows->at(0).rows->at(1).elements[0].text->contains(QStringLiteral("{data.b:")));
}

} // namespace
} // namespace qv
