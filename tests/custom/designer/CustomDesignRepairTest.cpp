/*
 * Checks the functions that change or judge a finished widget: repairing it, scoring it, refining
 * it and dressing it in a look named in a wish. Many tests separate layouts that may be rebuilt
 * from fixed ones, where changes happen in place and the rows must survive. fixedLayout produces
 * the second kind, and assertions on the anatomy confirm the kind before results are read by row
 * position. Expected schemas are compared with requiredSchema, because a changed widget may need a
 * different one.
 */
#include "DesignLayoutFixture.h"

#include "custom/builder/CustomAIDressing.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;
using WS = WidgetSize;
using R = CustomRefinement;

// Takes 0 to 255 and scales it to the 0 to 1 range passed to hex, so neighbouring greys can be
// tested one step apart.
QString grey(int v) { return hex(v / 255.0, v / 255.0, v / 255.0); }

CustomCondition shownWhile(const char* value)
{
    CustomCondition c;
    c.value = QString::fromUtf8(value);
    c.when = CustomCondition::When::notEmpty;
    return c;
}

// Not rearrangeable: a row shows only while a condition holds.
CustomWidgetDefinition fixedLayout(QList<CustomRow> rows, std::optional<QStringList> background = std::nullopt)
{
    // The conditional row goes last, so the caller's rows keep their indexes from the front, while
    // rows.last() is this row and not one of the caller's.
    rows.append(row({el(Type::text, "{m9}")}));
    rows.last().showIf = shownWhile("{m9}");
    CustomWidgetDefinition d = metricsWidget(0, {WS::wide});
    d.rows = std::move(rows);
    d.background = std::move(background);
    return d;
}

CustomElement coloured(const char* text, const QString& color)
{
    CustomElement e = el(Type::value, text);
    e.color = color;
    return e;
}

TEST(DesignRepairTest, FixedRecoloursAgainstTheFirstReadableBackground)
{
    struct ColourCase {
        QStringList background;
        QString text;
        std::optional<QString> expected;
    };
    // Readable text is kept, as red on black; unreadable text turns white or near-black depending
    // on the background. The switch lies between grey 169, which gets white, and grey 170, which
    // gets #1C1C1E. In the two-colour case the first colour decides, although the same grey would
    // be readable on the black that follows. Named values such as glass or secondary leave the
    // text colour alone.
    const ColourCase cases[] = {
        {{"#000000"}, "#0000FF", "#FFFFFF"},
        {{"#000000"}, "#FF0000", "#FF0000"},
        {{"#FFFFFF"}, "#FFFF00", "#1C1C1E"},
        {{grey(170), "#000000"}, grey(170), "#1C1C1E"},
        {{grey(169)}, grey(169), "#FFFFFF"},
        {{"glass", "secondary"}, "#FFFF00", "#FFFF00"},
        {{"#000000"}, "secondary", "secondary"},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.background.join(",").toStdString() + " " + c.text.toStdString());
        // The text sits two containers down, so the case also proves that recolouring descends
        // into nested rows.
        const CustomWidgetDefinition d = fixedLayout({container({container({row({coloured("{a}", c.text)})})})}, c.background);
        // The fixed path used below to find the element relies on the layout being kept, hence the
        // check first.
        ASSERT_FALSE(anatomy(d).rearrangeable);
        const CustomWidgetDefinition f = fixed(d);
        EXPECT_EQ(f.rows[0].rows->first().rows->first().elements[0].color, c.expected);
        EXPECT_EQ(f.background, d.background);
        EXPECT_EQ(f.schema, f.requiredSchema());
    }
    // An icon is never recoloured.
    CustomElement i = icon("star");
    i.color = QStringLiteral("#000000");
    const CustomWidgetDefinition d = fixedLayout({row({i})}, QStringList{"#000000"});
    EXPECT_EQ(fixed(d).rows[0].elements[0].color, QStringLiteral("#000000"));
}

