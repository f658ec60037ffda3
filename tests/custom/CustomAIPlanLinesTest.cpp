/*
 * Checks three steps a planned line goes through: comparing and hashing it, writing it as a widget
 * element, and decorating it with the fields of a piece. Writing covers the rewriting of data
 * templates to a named source, the element for each shape, and the drawn looks such as ring and
 * sparkline. Decorating turns loose field text into a look, a top value, warning limits and a
 * tint, and has to cope with unknown words and bad numbers. The tests build their lines with two
 * helpers and change one thing at a time.
 */
#include "custom/planner/CustomAIPlanDecorating.h"
#include "custom/planner/CustomAIPlanWriting.h"

#include <QSet>
#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIPlan;

// The suffix matters beyond display: with " %" the decorating test below expects a top value of
// 100 without any max field. The final false leaves out the colouring by sign.
Line numberLine(std::optional<QString> suffix = std::nullopt, Digits digits = Digits::fixed(0))
{
    Line line;
    line.label = QStringLiteral("CPU");
    line.symbol = QStringLiteral("cpu");
    line.accent = QStringLiteral("#5B8DEF");
    line.shape = Shapes::Number{QStringLiteral("value"), digits, std::nullopt, std::move(suffix), false};
    return line;
}

Line shaped(Shape shape)
{
    Line line;
    line.label = QStringLiteral("L");
    line.symbol = QStringLiteral("star");
    line.accent = QStringLiteral("#5B8DEF");
    line.shape = std::move(shape);
    return line;
}

TEST(CustomAIPlanLines, EqualityAndHashing)
{
    Line a = numberLine();
    Line b = a;
    EXPECT_EQ(a, b);
    b.note = QStringLiteral("n");
    EXPECT_NE(a, b);
    // b is reset to a before each change, so every inequality rests on a single field.
    b = a;
    b.own = true;
    EXPECT_NE(a, b);
    b = a;
    b.keep = CustomCondition{QStringLiteral("{mag}"), CustomCondition::When::above, QStringLiteral("4")};
    EXPECT_NE(a, b);
    // The same path with different digits must still differ, just as the same target with another
    // kind of action does below.
    EXPECT_NE(Shape(Shapes::Number{QStringLiteral("p"), Digits::money()}), Shape(Shapes::Number{QStringLiteral("p"), Digits::rate()}));
    EXPECT_NE(Shape(Shapes::Button{QStringLiteral("t"), {CustomAction::Kind::open, QStringLiteral("x")}}),
              Shape(Shapes::Button{QStringLiteral("t"), {CustomAction::Kind::app, QStringLiteral("x")}}));

    const Address one{QStringLiteral("https://a/x"), 900, false};
    // Four entries, three of them distinct: the URL is the same throughout, and only the refresh
    // time or the flag sets them apart. The repeated address collapses.
    QSet<Address> set{one, {one.url, 60, false}, {one.url, 900, true}, one};
    EXPECT_EQ(set.size(), 3);
    EXPECT_EQ(CustomAIPlan::qHash(Shape(Shapes::Text{QStringLiteral("a")})), CustomAIPlan::qHash(Shape(Shapes::Text{QStringLiteral("a")})));
    // Both shapes hold the same text, so the hashes can differ only if the kind of shape goes into
    // them.
    EXPECT_NE(CustomAIPlan::qHash(Shape(Shapes::Text{QStringLiteral("a")})), CustomAIPlan::qHash(Shape(Shapes::Picture{QStringLiteral("a")})));
    // Raw names match by exact case. The "show" field is more lenient, as "GAUGE" in the
    // decorating test shows.
    EXPECT_EQ(lookFromRaw(QStringLiteral("ring")), Look::ring);
    EXPECT_EQ(lookFromRaw(QStringLiteral("Ring")), std::nullopt);
}

TEST(CustomAIPlanWriting, TemplatesReachTheirSources)
{
    const QString t = QStringLiteral("{data:a} [data:b] {data.second:c} {data:d}");
    // The second argument names the line's own source and the third its second source. Unqualified
    // placeholders in either bracket style get the own name.
    EXPECT_EQ(rewritten(t, QStringLiteral("b"), QStringLiteral("second")),
              QStringLiteral("{data.b:a} [data.b:b] {data.second:c} {data.b:d}"));
    // No own name leaves "{data:a}" alone, and a blank second name strips the qualifier, which
    // points the placeholder at the main source.
    EXPECT_EQ(rewritten(t, std::nullopt, QString()), QStringLiteral("{data:a} [data:b] {data:c} {data:d}"));
    EXPECT_EQ(rewritten(t, std::nullopt, QStringLiteral("c")), QStringLiteral("{data:a} [data:b] {data.c:c} {data:d}"));
    EXPECT_EQ(rewritten(QStringLiteral("plain"), QStringLiteral("b"), QString()), QStringLiteral("plain"));
}

