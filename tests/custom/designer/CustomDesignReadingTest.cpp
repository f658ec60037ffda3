/*
 * Checks how the designer reads a custom widget before it lays anything out. Small elements, rows
 * and widgets are built with the fixture helpers and passed to the reading functions, and the
 * answers are compared with fixed expectations. The tests climb from one element (role, nature,
 * references, zone, signature) to rows and whole widgets (live data, rearranging, depth, header
 * shape). No state is shared between tests, so they can run in any order.
 */
#include "DesignFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;

CustomElement suffixed(Type type, const char* text, const char* suffix)
{
    CustomElement e = el(type, text);
    e.suffix = QString::fromUtf8(suffix);
    return e;
}

TEST(DesignReadingTest, RoleAndNatureOfElements)
{
    struct Case {
        CustomElement element;
        Role role;
        Nature nature;
    };
    CustomElement price = withPath(Type::value, "quote.priceUsd");
    CustomElement longLines = el(Type::text, "{data.x}");
    // The same token can read differently by element type: {cpu} is a percent in a value element
    // but a plain number in a text element, while a "%" suffix makes even the neutral {x} a
    // percent. Change a row here only together with the rule it pins.
    const Case cases[] = {
        {el(Type::value, "{cpu}"), Role::metric, Nature::percent},
        {el(Type::value, "{cpu.temp}"), Role::metric, Nature::number},
        {el(Type::text, "{cpu}"), Role::metric, Nature::number},
        {suffixed(Type::value, "{x}", "%"), Role::metric, Nature::percent},
        {el(Type::text, "{weather.temp}°"), Role::metric, Nature::temperature},
        {el(Type::text, "{date|relative}"), Role::time, Nature::time},
        {el(Type::text, "{quote.text}"), Role::words, Nature::words},
        {el(Type::text, "{data.headline}"), Role::words, Nature::words},
        {el(Type::text, "{data.x}"), Role::words, Nature::words},
        {el(Type::text, "{x}"), Role::metric, Nature::number},
        {el(Type::text, "{days:2027-01-01}"), Role::metric, Nature::days},
        {el(Type::text, "{x|currency:EUR}"), Role::metric, Nature::money},
        // The number bases decide before the length rule does; a long text without them is words.
        {el(Type::text, "Battery at {battery} now and later today"), Role::metric, Nature::number},
        {el(Type::text, "Feels {x} in the city today"), Role::words, Nature::words},
        {el(Type::text, "Hello"), Role::words, Nature::words},
        {price, Role::metric, Nature::money},
        {el(Type::counter), Role::control, Nature::words},
        {el(Type::rings, "{cpu}"), Role::body, Nature::words},
        {el(Type::clock, "Europe/Berlin"), Role::time, Nature::time},
        {el(Type::gauge, "{battery}"), Role::metric, Nature::percent},
        {el(Type::button), Role::button, Nature::words},
    };
    for (const Case& c : cases) {
        // Elements built from a path may carry no text, so the trace label falls back to the path
        // and then to an empty string.
        SCOPED_TRACE(c.element.text.value_or(c.element.path.value_or(QString())).toStdString());
        EXPECT_EQ(role(c.element), c.role);
        EXPECT_EQ(nature(c.element), c.nature);
    }
}

TEST(DesignReadingTest, ReferencesAndData)
{
    // A clock's text is the zone itself, not a token, yet its reference takes the same time@zone
    // form. Without text a clock carries no data, whereas a list counts as data even when bare.
    CustomElement berlin = el(Type::clock, "Europe/Berlin");
    EXPECT_TRUE(carriesData(berlin));
    EXPECT_EQ(primaryRef(berlin), QStringLiteral("time@Europe/Berlin"));
    EXPECT_FALSE(carriesData(el(Type::clock)));
    EXPECT_FALSE(carriesData(el(Type::gauge)));
    EXPECT_FALSE(carriesData(el(Type::text, "Plain")));
    EXPECT_TRUE(carriesData(el(Type::list)));

    CustomElement rings = el(Type::rings, "{ram}");
    // The items come before the text only when there is exactly one: {cpu} and {gpu} together
    // leave the choice to the text, {ram}. A single item is final, so "plain" gives no reference
    // at all instead of falling back to {ram}.
    rings.items = QStringList{QStringLiteral("{cpu}"), QStringLiteral("{gpu}")};
    EXPECT_TRUE(carriesData(rings));
    EXPECT_EQ(primaryRef(rings), QStringLiteral("ram")); // two items: the text decides
    rings.items = QStringList{QStringLiteral("plain")};
    EXPECT_EQ(primaryRef(rings), std::nullopt); // one item without a token: nothing further

    // A path with a source prefix is joined with a dot, giving data.main:temp, and a path without
    // one with a colon, giving data:a.b.
    EXPECT_EQ(primaryRef(withPath(Type::value, "main:temp")), QStringLiteral("data.main:temp"));
    EXPECT_EQ(primaryRef(withPath(Type::value, "a.b")), QStringLiteral("data:a.b"));
    CustomElement counter = el(Type::counter);
    counter.name = QStringLiteral("taps");
    EXPECT_EQ(primaryRef(counter), QStringLiteral("count:taps"));
    // Tokens come back in reading order with the format after the bar cut off, and a calculation
    // yields its bracketed names rather than itself. An unclosed brace yields nothing, but empty
    // tokens still count, so "{}{|x}" gives two empty strings.
    EXPECT_EQ(tokenRefs(QStringLiteral("Now {cpu|compact} of {ram}")), (QStringList{"cpu", "ram"}));
    EXPECT_EQ(tokenRefs(QStringLiteral("{calc: [cpu] + [gpu]}")), (QStringList{"cpu", "gpu"}));
    EXPECT_TRUE(tokenRefs(QStringLiteral("{unclosed")).isEmpty());
    EXPECT_EQ(tokenRefs(QStringLiteral("{}{|x}")), (QStringList{"", ""}));

    // The element is a checklist, whatever the variable is called. Its references come from the
    // name, the joined items and the action; the token in its text must not appear in the set.
    CustomElement button = el(Type::checklist, "{ignored}");
    button.name = QStringLiteral("todo");
    button.items = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    button.action = CustomAction{CustomAction::Kind::open, QStringLiteral("https://x.org")};
    EXPECT_EQ(refs(button), (QSet<QString>{"checked:todo", "items:a|b", "action:open:https://x.org"}));
}