TEST(DesignRepairTest, FixedGivesUpSizesOnlyWhenNothingIsLost)
{
    // Clipped on small, fine on large: small goes, its rows with it, unless they held data.
    QList<CustomRow> tall;
    // Fourteen lines are meant to overflow the small size and still fit the large one.
    for (int n = 0; n < 14; ++n)
        tall.append(row({el(Type::text, "a line of plain words")}));
    CustomWidgetDefinition d = fixedLayout(tall);
    d.sizes = {WS::small, WS::large};
    CustomRow onlySmall = row({el(Type::text, "small note")});
    onlySmall.showIn = QList<WS>{WS::small};
    CustomRow both = row({el(Type::text, "both")});
    both.showIn = QList<WS>{WS::small, WS::large};
    CustomRow empty = row({el(Type::text, "{m8}")});
    empty.showIn = QList<WS>{};
    // The widget now has 18 rows: 14 lines, the conditional row, then the small-only row, the row
    // for both sizes and the row with an empty list. The positions counted from the end below
    // depend on this order.
    d.rows += {onlySmall, both, empty};
    // Giving up a size presupposes a finding that hits small and spares large. This loop confirms
    // that the layout really produces one; otherwise the expectations below would test nothing.
    bool clippedSmall = false;
    for (const auto& [f, sizes] : findings(d))
        if ((f == Finding::clipped || f == Finding::emptySpace) && sizes.contains(WS::small) && !sizes.contains(WS::large))
            clippedSmall = true;
    ASSERT_TRUE(clippedSmall);
    const CustomWidgetDefinition f = fixed(d);
    EXPECT_EQ(f.sizes, QList<WS>{WS::large});
    // Only the small-only row goes, so 18 rows become 17.
    EXPECT_EQ(f.rows.size(), d.rows.size() - 1);
    EXPECT_FALSE(f.rows.last().showIn && !f.rows.last().showIn->isEmpty()) << "an empty showIn stays, shown everywhere";
    // Second from the end is now the row that was shown in small and large. With small gone, its
    // list would name every size left, so it is cleared instead of being kept as a list holding
    // just large.
    EXPECT_FALSE(f.rows[f.rows.size() - 2].showIn.has_value());

    // The small-only row holds the only copy of a value: nothing is given up.
    CustomWidgetDefinition data = d;
    // Third from the end is the small-only row. {m7} occurs nowhere else in the widget, so
    // dropping small would lose that value and both sizes must stay.
    data.rows[data.rows.size() - 3].elements = {el(Type::text, "{m7}")};
    EXPECT_EQ(fixed(data).sizes, (QList<WS>{WS::small, WS::large}));
}

TEST(DesignRepairTest, InspectScores)
{
    // With a single size there is no surcharge for further sizes, so the missing 40 points are the
    // weights of the two findings.
    const CustomDesignReport empty = inspect(widget({}, {WS::small}));
    EXPECT_EQ(empty.score, 60);
    ASSERT_EQ(empty.findings.size(), 2);
    EXPECT_TRUE(empty.findings[0].contains(QString::fromUtf8("1×1")));
    // The penalty of one finding over n sizes is its weight + 4 (n - 1); never below 0.
    QList<CustomRow> crowd;
    for (int n = 0; n < 40; ++n)
        crowd.append(row({el(Type::text, "{data:a} and a great many words that do not fit the tile at all")}));
    // Wide is listed twice on purpose: a finding must name each size once, with small before wide,
    // or the repeated size would be charged twice.
    const CustomWidgetDefinition many = widget(crowd, {WS::wide, WS::small, WS::wide});
    const Findings found = findings(many);
    int penalty = 0;
    for (const auto& [f, sizes] : found) {
        // A finding over two sizes therefore costs its weight plus 4. The inner maximum keeps a
        // finding without sizes from lowering the penalty.
        penalty += weight(f) + 4 * std::max(0, int(sizes.size()) - 1);
        if (f == Finding::clipped) {
            EXPECT_EQ(sizes, (QList<WS>{WS::small, WS::wide}));
        }
    }
    EXPECT_EQ(inspect(many).score, std::max(0, 100 - penalty));
    EXPECT_GE(inspect(many).score, 0);
    // No findings: 100 and not fixable, even when the schema would rise.
    const CustomDesignReport fine = inspect(metricsWidget(2, {WS::wide}));
    if (findings(metricsWidget(2, {WS::wide})).isEmpty()) {
        EXPECT_EQ(fine.score, 100);
        EXPECT_FALSE(fine.fixable);
    }
}

