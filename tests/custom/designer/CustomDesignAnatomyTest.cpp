/*
 * Checks how anatomy() takes a widget definition apart into parts, each with a main element and
 * possibly a label, symbol, marks, visuals and details, along with a header label, header symbol
 * and common place. Each test builds a small definition with the fixture's helpers and compares
 * what is read from it. Texts with a {reference} carry data and plain texts act as captions; what
 * an element becomes depends on its neighbours, on the rows around it and on the container it sits
 * in. One test feeds the designer's own header back in, so that laying out a widget again does not
 * turn its title into content.
 */
#include "DesignFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;

// A part without a label gives "-" instead of being skipped, so a label's position in the list
// still tells which part it belongs to.
QStringList partLabels(const Anatomy& a)
{
    QStringList out;
    for (const Part& p : a.parts)
        out.append(p.label.value_or(QStringLiteral("-")));
    return out;
}

// Lists the reference each part is built on: "{cpu}" gives "cpu" and "{date|relative}" gives
// "date" without its format. An element that reads a source path has the prefix "data:", as in
// "data:quote.price".
QStringList partMains(const Anatomy& a)
{
    QStringList out;
    for (const Part& p : a.parts)
        out.append(primaryRef(p.main).value_or(QStringLiteral("-")));
    return out;
}

// A fixed text and a fixed icon carry no data, so there is nothing to rearrange, yet the text is
// still read as the header's label. A widget without rows must give an empty result too.
TEST(DesignAnatomyTest, FixedRowsGiveNoParts)
{
    const Anatomy a = anatomy(widget({row({el(Type::text, "Hello"), icon("star")})}));
    EXPECT_TRUE(a.parts.isEmpty());
    EXPECT_FALSE(a.rearrangeable);
    EXPECT_EQ(a.headerLabel, QStringLiteral("Hello"));
    EXPECT_TRUE(anatomy(widget({}, {})).parts.isEmpty());
}

// The caption may stand before or after its value, and the row as a whole decides which. In the
// fourth row "CPU" follows {cpu} and precedes {ram}; always reading forwards would wrongly hand it
// to {ram}.
TEST(DesignAnatomyTest, CaptionsPairWithTheirValuesBothWays)
{
    const QList<QList<CustomElement>> rows{
        {el(Type::text, "{battery} %"), el(Type::text, "Battery")},
        {el(Type::text, "Battery"), el(Type::text, "{battery} %")},
        {el(Type::text, "CPU"), el(Type::text, "{cpu}"), el(Type::text, "RAM"), el(Type::text, "{ram}")},
        {el(Type::text, "{cpu}"), el(Type::text, "CPU"), el(Type::text, "{ram}"), el(Type::text, "RAM")},
    };
    const QList<QStringList> expected{{"Battery"}, {"Battery"}, {"CPU", "RAM"}, {"CPU", "RAM"}};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Anatomy a = anatomy(widget({row(rows[i])}));
        EXPECT_EQ(partLabels(a), expected[i]);
    }
}

// The first row has no data, so its text and icon wait for the next row and become the label and
// symbol of the temperature there. They also stay the header's, and the text wins over the
// widget's name.
TEST(DesignAnatomyTest, PendingHeaderLabelAndSymbol)
{
    const Anatomy a = anatomy(widget({row({el(Type::text, "Weather"), icon("sun.max.fill")}),
                                      row({el(Type::text, "{weather.temp}°")})},
                                     {WidgetSize::small}, "My widget"));
    EXPECT_EQ(a.headerLabel, QStringLiteral("Weather"));
    EXPECT_EQ(a.headerSymbol, QStringLiteral("sun.max.fill"));
    ASSERT_EQ(a.parts.size(), 1);
    EXPECT_EQ(a.parts[0].label, QStringLiteral("Weather"));
    EXPECT_EQ(a.parts[0].symbol, QStringLiteral("sun.max.fill"));
    EXPECT_EQ(a.parts[0].nature, Nature::temperature);
}

