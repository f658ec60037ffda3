/*
 * Checks the rules a custom widget's definition follows: conditions, colour rules, click actions,
 * data sources with their addresses and headers, lengths, colours and the names of enumerations.
 * Many tests run a table of inputs through one function and print the input of a row that fails;
 * in those tables an unset expectation means no result or no problem. Others build a widget of one
 * element from JSON and question the parsed element. The fixture supplies a fixed time and the
 * values that placeholders such as {choice:city} are filled with.
 */
#include "CustomDocumentFixture.h"
#include "services/network/WebAddress.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/document/CustomHistory.h"
#include "custom/document/CustomColors.h"

#include <cmath>
#include <limits>

namespace qv {
namespace {

using ModelTest = test::CustomFixture;
using test::readWidget;
using test::withElement;
using When = CustomCondition::When;

TEST_F(ModelTest, ConditionsHold)
{
    struct Case {
        When when;
        const char* text;
        // The number is passed beside the text, not read from it. Above and below compare this
        // one, so without a number neither holds.
        std::optional<double> number;
        // The value to compare with is text and is read as a number when needed. "1,5" reads as
        // 1.5, but " 80" with its leading space is no number, so 90 is not above it.
        std::optional<QString> than;
        bool holds;
    };
    // Blank text and the dash that stands for a missing value both count as empty, while "0" is a
    // value. Equality trims, ignores case and compares as numbers where it can, so "1.5" equals
    // "1,5". A missing comparison value acts as empty text for equals: a blank equals it, the dash
    // does not. For above it never holds, and a value equal to the bound is not above it.
    const Case cases[] = {
        {When::empty, "", std::nullopt, std::nullopt, true},
        {When::empty, "  \n", std::nullopt, std::nullopt, true},
        {When::empty, "—", std::nullopt, std::nullopt, true},
        {When::empty, "0", 0.0, std::nullopt, false},
        {When::notEmpty, "0", 0.0, std::nullopt, true},
        {When::equals, " Week ", std::nullopt, QStringLiteral("week"), true},
        {When::equals, "1.5", 1.5, QStringLiteral("1,5"), true},
        {When::notEquals, "a", std::nullopt, QStringLiteral("b"), true},
        {When::notEquals, "A", std::nullopt, QStringLiteral("a"), false},
        {When::equals, "—", std::nullopt, std::nullopt, false},
        {When::equals, " ", std::nullopt, std::nullopt, true},
        {When::above, "80.5", 80.5, QStringLiteral("80"), true},
        {When::above, "80", 80.0, QStringLiteral("80"), false},
        {When::above, "90", 90.0, QStringLiteral(" 80"), false},
        {When::below, "1.2", 1.2, QStringLiteral("1,5"), true},
        {When::above, "x", std::nullopt, QStringLiteral("1"), false},
        {When::below, "x", std::nullopt, QStringLiteral("1"), false},
        {When::above, "5", 5.0, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomCondition::holds(c.when, QString::fromUtf8(c.text), c.number, c.than), c.holds)
            << CustomCondition::rawValue(c.when).toStdString() << " " << c.text;
}

TEST_F(ModelTest, ColourRulesTakeTheFirstMatch)
{
    // The order decides. 10 is below both bounds and takes the first colour; 20 is not below 20
    // and falls to the second rule. With the rules swapped, 10 would stop at the bound of 50 and
    // the first colour would never show.
    const QList<CustomColorRule> rules = {{CustomColorRule::When::below, 20, QStringLiteral("negative")},
                                          {CustomColorRule::When::below, 50, QStringLiteral("warning")}};
    EXPECT_EQ(CustomColorRule::colorFor(10, rules), QStringLiteral("negative"));
    EXPECT_EQ(CustomColorRule::colorFor(20, rules), QStringLiteral("warning"));
    EXPECT_FALSE(CustomColorRule::colorFor(50, rules));
    // NaN compares false with every bound, so no rule matches it.
    EXPECT_FALSE(CustomColorRule::colorFor(std::nan(""), rules));
    EXPECT_FALSE(CustomColorRule::colorFor(1, std::nullopt));
    const CustomColorRule above{CustomColorRule::When::above, 90, QStringLiteral("red")};
    EXPECT_FALSE(above.matches(90));
    EXPECT_TRUE(above.matches(90.5));
    // The names of conditions are matched by exact case, so "Above" is not read, and the element
    // ends up with rules unset and not with an empty list.
    EXPECT_FALSE(withElement(QStringLiteral(R"({"rules":[{"when":"Above","value":1,"color":"red"}]})")).rows[0].elements[0].rules);
}

TEST_F(ModelTest, ActionProblems)
{
    using K = CustomAction::Kind;
    struct Case {
        K kind;
        std::optional<QString> target;
        std::optional<QString> problem;
    };
    // Open and copy need a target that is more than white space. A target with a placeholder
    // passes, since its address is not known until it is filled in. For choose, set and timer the
    // name is what stands before the equals sign, so "tea=0" is judged as "tea" and "=" as an
    // empty name. Such names follow the limits of source names: the one with 17 letters is one too
    // long, and capitals and hyphens are refused.
    const Case cases[] = {
        {K::refresh, std::nullopt, std::nullopt},
        {K::copy, std::nullopt, "the click action needs a target."},
        {K::open, QStringLiteral(" \t"), "the click action needs a target."},
        {K::open, QStringLiteral("http://example.com"), std::nullopt},
        {K::open, QStringLiteral("example"), "“example” isn’t a web address."},
        {K::open, QStringLiteral("{data:url}"), std::nullopt},
        {K::app, QStringLiteral("/usr/bin/x"), "use the app’s name, not a path."},
        {K::choose, QStringLiteral("abcdefghijklmnopq"), "“abcdefghijklmnopq” isn’t the name of a switch or a timer."},
        {K::choose, QStringLiteral("My-Choice=1"), "“My-Choice” isn’t the name of a switch or a timer."},
        {K::set, QStringLiteral("="), "“” isn’t the name of a switch or a timer."},
        {K::timer, QStringLiteral("tea=0"), std::nullopt},
        {K::set, QStringLiteral("mood"), std::nullopt},
        {K::shortcut, QStringLiteral("Anything"), std::nullopt},
    };
    // The extra parentheses are needed: the macro would otherwise take the comma inside the braces
    // as the end of its argument.
    for (const Case& c : cases)
        EXPECT_EQ((CustomAction{c.kind, c.target}.problem()), c.problem) << CustomAction::rawValue(c.kind).toStdString();
}

TEST_F(ModelTest, SummariesAndSourceReferences)
{
    // The element is returned by value because the widget it is taken from is a temporary that
    // ends with this statement.
    const auto element = [](const QString& json) { return withElement(json).rows[0].elements[0]; };
    // What stands for an element depends on its type: a value shows its path in braces, a donut
    // the bare path, an image the last part of its address and a choice its items. An icon without
    // a name shows the star, and a week shows nothing even when it has text.
    EXPECT_EQ(element(QStringLiteral(R"({"type":"value","path":"btc.usd"})")).summary(), QStringLiteral("{btc.usd}"));
    EXPECT_EQ(element(QStringLiteral(R"({"type":"image","text":"https://x.example/a/cat.png"})")).summary(), QStringLiteral("cat.png"));
    EXPECT_EQ(element(QStringLiteral(R"({"type":"choice","items":["Today","Week","Month"]})")).summary(),
              QStringLiteral("Today · Week · Month"));
    EXPECT_EQ(element(QStringLiteral(R"({"type":"icon"})")).summary(), QStringLiteral("star"));
    EXPECT_EQ(element(QStringLiteral(R"({"type":"donut","path":"p"})")).summary(), QStringLiteral("p"));
    EXPECT_EQ(element(QStringLiteral(R"({"type":"week","text":"x"})")).summary(), QString());

    // Names are collected from the path's prefix, from data placeholders and from references
    // inside a calculation, in that order. {data.plain} has no colon after the name and is not
    // counted.
    EXPECT_EQ(element(QStringLiteral(R"({"path":"weather:current.temp","text":"{data.prices:usd|round:1} {calc:[data.news:n] * 2} {data.plain}"})"))
                  .namedSourceReferences(),
              (QStringList{"weather", "prices", "news"}));
    EXPECT_TRUE(element(QStringLiteral(R"({"path":"current.temp","text":"{cpu}"})")).namedSourceReferences().isEmpty());
}

TEST_F(ModelTest, SourceRules)
{
    // The part before the colon is a source only if it is a valid source name. An empty part, a
    // capital or a dot in it leaves the whole text as the path, colon included.
    EXPECT_EQ(CustomPath::split(QStringLiteral("weather:current.temp")),
              (CustomPath::Split{QStringLiteral("weather"), QStringLiteral("current.temp")}));
    EXPECT_EQ(CustomPath::split(QStringLiteral("current.temp")), (CustomPath::Split{std::nullopt, "current.temp"}));
    EXPECT_EQ(CustomPath::split(QStringLiteral(":x")), (CustomPath::Split{std::nullopt, ":x"}));
    EXPECT_EQ(CustomPath::split(QStringLiteral("Prices:data")), (CustomPath::Split{std::nullopt, "Prices:data"}));
    EXPECT_EQ(CustomPath::split(QStringLiteral("a.b:c")), (CustomPath::Split{std::nullopt, "a.b:c"}));

    // A name has 1 to 16 characters out of lowercase ASCII letters, digits and underscores.
    for (const char* valid : {"a", "abc_123", "abcdefghijklmnop"})
        EXPECT_TRUE(CustomSource::isValidName(QString::fromUtf8(valid))) << valid;
    for (const char* invalid : {"", "abcdefghijklmnopq", "Abc", "a-b", "é", "a b"})
        EXPECT_FALSE(CustomSource::isValidName(QString::fromUtf8(invalid))) << invalid;

    // The interval is held between one minute and one day: 5 becomes 60 and 100000 becomes 86400.
    CustomSource s(QStringLiteral("https://a.example/x"), 5);
    EXPECT_EQ(s.interval(), 60);
    s.refreshSeconds = 100000;
    EXPECT_EQ(s.interval(), 86400);
    s.format = CustomFormat::text;
    // The format and headers are part of the cache key, so one address asked in two ways does not
    // share an answer. The map sorts by name, so the order in which headers were entered makes no
    // difference: b is given first, yet the key has a=1&b=2.
    s.headers = QMap<QString, QString>{{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}};
    EXPECT_EQ(s.cacheKey(), QStringLiteral("https://a.example/x~text#a=1&b=2"));
    // Naming json explicitly for a web source gives the bare address, without a format suffix.
    EXPECT_EQ(CustomSource(QStringLiteral("https://a.example/x"), 900, std::nullopt, std::nullopt, CustomFormat::json).cacheKey(),
              QStringLiteral("https://a.example/x"));
    // The file's path is normalised first, so two spellings of one file share a key.
    EXPECT_EQ(CustomSource::fromFile(QStringLiteral("/tmp/../tmp/a.json")).cacheKey(), QStringLiteral("file:/tmp/a.json~json"));
    // A file source keeps no address or headers, whatever it was given.
    const CustomSource f(QStringLiteral("https://x"), 900, s.headers, QStringLiteral("n"), CustomFormat::json, QStringLiteral("/a"));
    EXPECT_EQ(f.url, QString());
    EXPECT_FALSE(f.headers);
    // The format is dropped as well, although json was passed in.
    EXPECT_FALSE(f.format);
}

TEST_F(ModelTest, AddressesResolve)
{
    using C = CustomWidgetIssue::Case;
    struct Case {
        const char* address;
        // Unset means that the address must resolve. Otherwise the issue carries the text below,
        // such as the scheme in lower case or the host in its normal form.
        std::optional<C> issue;
        const char* text;
    };
    const Case cases[] = {
        {"  ", C::missingURL, ""},
        {"ftp://example.com/a", C::badScheme, "ftp"},
        {"FTP://example.com/a", C::badScheme, "ftp"},
        {"HTTPS://example.com/a", std::nullopt, ""},
        {"http://example.com/feed", C::insecureURL, "example.com"},
        {"http://localhost:8080/x", std::nullopt, ""},
        {"http://printer.local/", std::nullopt, ""},
        {"http://192.168.1.5:8080/", std::nullopt, ""},
        {"http://172.31.0.1/", std::nullopt, ""},
        {"http://10.0.0.1/", std::nullopt, ""},
        // Link-local hosts, however written, by either scheme.
        {"http://169.254.1.1/", C::linkLocal, "169.254.1.1"},
        {"https://169.254.169.254/latest/meta-data/", C::linkLocal, "169.254.169.254"},
        {"http://2852039166/", C::linkLocal, "169.254.169.254"},
        {"https://0251.0376.0251.0376/", C::linkLocal, "169.254.169.254"},
        {"http://0xa9fea9fe/", C::linkLocal, "169.254.169.254"},
        {"https://[::ffff:169.254.169.254]/", C::linkLocal, "::ffff:169.254.169.254"},
        {"http://[fe80::1]/", C::linkLocal, "fe80::1"},
        {"https://[fd00:ec2::254]/", C::linkLocal, "fd00:ec2::254"},
        {"http://172.32.0.1/", C::insecureURL, "172.32.0.1"},
        {"http://8.8.8.8/", C::insecureURL, "8.8.8.8"},
        {"http://[::1]:9/", std::nullopt, ""},
        // The host as it will be contacted: octal, hex and short forms normalised.
        {"http://010.1.2.3/", C::insecureURL, "8.1.2.3"},
        {"http://2130706433/", std::nullopt, ""},
        {"http://0x7f.1/", std::nullopt, ""},
        {"https://", C::badURL, "https://"},
        {"not an address", C::badURL, "not an address"},
        {"https://example.com/{choice:city}", std::nullopt, ""},
        {"{calc:1/3}", C::badURL, "0.33"},
        {"https://example.com/{choice:City}", C::badURL, "https://example.com/{choice:City}"},
    };
    for (const Case& c : cases) {
        // The result holds either the address or the issue. The check has to come before std::get,
        // which throws on the wrong alternative.
        const auto r = CustomSource::resolve(QString::fromUtf8(c.address));
        if (!c.issue) {
            // The message is built only when the check fails, and then the result does hold an
            // issue, so taking it out here cannot throw.
            EXPECT_TRUE(std::holds_alternative<QUrl>(r)) << c.address << ": " << std::get<CustomWidgetIssue>(r).message().toStdString();
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<CustomWidgetIssue>(r)) << c.address;
        EXPECT_EQ(std::get<CustomWidgetIssue>(r).kind, *c.issue) << c.address;
        EXPECT_EQ(std::get<CustomWidgetIssue>(r).text, QString::fromUtf8(c.text)) << c.address;
    }
    // The placeholder is filled with the fixture's choice for city, "x".
    EXPECT_EQ(std::get<QUrl>(CustomSource::resolve(QStringLiteral("https://e.example/{choice:city}"))).toString(),
              QStringLiteral("https://e.example/x"));
    // Only canonical dotted decimal counts as an address of this network.
    EXPECT_TRUE(CustomSource::isLocalHost(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(CustomSource::isLocalHost(QStringLiteral("Box.LOCAL")));
    // Such spellings are read differently by different resolvers: a leading zero can mean octal,
    // which turns 10 into 8. A sign or a missing part is refused for the same strictness.
    EXPECT_FALSE(CustomSource::isLocalHost(QStringLiteral("010.1.2.3")));
    EXPECT_FALSE(CustomSource::isLocalHost(QStringLiteral("+10.1.2.3")));
    EXPECT_FALSE(CustomSource::isLocalHost(QStringLiteral("10.1.2")));
    // Link-local addresses do not count as local, in IPv6 or IPv4, which is why resolve can refuse
    // them under http and https alike. The fd12 address is a private IPv6 one and does count.
    EXPECT_FALSE(CustomSource::isLocalHost(QStringLiteral("fe80::1")));
    EXPECT_FALSE(CustomSource::isLocalHost(QStringLiteral("169.254.169.254")));
    EXPECT_TRUE(CustomSource::isLocalHost(QStringLiteral("fd12::1")));
    EXPECT_EQ(CustomSource::reachOf(QStringLiteral("http://192.168.1.1/")), WebAddress::Reach::ownNetwork);
    EXPECT_EQ(CustomSource::reachOf(QStringLiteral("http://127.0.0.1:9/")), WebAddress::Reach::loopback);
    EXPECT_EQ(CustomSource::reachOf(QStringLiteral("https://example.com/")), WebAddress::Reach::internet);
    EXPECT_EQ(CustomSource::reachOf(QStringLiteral("https://169.254.170.2/")), WebAddress::Reach::linkLocal);
    // A public host over plain http has no reach, in line with resolve, which reports that address
    // as insecure.
    EXPECT_EQ(CustomSource::reachOf(QStringLiteral("http://example.com/")), std::nullopt);
}

// Headers travel with every request: only the time fills them, never an
// answer or a file's value, and a field that could split the request is left out.
TEST_F(ModelTest, HeadersRenderWithTheAddressBagOnly)
{
    CustomSource s(QStringLiteral("https://a.example/"));
    // One header for each rule: a time that is filled in, two placeholders that headers may not
    // use, a name with a space in it and a value with a line break.
    s.headers = QMap<QString, QString>{{QStringLiteral("X-Day"), QStringLiteral("{date:yyyy-MM-dd}")},
                                       {QStringLiteral("X-Note"), QStringLiteral("{data.notes:text}")},
                                       {QStringLiteral("X-Item"), QStringLiteral("{item:title}")},
                                       {QStringLiteral("Bad Name"), QStringLiteral("v")},
                                       {QStringLiteral("X-Split"), QStringLiteral("a\r\nInjected: 1")}};
    const auto sent = s.renderedHeaders(now);
    EXPECT_EQ(sent.value(QStringLiteral("X-Day")), QStringLiteral("2026-03-10"));
    // A header with a forbidden placeholder is still sent, with the dash for a missing value in
    // its place. It is the badly formed ones below that are dropped whole.
    EXPECT_EQ(sent.value(QStringLiteral("X-Note")), QStringLiteral("—"));
    EXPECT_EQ(sent.value(QStringLiteral("X-Item")), QStringLiteral("—"));
    EXPECT_FALSE(sent.contains(QStringLiteral("Bad Name")));
    EXPECT_FALSE(sent.contains(QStringLiteral("X-Split")));
    // A file source has no headers to render, so the result is empty.
    EXPECT_TRUE(CustomSource::fromFile(QStringLiteral("/tmp/a")).renderedHeaders(now).isEmpty());
}

TEST_F(ModelTest, Lengths)
{
    struct Case {
        std::optional<QString> in;
        std::optional<QString> out;
    };
    // Percentages are held between 1 and 100 and plain numbers between 4 and 800, so "2" becomes
    // "4" and "150%" becomes "100%". The words fill and fit are trimmed and put in lower case. The
    // result stays text and keeps a fraction such as 120.5; what cannot be read gives nothing
    // rather than a default.
    const Case cases[] = {
        {std::nullopt, std::nullopt}, {QStringLiteral(" "), std::nullopt}, {QStringLiteral(" FILL "), QStringLiteral("fill")},
        {QStringLiteral("fit"), QStringLiteral("fit")}, {QStringLiteral("150%"), QStringLiteral("100%")},
        {QStringLiteral("0.5%"), QStringLiteral("1%")}, {QStringLiteral("48%"), QStringLiteral("48%")},
        {QStringLiteral("2"), QStringLiteral("4")}, {QStringLiteral("1000"), QStringLiteral("800")},
        {QStringLiteral("120.5"), QStringLiteral("120.5")}, {QStringLiteral("x%"), std::nullopt}, {QStringLiteral("wide"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomRow::cleanLength(c.in), c.out) << c.in.value_or(QStringLiteral("(none)")).toStdString();
}

TEST_F(ModelTest, Colours)
{
    struct Case {
        const char* in;
        std::optional<QString> out;
    };
    // Short hex doubles its digits, so #0f0 is 00FF00, and alpha is dropped in every form. Six
    // digits may stand without the hash sign, three may not. When no component exceeds 1 they are
    // fractions of 255: 0.5 gives 127.5, cut to 127, which is 7F, and rgb(1, 1, 1) is white.
    // Otherwise 300 is capped at 255. Names ignore case, spaces, underscores and a leading
    // "system".
    const Case cases[] = {
        {"teal", QStringLiteral("#40C8E0")},    {"green", QStringLiteral("#30D158")},  {"#0f0", QStringLiteral("#00FF00")},
        {"#0f08", QStringLiteral("#00FF00")},   {"#30d158cc", QStringLiteral("#30D158")}, {"0x30d158", QStringLiteral("#30D158")},
        {"30d158", QStringLiteral("#30D158")},  {"fff", std::nullopt},                {"#12345", std::nullopt},
        {"rgb(48, 209, 88)", QStringLiteral("#30D158")}, {"rgba(0.5, 0.5, 0.5, 1)", QStringLiteral("#7F7F7F")},
        {"rgb(1, 1, 1)", QStringLiteral("#FFFFFF")}, {"rgb(300, -5, 10)", QStringLiteral("#FF050A")}, {"rgb(10, 20)", std::nullopt},
        {"System Blue", QStringLiteral("#0A84FF")}, {"systemBlue", QStringLiteral("#0A84FF")}, {"sky_blue", QStringLiteral("#5AC8FA")},
        {"nonsense", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomColors::hex(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST_F(ModelTest, EnumerationsReadOnlyTheirNames)
{
    // Every type has to survive the trip to its raw name and back, because that name is what a
    // widget's JSON stores.
    for (CustomElementType t : CustomElementTypes::allCases())
        EXPECT_EQ(CustomElementTypes::fromRaw(CustomElementTypes::rawValue(t)), t);
    // The count is fixed here so that adding or removing a type is noticed.
    EXPECT_EQ(CustomElementTypes::allCases().size(), 26);
    EXPECT_FALSE(CustomElementTypes::fromRaw(QStringLiteral("Gauge")));
    // Titles are for display and may differ from the stored names: choice is shown as Switch. They
    // cannot be used to read a type back.
    EXPECT_EQ(CustomElementTypes::title(CustomElementType::choice), QStringLiteral("Switch"));
    EXPECT_EQ(CustomElementTypes::title(CustomElementType::halfgauge), QStringLiteral("Dial"));
    EXPECT_EQ(CustomElementTypes::explanation(CustomElementType::image), QStringLiteral("A picture from this computer or from the web."));
    EXPECT_EQ(CustomTextStyles::label(CustomTextStyle::micro), QStringLiteral("Small"));
    EXPECT_EQ(CustomHistory::spanFromRaw(QStringLiteral("week")), CustomHistory::Span::week);
    EXPECT_FALSE(CustomHistory::spanFromRaw(QStringLiteral("year")));
    EXPECT_EQ(CustomHistory::title(CustomHistory::Span::month), QStringLiteral("30 days"));
    EXPECT_EQ(CustomCondition::title(When::notEmpty), QStringLiteral("Has a value"));
    EXPECT_EQ(CustomAction::title(CustomAction::Kind::timer), QStringLiteral("Start or stop a timer"));
}

// A counter's goal and the steps' count saturate into 64 bits; a value that
// is not finite has none, and the views take their default.
TEST_F(ModelTest, WholeMaxSaturates)
{
    CustomElement e(CustomElementType::steps);
    // With no maximum set there is no whole maximum either.
    EXPECT_FALSE(e.wholeMax());
    // The value is rounded, not cut: 7.6 gives 8.
    e.max = 7.6;
    EXPECT_EQ(e.wholeMax(), 8);
    // Converting a double outside the 64-bit range is undefined in C++, so the bounds have to be
    // applied before the conversion, at both ends.
    e.max = 1e300;
    EXPECT_EQ(e.wholeMax(), std::numeric_limits<qint64>::max());
    e.max = -1e300;
    EXPECT_EQ(e.wholeMax(), std::numeric_limits<qint64>::min());
    e.max = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(e.wholeMax());
}

} // namespace
} // namespace qv