// Builds one row in a fixed order that the step test relies on: the metric at index 0, plain words
// at 1 and a path to words at 2. Only the metric receives the given style, scale and colour.
CustomWidgetDefinition valueStyled(std::optional<CustomTextStyle> style, std::optional<double> scale = std::nullopt,
                                   std::optional<QString> color = std::nullopt)
{
    CustomElement v = metricValue(0);
    v.style = style;
    v.scale = scale;
    v.color = std::move(color);
    return fixedLayout({row({v, el(Type::text, "plain words"), withPath(Type::text, "data:title")})});
}

TEST(DesignRepairTest, BiggerNumbersSteps)
{
    using TS = CustomTextStyle;
    struct StepCase {
        std::optional<TS> style;
        std::optional<double> scale;
        std::optional<QString> color;
        std::optional<TS> style2;
        std::optional<double> scale2;
    };
    // A step moves the style up first and touches the scale only once display is reached. An unset
    // style goes to headline, and a secondary caption is left as it is, while a primary one grows
    // to body. At display the scale grows by 15 percent up to a cap: 1.9 × 1.15 would be 2.185, so
    // it ends at 2.0.
    const StepCase cases[] = {
        {TS::micro, {}, {}, TS::caption, {}},
        {TS::caption, {}, QStringLiteral("secondary"), TS::caption, {}},
        {TS::caption, {}, QStringLiteral("primary"), TS::body, {}},
        {std::nullopt, {}, {}, TS::headline, {}},
        {TS::title, {}, {}, TS::display, {}},
        {TS::display, 1.9, {}, TS::display, 2.0},
        {TS::display, {}, {}, TS::display, 1.15},
    };
    for (const StepCase& c : cases) {
        const CustomWidgetDefinition b = refine(valueStyled(c.style, c.scale, c.color), R::biggerNumbers, QString());
        const CustomElement& v = b.rows[0].elements[0];
        EXPECT_EQ(v.style, c.style2);
        EXPECT_EQ(v.scale, c.scale2);
        // Plain words and a words value keep their style.
        EXPECT_FALSE(b.rows[0].elements[1].style.has_value());
        EXPECT_FALSE(b.rows[0].elements[2].style.has_value());
        EXPECT_EQ(b.schema, b.requiredSchema());
    }
    // Five steps from micro to display, then the scale: 1.15 … 2.0 and no further.
    CustomWidgetDefinition w = valueStyled(TS::micro);
    for (int i = 0; i < 5; ++i)
        w = bigger(w);
    EXPECT_EQ(w.rows[0].elements[0].style, TS::display);
    // An unset scale counts as 1. The fifth step would give about 2.011 and is cut to 2.0, and the
    // sixth changes nothing.
    for (double expected : {1.15, 1.3225, 1.520875, 1.74900625, 2.0, 2.0}) {
        w = bigger(w);
        EXPECT_NEAR(w.rows[0].elements[0].scale.value_or(0), expected, 1e-9);
    }
    // The design header keeps its elements.
    CustomWidgetDefinition headed = metricsWidget(2);
    // The header is prepended, so it is row 0 both before and after, and the whole row can be
    // compared.
    headed.rows.prepend(kitFor(headed).header({}));
    EXPECT_EQ(bigger(headed).rows[0], headed.rows[0]);
}