TEST(DesignReadingTest, ZonesAreKnownIdsOnly)
{
    struct Case {
        const char* text;
        Type type;
        std::optional<QString> zone;
    };
    // The zone is whatever follows the @, even after a format that contains colons itself. Text
    // that merely looks like a path or a zone gives no zone, both inside a token and as a clock's
    // text.
    const Case cases[] = {
        {"{time@Asia/Tokyo}", Type::text, QStringLiteral("Asia/Tokyo")},
        {"{time:HH:mm@Europe/London}", Type::text, QStringLiteral("Europe/London")},
        {"{time@Mars/Base}", Type::text, std::nullopt},
        {"{time@../../etc/passwd}", Type::text, std::nullopt},
        {"{time@}", Type::text, std::nullopt},
        {"Europe/Berlin", Type::clock, QStringLiteral("Europe/Berlin")},
        {"../../etc/passwd", Type::clock, std::nullopt},
        {"", Type::clock, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zone(part(el(c.type, c.text))), c.zone);
    }
}

TEST(DesignReadingTest, ChangeAndLiveMeasures)
{
    EXPECT_TRUE(isChange(change(el(Type::value))));
    // A single rule for values below zero is not enough to count as a change display.
    CustomElement half = el(Type::value);
    half.rules = QList<CustomColorRule>{{CustomColorRule::When::below, 0, QStringLiteral("negative")}};
    EXPECT_FALSE(isChange(half));

    CustomWidgetDefinition coins = widget({});
    coins.source = CustomSource(QStringLiteral("https://api.coingecko.com/api/v3/simple"));
    // The copy differs from the first widget only in its source, so the opposite answers for the
    // same price can come only from the source address.
    CustomWidgetDefinition other = coins;
    other.source = CustomSource(QStringLiteral("https://example.org/prices"));
    const Part price = part(withPath(Type::value, "bitcoin.usd"));
    EXPECT_TRUE(isLive(price, coins));
    EXPECT_FALSE(isLive(price, other));
    // {cpu} is live without any source, while a day count is not live even in a widget whose
    // source is.
    EXPECT_TRUE(isLive(part(el(Type::text, "{cpu}")), widget({})));
    EXPECT_FALSE(isLive(part(el(Type::text, "{days:2027-01-01}")), coins));

    // A named source decides for its own paths.
    CustomWidgetDefinition named = other;
    CustomSource extra(QStringLiteral("https://query1.finance.yahoo.com/v8"));
    extra.name = QStringLiteral("stock");
    named.extraSources = QList<CustomSource>{extra};
    // The prefix "stock:" picks the extra source. The same path without a prefix belongs to the
    // main source, which is not live here.
    EXPECT_TRUE(isLive(part(withPath(Type::value, "stock:price")), named));
    EXPECT_FALSE(isLive(part(withPath(Type::value, "price")), named));
}