TEST(CustomAIPlanWriting, ElementsOfEachShape)
{
    Line money = numberLine(QStringLiteral(" €"), Digits::money());
    // Replaces the whole shape, so the suffix given above is gone; the closing true asks for
    // colouring by sign.
    money.shape = Shapes::Number{QStringLiteral("price"), Digits::money(), QStringLiteral("$"), std::nullopt, true};
    money.warnAbove = 5;
    const CustomElement value = written(money, CustomTextStyle::title, QStringLiteral("c"));
    EXPECT_EQ(value.type, CustomElementType::value);
    // Element paths carry the source name before a colon, unlike templates, where it follows
    // "data.".
    EXPECT_EQ(value.path, QStringLiteral("c:price"));
    EXPECT_EQ(value.decimals, 2);
    EXPECT_EQ(value.prefix, QStringLiteral("$"));
    EXPECT_EQ(value.color, QStringLiteral("primary"));
    // The sign rules come first and the warning last. A value of 7 meets both "above" rules, so
    // the order is part of what is compared.
    const QList<CustomColorRule> expectedRules = {{CustomColorRule::When::below, 0, QStringLiteral("negative")},
                                                  {CustomColorRule::When::above, 0, QStringLiteral("positive")},
                                                  {CustomColorRule::When::above, 5, QStringLiteral("negative")}};
    EXPECT_EQ(value.rules, expectedRules);
    // Without sign colouring or limits the rules are unset, not an empty list.
    EXPECT_EQ(written(numberLine(), CustomTextStyle::title).rules, std::nullopt);
    EXPECT_EQ(written(numberLine(), CustomTextStyle::title).decimals, 0);

    const CustomElement counter = written(shaped(Shapes::Counter{QStringLiteral("water"), QString(), 8.0, QStringLiteral("daily")}),
                                          CustomTextStyle::body);
    EXPECT_EQ(counter.text, std::nullopt);
    EXPECT_EQ(counter.max, 8.0);
    // The style passed in is ignored for a counter.
    EXPECT_EQ(counter.style, std::nullopt);
    EXPECT_EQ(counter.color, QStringLiteral("accent"));

    Line tea = shaped(Shapes::Timer{QStringLiteral("tea"), 3.0});
    tea.label = QStringLiteral("Tea");
    const CustomElement timer = written(tea, CustomTextStyle::caption);
    // A timer is set as a title even though caption was asked for.
    EXPECT_EQ(timer.style, CustomTextStyle::title);
    EXPECT_EQ(timer.text, QStringLiteral("Tea"));

    Line list = shaped(Shapes::List{QStringLiteral("hits"), QStringLiteral("{title}"), QStringLiteral("{url}")});
    list.orderBy = QStringLiteral("points");
    const CustomElement ascending = written(list, CustomTextStyle::body, std::nullopt, 3);
    // Ascending order is stored by leaving the field out rather than as false.
    EXPECT_EQ(ascending.descending, std::nullopt);
    EXPECT_EQ(ascending.limit, 3);
    EXPECT_EQ(ascending.action, (CustomAction{CustomAction::Kind::open, QStringLiteral("{url}")}));
    list.largestFirst = true;
    EXPECT_EQ(written(list, CustomTextStyle::body).descending, true);
    list.orderBy.reset();
    // largestFirst is still set, but without a field to order by it has no effect.
    EXPECT_EQ(written(list, CustomTextStyle::body).descending, std::nullopt);

    Line picture = shaped(Shapes::Picture{QStringLiteral("{data:message}")});
    picture.tint = QStringLiteral("#FF0000");
    const CustomElement image = written(picture, CustomTextStyle::body, QStringLiteral("b"));
    // The tint is dropped, since a picture gets no colour.
    EXPECT_EQ(image.color, std::nullopt);
    EXPECT_EQ(image.text, QStringLiteral("{data.b:message}"));

    // Each kind of action has its own default symbol.
    const std::pair<CustomAction::Kind, const char*> symbols[] = {
        {CustomAction::Kind::open, "safari"}, {CustomAction::Kind::app, "app.dashed"},
        {CustomAction::Kind::shortcut, "square.2.layers.3d"}, {CustomAction::Kind::set, "square.and.pencil"},
    };
    for (const auto& [kind, symbol] : symbols) {
        const CustomElement button = written(shaped(Shapes::Button{QStringLiteral("Go"), {kind, QStringLiteral("x")}}),
                                             CustomTextStyle::caption);
        EXPECT_EQ(button.symbol, QString::fromUtf8(symbol));
        EXPECT_EQ(button.style, std::nullopt);
    }
}

TEST(CustomAIPlanWriting, DrawnLooks)
{
    Line ring = shaped(Shapes::Reading{QStringLiteral("{cpu}"), QStringLiteral("{cpu} %")});
    ring.look = Look::ring;
    const auto gauge = drawn(ring);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->type, CustomElementType::gauge);
    EXPECT_EQ(gauge->text, QStringLiteral("{cpu}"));
    // The line has no top value, so the range falls back to 0 to 100.
    EXPECT_EQ(gauge->min, 0.0);
    EXPECT_EQ(gauge->max, 100.0);
    Line spark = numberLine();
    spark.look = Look::line;
    const auto sparkline = drawn(spark, QStringLiteral("b"));
    ASSERT_TRUE(sparkline);
    EXPECT_EQ(sparkline->path, QStringLiteral("b:value"));
    // A sparkline gets no upper bound of its own.
    EXPECT_EQ(sparkline->max, std::nullopt);
    Line text = shaped(Shapes::Text{QStringLiteral("x")});
    text.look = Look::ring;
    // A text has no number to draw, so the ring look gives nothing; neither does a number line
    // with the plain look, checked next.
    EXPECT_FALSE(drawn(text));
    EXPECT_FALSE(drawn(numberLine()));
}

