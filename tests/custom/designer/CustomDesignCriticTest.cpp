/*
 * Checks the functions that judge a finished widget and read its design back. shownLength()
 * estimates how many characters an element shows, estimate() turns rows into overflow, height and
 * line counts for a width, and findings() reports problems as pairs of a kind and the sizes
 * concerned. options() works in the other direction and infers design options from the rows alone.
 * Many cases sit right at a limit, so a changed constant in the estimate shows up here.
 */
#include "DesignFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;

CustomElement withLines(CustomElement e, std::optional<qint64> lines)
{
    e.maxLines = lines;
    return e;
}

// The parentheses matter: this QString constructor repeats the character n times, which gives
// texts of an exact length without spaces or placeholders.
QString repeatedA(int n) { return QString(n, u'a'); }

CustomElement plainText(int n)
{
    CustomElement e(Type::text);
    e.text = repeatedA(n);
    return e;
}

// Drops the sizes but keeps the order, so callers can compare the report order directly.
QList<Finding> findingKinds(const Findings& f)
{
    QList<Finding> out;
    for (const auto& [finding, sizes] : f)
        out.append(finding);
    return out;
}

// Placeholders count by an assumed length of their value, not by the letters between the braces.
TEST(DesignCriticTest, ShownLength)
{
    CustomElement value(Type::value);
    value.prefix = QStringLiteral("$");
    value.suffix = QStringLiteral(" km²");
    struct Case {
        CustomElement element;
        int length;
    };
    // For example abc{cpu} is 3 literal characters plus 6 for the placeholder, and the value
    // element is 1 for the prefix, 5 for the value and 4 for the suffix. Empty or absent text
    // still counts as 1, and a brace that is never closed is counted as plain characters.
    const Case cases[] = {
        {el(Type::text, "{title}"), 18},
        {el(Type::text, "abc{cpu}"), 9},
        {el(Type::text, ""), 1},
        {el(Type::text), 1},
        {value, 10},
        {icon("star"), 0},
        {el(Type::text, "21°"), 3},   // "°" is one character
        {el(Type::text, "e\u0301"), 1}, // a letter and its combining mark
        {el(Type::text, "{unclosed"), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element.text.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(shownLength(c.element), c.length);
    }
}

// Overflow is the demanded width divided by the width available, so larger means worse. Clipping
// for a long text begins between 60 and 61 characters at large.
TEST(DesignCriticTest, EstimateOfTextRows)
{
    const CustomRow sixty = row({plainText(60)});
    const Estimate small = estimate(sixty, WidgetSize::small, availableWidth(WidgetSize::small));
    // Multiplying by the available width gives the demand back: 310.8 over an overflow of about
    // 4.09 means roughly 76 units of width at small.
    EXPECT_NEAR(small.overflow * availableWidth(WidgetSize::small), 310.8, 1e-9);
    EXPECT_NEAR(small.overflow, 4.09, 0.01);
    EXPECT_LT(estimate(sixty, WidgetSize::large, 184).overflow, 2.3);
    EXPECT_GT(estimate(row({plainText(61)}), WidgetSize::large, 184).overflow, 2.3);

    EXPECT_EQ(findings(widget({sixty}, {WidgetSize::small})).first().first, Finding::clipped);
    // Comparing only the first kind is enough because clipped leads the report order. The list
    // must not be empty here, as first() requires an element.
    EXPECT_NE(findingKinds(findings(widget({sixty}, {WidgetSize::large}))).first(), Finding::clipped);
    EXPECT_EQ(findings(widget({row({plainText(61)})}, {WidgetSize::large})).first().first, Finding::clipped);

    // Lines: maxLines 2 halves the demand and doubles the height; 5 counts as 3.
    const Estimate one = estimate(row({plainText(60)}), WidgetSize::large, 184);
    const Estimate two = estimate(row({withLines(plainText(60), 2)}), WidgetSize::large, 184);
    const Estimate five = estimate(row({withLines(plainText(60), 5)}), WidgetSize::large, 184);
    // Two lines share the same text, so each has to hold half of it. The height goes from 16.25 to
    // 32.5, and a limit of 5 stops at three lines, 48.75.
    EXPECT_DOUBLE_EQ(two.overflow * 2, one.overflow);
    EXPECT_DOUBLE_EQ(two.height, one.height * 2);
    EXPECT_DOUBLE_EQ(five.height, one.height * 3);
    EXPECT_DOUBLE_EQ(one.height, 16.25);
    CustomRow padded = row({plainText(3)});
    padded.padding = 8;
    // Padding counts above and below: 16.25 + 2 × 8 = 32.25.
    EXPECT_DOUBLE_EQ(estimate(padded, WidgetSize::large, 184).height, 32.25);

    // A spacer alone adds no line, and beside a text it does not add a second one.
    EXPECT_EQ(estimate(row({el(Type::spacer)}), WidgetSize::large, 184).lines, 0);
    EXPECT_EQ(estimate(row({el(Type::spacer), plainText(2)}), WidgetSize::large, 184).lines, 1);
}

TEST(DesignCriticTest, EstimateOfContainers)
{
    QList<CustomRow> five;
    for (int i = 0; i < 5; ++i)
        five.append(row({plainText(2)}));
    const Estimate grid = estimate(container(five, CustomLayoutKind::grid), WidgetSize::large, 184);
    // Five cells in three lines means two per line with the last one half empty. The height is
    // three lines plus the two gaps of 6 between them, 60.75.
    EXPECT_EQ(grid.lines, 3);
    EXPECT_TRUE(grid.fills);
    EXPECT_DOUBLE_EQ(grid.height, 16.25 * 3 + 6 * 2);

    // Widths in a row: a readable percentage, or the equal share for anything else.
    const auto overflowWith = [](const char* width) {
        CustomRow child = row({plainText(20)});
        if (width)
            child.width = QString::fromUtf8(width);
        CustomRow r = container({child, row({plainText(1)})}, CustomLayoutKind::row);
        // Without a gap the two children share the full width, so an explicit 50% equals the
        // default share exactly and 25% exactly doubles the overflow.
        r.spacing = 0;
        return estimate(r, WidgetSize::large, 184).overflow;
    };
    const double half = overflowWith(nullptr);
    EXPECT_DOUBLE_EQ(overflowWith("50%"), half);
    EXPECT_DOUBLE_EQ(overflowWith("25%"), half * 2);
    // These cover words, non-finite and overflowing numbers, a missing percent sign and a missing
    // number. Each falls back to the equal share, so a bad width can't lead to a division by zero
    // or a NaN.
    for (const char* bad : {"nan%", "1e400%", "abc%", "inf%", "50", "%"})
        EXPECT_DOUBLE_EQ(overflowWith(bad), half) << bad;

    // Rows shown only at other sizes are left out.
    CustomRow other = row({plainText(2)});
    other.showIn = QList<WidgetSize>{WidgetSize::small};
    // The estimate is for large while the second row is limited to small, so one line remains of
    // two.
    EXPECT_EQ(estimate(container({row({plainText(2)}), other}), WidgetSize::large, 184).lines, 1);
}

TEST(DesignCriticTest, FindingsInReportOrder)
{
    const Findings empty = findings(widget({}, {WidgetSize::small}));
    ASSERT_EQ(findingKinds(empty), (QList<Finding>{Finding::emptySpace, Finding::onlyText}));
    EXPECT_EQ(text(empty[0].first, empty[0].second), QStringLiteral("Lots of empty space in 1×1"));
    EXPECT_EQ(text(empty[1].first, empty[1].second), QStringLiteral("Only rows of text, no cards or pictures"));

    // A definition without sizes is judged as if it were wide, which is why the sentence names
    // 2×1.
    const Findings none = findings(widget({}, {}));
    EXPECT_EQ(none[0].second, QList<WidgetSize>{WidgetSize::wide});
    EXPECT_EQ(text(none[0].first, none[0].second), QStringLiteral("Lots of empty space in 2×1"));

    // Every kind at once, reported in report order with sizes in case order.
    CustomWidgetDefinition all = widget({}, {WidgetSize::large, WidgetSize::small});
    // Texts of 70 characters are past the limit of 60 even at large. With the two rows added below
    // there are eight rows, one of them with six texts, and the dark grey is set on a nearly black
    // background.
    for (int i = 0; i < 6; ++i)
        all.rows.append(row({plainText(70)}));
    all.rows.append(row({el(Type::text, "{cpu}"), el(Type::text, "a"), el(Type::text, "b"), el(Type::text, "c"),
                         el(Type::text, "d"), el(Type::text, "e")}));
    CustomElement grey = el(Type::text, "{ram}");
    grey.color = QStringLiteral("#202020");
    all.rows.append(row({grey}));
    all.background = QStringList{QStringLiteral("#000000"), QStringLiteral("#101010")};
    const Findings f = findings(all);
    EXPECT_EQ(findingKinds(f), (QList<Finding>{Finding::clipped, Finding::contrast, Finding::crowded, Finding::smallText,
                                        Finding::wallOfText}));
    // The definition names large first, but the finding lists small first.
    EXPECT_EQ(f[0].second, (QList<WidgetSize>{WidgetSize::small, WidgetSize::large}));

    // The sentence takes the sizes in the order given.
    EXPECT_EQ(text(Finding::crowded, {WidgetSize::extraLarge, WidgetSize::grand}),
              QStringLiteral("Too many rows for 6×4, 4×3"));
}

// Covers the findings that look at styles, colours and row contents instead of measured space.
// Each part starts from a widget that triggers a finding and changes one thing to make it go away,
// or the reverse.
TEST(DesignCriticTest, WholeWidgetChecks)
{
    const CustomRow number = row({el(Type::text, "{cpu}")});
    CustomWidgetDefinition d = widget({number}, {WidgetSize::small});
    EXPECT_TRUE(findingKinds(findings(d)).contains(Finding::smallText));
    CustomWidgetDefinition big = d;
    big.rows[0].elements[0].scale = 1.2;
    EXPECT_FALSE(findingKinds(findings(big)).contains(Finding::smallText));
    // The scale is removed again so that the next check depends on the colour alone: secondary
    // text is accepted at normal size.
    big.rows[0].elements[0].scale.reset();
    big.rows[0].elements[0].color = QStringLiteral("secondary");
    EXPECT_FALSE(findingKinds(findings(big)).contains(Finding::smallText));

    // Only readable background colours are compared; theme words never.
    CustomWidgetDefinition glass = widget({row({styled(el(Type::text, "{x}"), CustomTextStyle::title)})});
    glass.rows[0].elements[0].color = QStringLiteral("#FFFFFF");
    glass.background = QStringList{QStringLiteral("glass"), QStringLiteral("accent")};
    EXPECT_FALSE(findingKinds(findings(glass)).contains(Finding::contrast));
    glass.background = QStringList{QStringLiteral("#FFFFFF")};
    EXPECT_TRUE(findingKinds(findings(glass)).contains(Finding::contrast));
    // The background is still white here, so the finding disappears only because a colour word has
    // no value to compare.
    glass.rows[0].elements[0].color = QStringLiteral("secondary");
    EXPECT_FALSE(findingKinds(findings(glass)).contains(Finding::contrast));
    // Black and white mean #808080: white on it reads 3.95, kept.
    glass.rows[0].elements[0].color = QStringLiteral("#FFFFFF");
    // Several background colours are averaged before comparing. White would fail against the
    // second colour alone, yet passes against the mean.
    glass.background = QStringList{QStringLiteral("#000000"), QStringLiteral("#FFFFFF")};
    EXPECT_FALSE(findingKinds(findings(glass)).contains(Finding::contrast));

    // Five texts in a row and five in its nested row are no wall; six in one row are.
    QList<CustomElement> fiveTexts(5, el(Type::text, "x"));
    // Texts are counted row by row, not summed over nesting: ten texts split 5 and 5 pass, six in
    // one row do not.
    CustomRow nested = container({row(fiveTexts)});
    nested.elements = fiveTexts;
    EXPECT_FALSE(findingKinds(findings(widget({nested}))).contains(Finding::wallOfText));
    EXPECT_TRUE(findingKinds(findings(widget({row(fiveTexts + QList<CustomElement>{el(Type::text, "y")})})))
                    .contains(Finding::wallOfText));
}

// The main requirement is that findings() returns for such input; which problems it reports
// matters only for the long list.
TEST(DesignCriticTest, BadAndHugeInput)
{
    const Findings deep = findings(deepWidget(10000));
    EXPECT_FALSE(deep.isEmpty());
    QList<CustomRow> many;
    for (int i = 0; i < 200; ++i)
        many.append(row({el(Type::text, "{cpu}")}));
    // Every row is short, so the clipping comes from the number of rows and not from the width of
    // a text.
    EXPECT_EQ(findings(widget(many, WidgetSizes::standardSizes())).first().first, Finding::clipped);
    CustomWidgetDefinition weird = widget({row({el(Type::text, "{"), el(Type::text, "{}"), el(Type::text, "{|x}")})});
    // Infinity, NaN and a finite value near the top of the double range are separate cases, since
    // a check for one of them does not catch the others.
    weird.rows[0].elements[0].scale = std::numeric_limits<double>::infinity();
    weird.rows[0].elements[1].scale = std::nan("");
    weird.rows[0].elements[2].scale = 1e308;
    EXPECT_FALSE(findings(weird).isEmpty());
}

// Infers options from a widget's rows, first for an empty widget, where the defaults come back,
// and then for one visible trait after another.
TEST(DesignCriticTest, OptionsReadBack)
{
    const Options none = options(widget({}));
    EXPECT_EQ(none.detail, CustomDesignDetail::simple);
    EXPECT_EQ(none.arrangement, Arrangement::cards);
    EXPECT_EQ(none.palette, Palette::normal);
    EXPECT_EQ(none.icons, std::nullopt);
    EXPECT_FALSE(none.charts);
    EXPECT_EQ(none.numberBoost, 0);
    EXPECT_FALSE(none.compact);

    struct Boost {
        double scale;
        int boost;
    };
    // The result stays between 0 and 8: scales below 1, negative and non-finite ones read as 0,
    // while the huge but finite 1e300 is capped at 8. The levels are not powers of 1.15, as its
    // square 1.3225 reads as 3.
    const Boost boosts[] = {{1.15, 1}, {1.3225, 3}, {2.0, 8}, {0.9, 0}, {1e300, 8}, {-5, 0},
                            {std::numeric_limits<double>::infinity(), 0}, {std::nan(""), 0}};
    for (const Boost& b : boosts) {
        CustomElement v = el(Type::value, "{cpu}");
        v.scale = b.scale;
        EXPECT_EQ(options(widget({row({v})})).numberBoost, b.boost) << b.scale;
    }

    // A tracked caption makes the detail rich, and charts are then not read.
    CustomElement spark = el(Type::sparkline, "{cpu}");
    CustomWidgetDefinition charted = widget({row({el(Type::text, "{cpu}"), spark})});
    // Charts are read as on before the caption row is added, so that row alone accounts for the
    // change below.
    EXPECT_TRUE(options(charted).charts);
    CustomElement tracked = styled(el(Type::text, "CPU"), CustomTextStyle::caption);
    tracked.tracking = 0.3;
    charted.rows.append(row({tracked}));
    EXPECT_EQ(options(charted).detail, CustomDesignDetail::rich);
    EXPECT_FALSE(options(charted).charts);

    // The design header: icons off unless there is an icon line; corner 10 is compact only without it.
    const Kit kit = kitFor(widget({row({el(Type::text, "{cpu}")})}));
    CustomRow rounded = row({el(Type::text, "{cpu}")});
    CustomStyle corner;
    corner.corner = 10;
    rounded.style = corner;
    // The header raises the detail to detailed, and with it the corner of 10 no longer reads as
    // compact; the same row without the header does, as checked further down.
    CustomWidgetDefinition headed = widget({kit.header({}), rounded});
    Options o = options(headed);
    EXPECT_EQ(o.detail, CustomDesignDetail::detailed);
    EXPECT_EQ(o.icons, false);
    EXPECT_FALSE(o.compact);
    headed.rows.append(row({icon("cpu"), el(Type::text, "CPU")}));
    // An icon line clears the explicit false to no stated preference, not to true.
    EXPECT_EQ(options(headed).icons, std::nullopt);
    EXPECT_TRUE(options(widget({rounded})).compact);
    Kit calm = kit;
    calm.options.palette = Palette::calm;
    // The palette is recovered from the header row alone, as the widget has no other rows.
    EXPECT_EQ(options(widget({calm.header({})})).palette, Palette::calm);

    // Tinted rows: two make it colourful, unless the widget has a background.
    CustomRow tinted = row({el(Type::text, "{cpu}")});
    CustomStyle two;
    two.background = QStringList{QStringLiteral("#FF0000"), QStringLiteral("#00FF00")};
    tinted.style = two;
    // One tinted row is not enough to count as colourful; the second one tips it.
    EXPECT_EQ(options(widget({tinted})).palette, Palette::normal);
    CustomWidgetDefinition colourful = widget({tinted, tinted});
    EXPECT_EQ(options(colourful).palette, Palette::colorful);
    colourful.background = QStringList{QStringLiteral("#000000")};
    EXPECT_EQ(options(colourful).palette, Palette::normal);

    // List beats hero.
    CustomRow lines = container({row({el(Type::spacer)}), row({el(Type::divider)})}, CustomLayoutKind::column);
    // This column differs from the hero one by its style, its second row and the divider. With
    // both present the list reading wins although the hero column comes first.
    lines.style = CustomStyle{};
    const CustomRow hero = container({row({el(Type::spacer)})}, CustomLayoutKind::column);
    EXPECT_EQ(options(widget({hero})).arrangement, Arrangement::hero);
    EXPECT_EQ(options(widget({hero, lines})).arrangement, Arrangement::list);
}

// Raw values match by exact case, so Rich and Hero give no result, while the displayed title of
// detailed does start with a capital and can't be used as a raw value.
TEST(DesignCriticTest, DetailsAndArrangementsByRawValue)
{
    EXPECT_EQ(CustomDesignDetails::fromRaw(QStringLiteral("rich")), CustomDesignDetail::rich);
    EXPECT_EQ(CustomDesignDetails::fromRaw(QStringLiteral("Rich")), std::nullopt);
    EXPECT_EQ(arrangementFromRaw(QStringLiteral("Hero")), std::nullopt);
    EXPECT_EQ(arrangementFromRaw(QStringLiteral("list")), Arrangement::list);
    EXPECT_EQ(CustomDesignDetails::title(CustomDesignDetail::detailed), QStringLiteral("Detailed"));
}

} // namespace
} // namespace qv