TEST(DesignAnatomyTest, CommonPlaceIsLifted)
{
    // Builds one row or two, depending on whether a second caption is given, with the same weather
    // values each time, so that only the captions make the difference.
    const auto read = [](const char* first, const char* second) {
        QList<CustomRow> rows{row({el(Type::text, first), el(Type::text, "{weather.temp}")})};
        if (second)
            rows.append(row({el(Type::text, second), el(Type::text, "{weather.wind}")}));
        return anatomy(widget(rows));
    };
    // Both parts have the same caption, so it moves up to the place and the header, and neither
    // part repeats it.
    const Anatomy same = read("Berlin", "Berlin");
    EXPECT_EQ(same.place, QStringLiteral("Berlin"));
    EXPECT_EQ(same.headerLabel, QStringLiteral("Berlin"));
    EXPECT_EQ(partLabels(same), (QStringList{"-", "-"}));

    const Anatomy apart = read("Berlin", "Paris");
    EXPECT_EQ(apart.place, std::nullopt);
    EXPECT_EQ(partLabels(apart), (QStringList{"Berlin", "Paris"}));

    // One part alone shares its caption with nobody, so it remains a label and no place is set.
    const Anatomy one = read("Berlin", nullptr);
    EXPECT_EQ(one.place, std::nullopt);
    EXPECT_EQ(partLabels(one), QStringList{"Berlin"});
}

// A change figure belongs to the value beside it in the source: "quote.price" and "quote.change"
// have the part before the dot in common, so the change becomes a detail of the price.
TEST(DesignAnatomyTest, ChangeFiguresFoldIntoTheirValue)
{
    const CustomRow price = row({withPath(Type::value, "quote.price")});
    const CustomRow move = row({change(withPath(Type::value, "quote.change"))});
    Anatomy a = anatomy(widget({price, move}));
    ASSERT_EQ(a.parts.size(), 1);
    EXPECT_EQ(primaryRef(a.parts[0].main), QStringLiteral("data:quote.price"));
    ASSERT_EQ(a.parts[0].details.size(), 1);
    EXPECT_EQ(a.parts[0].details[0].path, QStringLiteral("quote.change"));

    // Under a labelled value the change is that value's small print, and the
    // value keeps its label; with labels of their own both stay apart, and so
    // does a change whose path has no ".".
    a = anatomy(widget({row({el(Type::text, "Price"), withPath(Type::value, "quote.price")}), move}));
    ASSERT_EQ(a.parts.size(), 1);
    EXPECT_EQ(a.parts[0].label, QStringLiteral("Price"));
    EXPECT_EQ(a.parts[0].details.size(), 1);
    a = anatomy(widget({row({el(Type::text, "Price"), withPath(Type::value, "quote.price")}),
                        row({el(Type::text, "Today"), change(withPath(Type::value, "quote.change"))})}));
    EXPECT_EQ(a.parts.size(), 2);
    // Without a dot the paths share no parent that would tie them together, so the change stays a
    // part of its own.
    a = anatomy(widget({row({withPath(Type::value, "price")}), row({change(withPath(Type::value, "change"))})}));
    EXPECT_EQ(a.parts.size(), 2);
}

// A gauge and a text showing the same reference say the same thing twice, so they make one part
// with the text as main element and the gauge as its visual, whichever comes first.
TEST(DesignAnatomyTest, GaugesAndValuesOfOneReferenceAreOnePart)
{
    for (const bool gaugeFirst : {false, true}) {
        SCOPED_TRACE(gaugeFirst);
        const CustomElement text = el(Type::text, "{cpu}");
        const CustomElement gauge = el(Type::gauge, "{cpu}");
        const Anatomy a = anatomy(widget({row(gaugeFirst ? QList<CustomElement>{gauge, text}
                                                         : QList<CustomElement>{text, gauge})}));
        ASSERT_EQ(a.parts.size(), 1);
        EXPECT_EQ(a.parts[0].main.type, Type::text);
        ASSERT_EQ(a.parts[0].visuals.size(), 1);
        EXPECT_EQ(a.parts[0].visuals[0].type, Type::gauge);
        EXPECT_EQ(a.parts[0].role, Role::metric);
    }
    // Across rows: the value takes over the gauge's part.
    const Anatomy across = anatomy(widget({row({el(Type::gauge, "{ram}")}), row({el(Type::value, "{ram}")})}));
    ASSERT_EQ(across.parts.size(), 1);
    EXPECT_EQ(across.parts[0].main.type, Type::value);
    EXPECT_EQ(across.parts[0].visuals.first().type, Type::gauge);
    // The nature comes from the reference: {ram} is a percentage even though no percent sign is
    // written.
    EXPECT_EQ(across.parts[0].nature, Nature::percent);
}