TEST(CustomAIPlanDecorating, FieldsDecorateTheLine)
{
    // Builds the field map a piece carries, from lowercase keys and raw text values.
    const auto piece = [](std::initializer_list<std::pair<const char*, const char*>> rows) {
        Piece p{QStringLiteral("cpu"), {}};
        for (const auto& [k, v] : rows)
            p.fields.insert(QString::fromUtf8(k), QString::fromUtf8(v));
        return p;
    };
    struct Case {
        const char* what;
        Line line;
        Piece piece;
        Look look;
        std::optional<double> top;
    };
    const Line reading = shaped(Shapes::Reading{QStringLiteral("{cpu}"), QStringLiteral("{cpu}")});
    // A bar or dial on a number needs a usable top value, or the look falls back to plain. "1,5",
    // "0" and "inf" are not accepted: the percent line keeps its 100, the others end with none. A
    // reading takes a ring without a top, and "as" counts only when "show" is absent.
    const Case cases[] = {
        {"gauge on a percent", numberLine(QStringLiteral(" %")), piece({{"show", "GAUGE"}}), Look::ring, 100.0},
        {"dial without max", numberLine(), piece({{"show", "dial"}}), Look::plain, std::nullopt},
        {"dial with max", numberLine(), piece({{"show", "dial"}, {"max", "250"}}), Look::dial, 250.0},
        {"max with a comma", numberLine(QStringLiteral(" %")), piece({{"show", "bar"}, {"max", "1,5"}}), Look::bar, 100.0},
        {"max zero", numberLine(), piece({{"show", "bar"}, {"max", "0"}}), Look::plain, std::nullopt},
        {"max 1.5", numberLine(), piece({{"show", "bar"}, {"max", "1.5"}}), Look::bar, 1.5},
        {"max inf", numberLine(), piece({{"show", "bar"}, {"max", "inf"}}), Look::plain, std::nullopt},
        {"bar on text", shaped(Shapes::Text{QStringLiteral("x")}), piece({{"show", "bar"}}), Look::plain, std::nullopt},
        {"ring on reading", reading, piece({{"show", "ring"}}), Look::ring, std::nullopt},
        {"unknown show wins over as", numberLine(QStringLiteral(" %")), piece({{"show", "sparkle"}, {"as", "bar"}}),
         Look::plain, std::nullopt},
        {"as when no show", numberLine(QStringLiteral(" %")), piece({{"as", "chart"}}), Look::line, std::nullopt},
    };
    for (const Case& c : cases) {
        const Line out = decorated(c.line, c.piece);
        EXPECT_EQ(out.look, c.look) << c.what;
        EXPECT_EQ(out.top, c.top) << c.what;
    }
    Line ringText = shaped(Shapes::Text{QStringLiteral("x")});
    ringText.look = Look::ring;
    // Even without fields, a look the shape cannot draw is reset.
    EXPECT_EQ(decorated(ringText, piece({})).look, Look::plain);

    Line limited = numberLine();
    limited.warnAbove = 3;
    EXPECT_EQ(decorated(limited, piece({{"warnabove", "80"}, {"warnbelow", "1e999"}})).warnAbove, 80.0);
    // A field that is present but unreadable clears the earlier limit of 3 instead of keeping it.
    EXPECT_EQ(decorated(limited, piece({{"warnabove", "high"}})).warnAbove, std::nullopt);
    EXPECT_EQ(decorated(limited, piece({{"warnbelow", "nan"}})).warnBelow, std::nullopt);

    const std::pair<const char*, const char*> colors[] = {
        {"Green", "positive"}, {"text-secondary", "secondary"}, {"#0a84ff", "#0A84FF"}, {"System Red", "negative"},
        {"accent color", "accent"}, {"not a colour", "#123456"},
    };
    // Starts with a tint so that the unknown colour name can be seen to leave it unchanged, while
    // known names become colour roles and hex values become uppercase.
    Line tinted = numberLine();
    tinted.tint = QStringLiteral("#123456");
    for (const auto& [color, tint] : colors)
        EXPECT_EQ(decorated(tinted, piece({{"color", color}})).tint, QString::fromUtf8(tint)) << color;
    // Nothing else changes.
    const Line decoratedLine = decorated(numberLine(), piece({{"color", "red"}, {"symbol", "star"}, {"label", "X"}}));
    // The label and symbol fields were passed as well, but decorating leaves both as they were.
    EXPECT_EQ(decoratedLine.label, QStringLiteral("CPU"));
    EXPECT_EQ(decoratedLine.symbol, QStringLiteral("cpu"));
}

} // namespace
} // namespace qv
