/*
 * Tests the parser that turns a quorvane link into a command or into the first error it meets.
 * Both results share one variant, so a single table pairs each link with what it must give, and
 * rows are compared whole, error text included. The last test checks that an error's description
 * gives away a length and not the text itself.
 */
#include "services/shortcuts/URLCommands.h"

#include <gtest/gtest.h>

using namespace qv;
using E = URLCommandError::Kind;

namespace {
using Parsed = std::variant<URLCommand, URLCommandError>;

// Since rows are compared whole, a kind listed without text, such as nameTooLong, also requires
// the parsed error to carry none.
Parsed error(E kind, const QString& text = {}) { return URLCommandError{kind, text}; }
Parsed set(const QString& name, const QString& value) { return URLCommand::set(name, value); }
Parsed refresh(std::optional<QString> widget = std::nullopt) { return URLCommand::refresh(std::move(widget)); }
} // namespace

TEST(URLCommandsParse, LinksGiveTheirCommandOrTheFirstFault)
{
    // The lengths sit around the limits: a name of 16 passes, 17 is a bad name reported with its
    // text, and 65 is too long and reported without it.
    const QString n16(16, QLatin1Char('a'));
    const QString n17(17, QLatin1Char('a'));
    const QString n65(65, QLatin1Char('a'));
    const QString v500(500, QLatin1Char('v'));
    // Over the limit with 501 characters. graphemes500 also decodes to 501 code units but passes,
    // so the limit counts characters as a reader sees them.
    const QString v501(501, QLatin1Char('v'));
    // "é" written as e and a combining accent: one character of two code units.
    const QString graphemes500 = QString(499, QLatin1Char('v')) + QStringLiteral("e%CC%81");
    const QString w101(101, QLatin1Char('w'));
    // Scheme, command and keys ignore case, and the first of a repeated key wins. A plus reads as
    // a space and %2B as a plus, so a+b%2B gives "a b+"; a broken escape stays as typed, so %zz+1
    // gives "%zz 1". A key without a value counts as an empty value, while a missing value key is
    // an error. An unknown command is reported in lower case and cut to 40 characters.
    const std::vector<std::pair<QString, Parsed>> cases = {
        {"quorvane://set?name=foo&value=a+b%2B", set("foo", "a b+")},
        {"QUORVANE://SET?NAME=foo&Value=1", set("foo", "1")},
        {"quorvane:set?name=foo&value=1", set("foo", "1")},
        {"quorvane:///set/?name=foo&value=1", set("foo", "1")},
        {"quorvane://set/ignored/path?name=foo&value=1", set("foo", "1")},
        {"quorvane://set?name=" + n16 + "&value=x", set(n16, "x")},
        {"quorvane://set?name=" + n17 + "&value=x", error(E::badName, n17)},
        {"quorvane://set?name=" + n65 + "&value=x", error(E::nameTooLong)},
        {"quorvane://set?name=Foo&value=x", error(E::badName, "Foo")},
        {"quorvane://set?name=a%20b&value=x", error(E::badName, "a b")},
        {"quorvane://set?name=%20%09foo%20&value=x", set("foo", "x")},
        {"quorvane://set?name=%20%20", error(E::missingName)},
        {"quorvane://set?value=x", error(E::missingName)},
        {"quorvane://set?name=Bad", error(E::badName, "Bad")}, // a bad name before a missing value
        {"quorvane://set?name=foo", error(E::missingValue)},
        {"quorvane://set?name=foo&value", set("foo", "")},
        {"quorvane://set?name=foo&value=", set("foo", "")},
        {"quorvane://set?name=foo&value=" + v500, set("foo", v500)},
        {"quorvane://set?name=foo&value=" + v501, error(E::valueTooLong)},
        {"quorvane://set?name=foo&value=" + graphemes500, set("foo", QString(499, QLatin1Char('v')) + QStringLiteral("e\u0301"))},
        {"quorvane://set?name=foo&value=1&name=bar&value=2", set("foo", "1")},
        {"quorvane://set?name=foo&NAME=bar&value=1", set("foo", "1")},
        {"quorvane://set?name=foo&value=%zz+1", set("foo", "%zz 1")},
        {"quorvane://set?name=foo&value=100%", set("foo", "100%")},
        {"quorvane://set?name=foo&value=%E2%82%AC", set("foo", QStringLiteral("€"))},
        {"quorvane://set?name=foo&value=%FF", set("foo", "%FF")}, // not UTF-8: kept as written
        {"quorvane://refresh", refresh()},
        {"quorvane://reload?widget=Weather%20Board", refresh(QStringLiteral("Weather Board"))},
        {"quorvane://refresh?widget=%20%20", refresh()},
        {"quorvane://refresh?widget=" + w101, error(E::widgetNameTooLong)},
        {"quorvane://Frobnicate", error(E::unknownCommand, "frobnicate")},
        {"quorvane://" + QString(50, QLatin1Char('X')), error(E::unknownCommand, QString(40, QLatin1Char('x')))},
        {"https://example.com/set?name=foo&value=1", error(E::notOurScheme)},
        {"set?name=foo", error(E::notOurScheme)},
        {"quorvane://set?name=foo&value=a b", error(E::notOurScheme)},
        // A NUL anywhere in the query refuses the link rather than cutting a value short.
        {"quorvane://set?name=foo&value=a%00b", error(E::nulCharacter)},
        {"quorvane://set?name=foo&value=%00", error(E::nulCharacter)},
        {"quorvane://set?name=foo%00&value=x", error(E::nulCharacter)},
        {"quorvane://refresh?widget=My%00Widget", error(E::nulCharacter)},
        {"quorvane://set?name=foo&value=x&note=%00", error(E::nulCharacter)},
    };
    for (const auto& [link, expected] : cases) {
        // Names the link in a failure, since all rows fail at the same line.
        SCOPED_TRACE(link.toStdString());
        EXPECT_EQ(URLCommands::parse(link), expected);
    }
}

TEST(URLCommandsParse, ErrorsDescribeThemselvesByLengthOnly)
{
    const URLCommandError bad{E::badName, QStringLiteral("secret_name_here")};
    // The error keeps the name in its text; only the description holds it back and gives its
    // length, here 16.
    EXPECT_EQ(bad.description(), QStringLiteral("bad name of 16 characters"));
    EXPECT_FALSE(bad.description().contains(QStringLiteral("secret")));
}