// The two rows are never shown at the same size and differ only in style, so counting both would
// give the designer the same figure twice.
TEST(DesignAnatomyTest, DuplicatesAcrossSizesAreReadOnce)
{
    CustomRow small = row({el(Type::text, "{cpu}")});
    small.showIn = QList<WidgetSize>{WidgetSize::small};
    CustomRow large = row({styled(el(Type::text, "{cpu}"), CustomTextStyle::display)});
    large.showIn = QList<WidgetSize>{WidgetSize::large};
    EXPECT_EQ(anatomy(widget({small, large})).parts.size(), 1);
}

// A changing icon is a mark and joins a value: at the start of a row the one after it, at the end
// the one before it, and alone in a row the part read before that row.
TEST(DesignAnatomyTest, MarksBeforeAndAfterValues)
{
    const CustomElement mark = icon("{weather.symbol}");
    Anatomy a = anatomy(widget({row({mark, el(Type::text, "{a}"), el(Type::text, "{b}")})}));
    ASSERT_EQ(a.parts.size(), 2);
    EXPECT_EQ(a.parts[0].marks.size(), 1);
    EXPECT_TRUE(a.parts[1].marks.isEmpty());

    a = anatomy(widget({row({el(Type::text, "{a}"), el(Type::text, "{b}"), mark})}));
    EXPECT_TRUE(a.parts[0].marks.isEmpty());
    EXPECT_EQ(a.parts[1].marks.size(), 1);

    a = anatomy(widget({row({el(Type::text, "{a}")}), row({mark})}));
    ASSERT_EQ(a.parts.size(), 1);
    EXPECT_EQ(a.parts[0].marks.size(), 1);
}

// Caption style marks small print, so an unlabelled text in that style joins the part above it as
// a detail.
TEST(DesignAnatomyTest, CaptionStyleTextsBecomeDetails)
{
    const CustomRow value = row({el(Type::text, "{cpu}")});
    const CustomRow small = row({styled(el(Type::text, "{uptime}"), CustomTextStyle::caption)});
    Anatomy a = anatomy(widget({value, small}));
    ASSERT_EQ(a.parts.size(), 1);
    EXPECT_EQ(a.parts[0].details.size(), 1);

    // With a caption of its own it is a part of its own.
    a = anatomy(widget({value, row({el(Type::text, "Up"), styled(el(Type::text, "{uptime}"), CustomTextStyle::caption)})}));
    EXPECT_EQ(a.parts.size(), 2);
}

// Captions inside a container follow the same pairing across its rows, but a container is also a
// border that a waiting caption does not cross.
TEST(DesignAnatomyTest, ContainersKeepTheirCaptions)
{
    // Caption after the value inside a container labels it backwards.
    Anatomy a = anatomy(widget({container({row({el(Type::text, "{cpu}")}), row({el(Type::text, "Load")})})}));
    EXPECT_EQ(partLabels(a), QStringList{"Load"});

    // Caption first passes to the next data row inside the container.
    a = anatomy(widget({container({row({el(Type::text, "Load")}), row({el(Type::text, "{cpu}")})})}));
    EXPECT_EQ(partLabels(a), QStringList{"Load"});

    // A caption left over inside a container does not reach rows after it.
    a = anatomy(widget({row({el(Type::text, "{a}")}),
                        container({row({el(Type::text, "{b}"), el(Type::text, "Bee")}), row({el(Type::text, "Stray")})}),
                        row({el(Type::text, "{c}")})}));
    // "Bee" labels {b} within its row and "Stray" finds no value left in the container, so {c}
    // stays without a label, as does {a}.
    EXPECT_EQ(partLabels(a), (QStringList{"-", "Bee", "-"}));

    // A container's own elements are not read.
    CustomRow box = container({row({el(Type::text, "{a}")})});
    // A row can hold child rows and elements at once; only the child rows count here, so {ignored}
    // must not show up among the parts.
    box.elements = {el(Type::text, "{ignored}")};
    EXPECT_EQ(partMains(anatomy(widget({box}))), QStringList{"a"});
}