TEST(DesignReadingTest, SignatureIsAboutContent)
{
    CustomElement a = el(Type::text, "{cpu}");
    CustomElement b = a;
    // None of these fields may reach the signature of a text element; otherwise two elements
    // showing the same value would no longer count as the same content.
    b.id = QUuid::createUuid();
    b.color = QStringLiteral("#FF0000");
    b.style = CustomTextStyle::title;
    b.symbol = QStringLiteral("star");
    b.scale = 1.5;
    EXPECT_EQ(signature(a), signature(b));

    // For a shape the symbol is the content, so here it must change the signature, unlike the
    // symbol set on the text element above.
    CustomElement shapeA = icon("circle.fill");
    shapeA.type = Type::shape;
    CustomElement shapeB = shapeA;
    shapeB.symbol = QStringLiteral("square.fill");
    EXPECT_NE(signature(shapeA), signature(shapeB));

    CustomElement tokenIcon = icon("{weather.symbol}");
    CustomElement otherIcon = icon("{moon.symbol}");
    EXPECT_NE(signature(tokenIcon), signature(otherIcon));

    // Non-finite numbers and broken text still give distinct, working signatures.
    CustomElement nan = el(Type::gauge, "{cpu}");
    nan.min = std::nan("");
    CustomElement inf = el(Type::gauge, "{ram}");
    inf.min = std::numeric_limits<double>::infinity();
    CustomElement lone = el(Type::text);
    // 0xD800 is half of a surrogate pair and has no valid UTF-8 form. The signature must still
    // tell this text from a plain {gpu}.
    lone.text = QString(QChar(0xD800)) + QStringLiteral("{gpu}");
    EXPECT_NE(signature(nan), signature(inf));
    EXPECT_NE(signature(lone), signature(el(Type::text, "{gpu}")));
    EXPECT_NE(signature(nan), QStringLiteral("gauge"));
}

TEST(DesignReadingTest, Rearrangeable)
{
    // This row supplies the data that rearranging requires. Most refusals below keep it, so that
    // the added feature, and not a lack of data, is what causes the refusal.
    const CustomRow data = row({el(Type::text, "{cpu}")});
    EXPECT_TRUE(isRearrangeable(widget({data})));
    EXPECT_FALSE(isRearrangeable(widget({row({el(Type::text, "Plain")})})));
    EXPECT_FALSE(isRearrangeable(widget({})));

    CustomRow conditional = data;
    conditional.showIf = CustomCondition{QStringLiteral("{cpu}"), CustomCondition::When::notEmpty, std::nullopt};
    EXPECT_FALSE(isRearrangeable(widget({conditional})));
    EXPECT_FALSE(isRearrangeable(widget({container({data}, CustomLayoutKind::free)})));
    EXPECT_FALSE(isRearrangeable(widget({data, row({el(Type::choice)})})));
    // An image next to three texts is refused, while an image next to one text is accepted below.
    EXPECT_FALSE(isRearrangeable(widget({row({el(Type::image), el(Type::text, "{a}"), el(Type::text, "{b}"),
                                              el(Type::text, "{c}")})})));
    EXPECT_TRUE(isRearrangeable(widget({row({el(Type::image), el(Type::text, "{a}")})})));
    CustomElement shape = icon("{x}");
    shape.type = Type::shape;
    EXPECT_FALSE(isRearrangeable(widget({data, row({shape})})));

    CustomElement ring = el(Type::rings);
    ring.items = QStringList{QStringLiteral("{cpu}")};
    // Order matters in a stack: the ring must come first with the text over it. The same two rows
    // swapped are refused.
    const CustomRow overlay = container({row({ring}), row({el(Type::text, "{cpu}")})}, CustomLayoutKind::stack);
    EXPECT_TRUE(isRearrangeable(widget({overlay})));
    const CustomRow otherStack = container({row({el(Type::text, "{cpu}")}), row({ring})}, CustomLayoutKind::stack);
    EXPECT_FALSE(isRearrangeable(widget({otherStack})));

    // Deep outside definitions are measured without recursion and never rebuilt.
    EXPECT_EQ(depth(deepWidget(maximumDepth)), maximumDepth);
    // The limit is inclusive: a widget exactly at the maximum depth can still be rearranged, one
    // level more cannot.
    EXPECT_TRUE(isRearrangeable(deepWidget(maximumDepth)));
    EXPECT_FALSE(isRearrangeable(deepWidget(maximumDepth + 1)));
}

TEST(DesignReadingTest, DesignHeaderShape)
{
    // A design header is recognised by its shape alone: a row container of fit height whose first
    // cell is a fit-width badge with an icon and a background. Each negative case removes a single
    // width or height from it.
    CustomRow badge = row({icon("star")});
    badge.width = QStringLiteral("fit");
    CustomStyle s;
    s.background = QStringList{QStringLiteral("accent")};
    badge.style = s;
    CustomRow header = container({badge, row({el(Type::text, "Name")})}, CustomLayoutKind::row);
    header.height = QStringLiteral("fit");
    EXPECT_TRUE(isDesignHeader(header));
    CustomRow loose = header;
    loose.height.reset();
    EXPECT_FALSE(isDesignHeader(loose));
    (*header.rows)[0].width.reset();
    EXPECT_FALSE(isDesignHeader(header));
}

} // namespace
} // namespace qv