TEST(DesignRepairTest, AllRefinementsOnBothKinds)
{
    // Raw names must match exactly: neither different capitals nor a shortened name is accepted.
    EXPECT_EQ(CustomRefinements::fromRaw(QStringLiteral("moreDetail")), R::moreDetail);
    EXPECT_EQ(CustomRefinements::fromRaw(QStringLiteral("MoreDetail")), std::nullopt);
    EXPECT_EQ(CustomRefinements::fromRaw(QStringLiteral("more")), std::nullopt);
    EXPECT_EQ(CustomRefinements::allCases().size(), 9);
    EXPECT_EQ(CustomRefinements::title(R::calm), QStringLiteral("Calmer"));

    // The same refinements run on a layout that can be rebuilt and on one that cannot. On the
    // first, nothing may be lost except by the two refinements that are allowed to drop detail; on
    // the second, the number of rows must never change.
    const CustomWidgetDefinition open = metricsWidget(3);
    const CustomWidgetDefinition shut = fixedLayout({row({metricValue(0)}), row({metricValue(1)})});
    ASSERT_TRUE(anatomy(open).rearrangeable);
    ASSERT_FALSE(anatomy(shut).rearrangeable);
    for (R r : CustomRefinements::allCases()) {
        SCOPED_TRACE(CustomRefinements::rawValue(r).toStdString());
        const bool dropping = r == R::lessDetail || r == R::compact;
        const CustomWidgetDefinition a = refine(open, r, QString());
        EXPECT_TRUE(keepsEverything(open, a, dropping));
        const CustomWidgetDefinition b = refine(shut, r, QString());
        EXPECT_EQ(b.rows.size(), shut.rows.size());
        // These five would have to add, remove or regroup content, so a fixed layout comes back
        // entirely unchanged.
        if (r == R::moreDetail || r == R::lessDetail || r == R::addChart || r == R::addIcons || r == R::compact) {
            EXPECT_EQ(b, shut);
        }
    }
    // Rebuilt with changed options, read back from the result.
    EXPECT_TRUE(options(refine(open, R::compact, QString())).compact);
    // In place, colorful gives the look made from the accent.
    CustomWidgetDefinition accented = shut;
    accented.accent = QStringLiteral("#FF0000");
    const CustomWidgetDefinition colourful = refine(accented, R::colorful, QString());
    // Two background colours are derived from the accent: red shaded by -0.1, then red turned by
    // 40 and shaded by -0.5.
    EXPECT_EQ(colourful.background, (QStringList{shade("#FF0000", -0.1), shade(turned("#FF0000", 40), -0.5)}));
    EXPECT_EQ(colourful.rows.size(), shut.rows.size());
    EXPECT_EQ(colourful.schema, colourful.requiredSchema());

    // Calm swaps aurora for midnight; ocean stays; colorful passes no look.
    const auto bg = [](const char* id) { return CustomLooks::named(QString::fromUtf8(id))->background; };
    // The look is read from the wish text passed along with the refinement, so the same calm step
    // gives different backgrounds for different wishes.
    EXPECT_EQ(refine(open, R::calm, QStringLiteral("in aurora look")).background, bg("midnight"));
    EXPECT_EQ(refine(open, R::calm, QStringLiteral("in ocean look")).background, bg("ocean"));
    EXPECT_NE(refine(open, R::colorful, QStringLiteral("in neon look")).background, bg("neon"));
}

TEST(DesignRepairTest, DressingFindsTheNamedLook)
{
    struct WishCase {
        const char* wish;
        std::optional<QString> look;
    };
    // A look's name or a related word is not enough by itself: "dark" selects midnight only beside
    // a word such as design, and "sea level" selects nothing. German phrasing such as "im
    // Aurora-Stil" is understood as well.
    const WishCase cases[] = {
        {"Weather in Tokyo in neon look", QStringLiteral("neon")},
        {"Uhr, im Aurora-Stil", QStringLiteral("aurora")},
        {"style: candy", QStringLiteral("candy")},
        {"A dark dashboard", std::nullopt},
        {"A dark design dashboard", QStringLiteral("midnight")},
        {"Sea level in the ocean style", QStringLiteral("ocean")},
        {"sea level at the coast", std::nullopt},
        {"Monochrome clock", std::nullopt},
        {"glass look", QStringLiteral("glass")},
        {"", std::nullopt},
    };
    for (const WishCase& c : cases)
        EXPECT_EQ(CustomAIDressing::lookID(QString::fromUtf8(c.wish)), c.look) << c.wish;
    const QString wish = QStringLiteral("Weather in Tokyo in neon look");
    const auto phrase = CustomAIDressing::lookPhrase(wish);
    ASSERT_TRUE(phrase);
    // The phrase includes the space before it, so cutting it out leaves no trailing blank.
    EXPECT_EQ(QString(wish).remove(phrase->start, phrase->length), QStringLiteral("Weather in Tokyo"));
    const auto comma = CustomAIDressing::lookPhrase(QStringLiteral("Uhr, im Aurora-Stil"));
    ASSERT_TRUE(comma);
    // Position 3 is the comma right after "Uhr", so the separator belongs to the phrase and is
    // removed with it.
    EXPECT_EQ(comma->start, 3);
    const CustomWidgetDefinition d = metricsWidget(1);
    EXPECT_EQ(CustomAIDressing::dressed(d, QStringLiteral("in neon look")).background,
              CustomLooks::named(QStringLiteral("neon"))->background);
    // Without a named look the widget must come back equal in every compared field, not merely
    // with the same background.
    EXPECT_EQ(CustomAIDressing::dressed(d, QStringLiteral("a clock")), d);
}

} // namespace
} // namespace qv