// Position decides as much as content: an icon with a value in the head row makes a header part,
// which counts as neither metric nor body, while a long text in a row below is a body.
TEST(DesignAnatomyTest, HeaderPartsAndBodies)
{
    CustomElement quote = el(Type::text, "{quote.text}");
    const Anatomy a = anatomy(widget({row({icon("calendar"), el(Type::text, "{date|relative}")}), row({quote})}));
    ASSERT_EQ(a.parts.size(), 2);
    EXPECT_TRUE(a.parts[0].inHeader);
    EXPECT_EQ(a.headerParts().size(), 1);
    EXPECT_EQ(a.parts[1].role, Role::body);
    EXPECT_EQ(a.bodies().size(), 1);
    EXPECT_TRUE(a.metrics().isEmpty());

    // The same long text inside the head row stays a header part.
    const Anatomy head = anatomy(widget({row({icon("quote.opening"), quote}), row({el(Type::text, "{cpu}")})}));
    EXPECT_TRUE(head.parts[0].inHeader);
    // In the head row the quote is only words; as a body it would claim room in the main area as
    // well.
    EXPECT_EQ(head.parts[0].role, Role::words);
}

// Reading a design back has to be stable, or each new layout would add the title of the last one
// as a further part.
TEST(DesignAnatomyTest, TheDesignersOwnHeaderIsReadBack)
{
    // A widget the designer laid out: its header's name and badge are not parts,
    // a header part in it stays a header part.
    const CustomWidgetDefinition source = widget(
        {row({icon("calendar"), el(Type::text, "{date|relative}")}), row({el(Type::text, "{cpu}")})});
    const Kit kit = kitFor(source);
    const CustomRow header = kit.header({});
    // Everything after this rests on the row being recognised as the designer's header, so the
    // test stops here if it is not.
    ASSERT_TRUE(isDesignHeader(header));
    const Anatomy again = anatomy(widget({header, row({el(Type::text, "{cpu}")})}));
    ASSERT_EQ(again.parts.size(), 2);
    EXPECT_TRUE(again.parts[0].inHeader);
    EXPECT_EQ(primaryRef(again.parts[0].main), QStringLiteral("date"));
    EXPECT_FALSE(again.parts[1].inHeader);
    // The name that the designer wrote into the header is not mistaken for a caption supplied by
    // the widget.
    EXPECT_EQ(again.headerLabel, std::nullopt);

    // With no header part the title is the widget's name, which is dropped.
    const Kit plain = kitFor(widget({row({el(Type::text, "{cpu}")}), row({el(Type::text, "{ram}")})}));
    const Anatomy named = anatomy(widget({plain.header({}), row({el(Type::text, "{cpu}")})}));
    EXPECT_EQ(partMains(named), QStringList{"cpu"});
}

// Depth and length are handled differently: rows nested too deeply are left unread, so 10000
// levels cannot exhaust the stack, while a long flat list is read in full.
TEST(DesignAnatomyTest, DeepAndLargeDefinitionsAreRead)
{
    const Anatomy deep = anatomy(deepWidget(10000));
    EXPECT_FALSE(deep.rearrangeable);
    EXPECT_TRUE(deep.parts.isEmpty()); // rows past the depth limit are not read

    QList<CustomRow> many;
    // The pointers from constData() refer to temporary byte arrays, which live until the end of
    // the whole append statement, so el() can still read them.
    for (int i = 0; i < 200; ++i)
        many.append(row({el(Type::text, QStringLiteral("Row %1").arg(i).toUtf8().constData()),
                         el(Type::text, QStringLiteral("{data.v%1}").arg(i).toUtf8().constData())}));
    const Anatomy big = anatomy(widget(many));
    EXPECT_EQ(big.parts.size(), 200);
    // The last index checks that no row was dropped or reordered on the way and that each caption
    // stayed with its own value.
    EXPECT_EQ(big.parts[199].label, QStringLiteral("Row 199"));
}

} // namespace
} // namespace qv
