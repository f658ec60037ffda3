#include "widgets/common/WidgetOptions.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace qv;

namespace {
WidgetInstance withSettings(const WidgetSettings& s)
{
    WidgetInstance i;
    i.kind = QStringLiteral("clock");
    i.settings = s;
    return i;
}
} // namespace

TEST(WidgetOptions, ChoiceMatchesOnlyTheExactNamedValue)
{
    struct Case {
        std::optional<QString> stored;
        bool expected;
    };
    const Case cases[] = {
        {std::nullopt, true},          // absent: the default
        {QStringLiteral("analog"), true},
        {QStringLiteral("Analog"), false},
        {QStringLiteral(""), false},
        {QStringLiteral(" analog"), false},
        {QStringLiteral("digital"), false},
        {QStringLiteral("\u0000junk\uFFFF"), false},
    };
    for (const Case& c : cases) {
        WidgetSettings s{{QStringLiteral("other"), QStringLiteral("x")}};
        if (c.stored)
            s.insert(QStringLiteral("style"), *c.stored);
        const WidgetInstance i = withSettings(s);
        EXPECT_EQ(WidgetOptions::choice(&i, QStringLiteral("style"), QStringLiteral("analog"), true), c.expected)
            << c.stored.value_or(QStringLiteral("<absent>")).toStdString();
    }
    // No instance and no map read as absent; a default of "off" is honoured too.
    EXPECT_TRUE(WidgetOptions::choice(nullptr, QStringLiteral("style"), QStringLiteral("analog"), true));
    WidgetInstance bare;
    EXPECT_FALSE(WidgetOptions::choice(&bare, QStringLiteral("seconds"), QStringLiteral("show"), false));
}

TEST(WidgetOptions, NumbersAreFiniteAndWholeTextOnly)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", 12.5}, {"-0.25", -0.25}, {"+3", 3.0}, {"1e3", 1000.0}, {"1e308", 1e308},
        {"nan", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
        {"1e309", std::nullopt}, {"0x10", std::nullopt}, {"1,5", std::nullopt}, {" 1", std::nullopt},
        {"1 ", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"1.2.3", std::nullopt}, {"e5", std::nullopt},
        {"\u0661", std::nullopt}, // an Arabic-Indic digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetOptions::finiteNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(WidgetOptions::finiteNumber(QString(5000, u'9')), std::nullopt);
}

TEST(WidgetOptions, IntegersAreStrictAndNeverOverflow)
{
    EXPECT_EQ(WidgetOptions::strictInteger(u"42"), 42);
    EXPECT_EQ(WidgetOptions::strictInteger(u"-7"), -7);
    EXPECT_EQ(WidgetOptions::strictInteger(u"9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(WidgetOptions::strictInteger(u"9223372036854775808"), std::nullopt);
    EXPECT_EQ(WidgetOptions::strictInteger(u"99999999999999999999999"), std::nullopt);
    EXPECT_EQ(WidgetOptions::strictInteger(u"5.0"), std::nullopt);
    EXPECT_EQ(WidgetOptions::strictInteger(u"1e3"), std::nullopt);
    EXPECT_EQ(WidgetOptions::clampedInteger(u"500", 1, 120), 120);
    EXPECT_EQ(WidgetOptions::clampedInteger(u"-9223372036854775808", 1, 120), 1);
    EXPECT_EQ(WidgetOptions::clampedInteger(u"abc", 1, 120), std::nullopt);
}

TEST(WidgetOptions, NumberTextIsShortestRoundTripWithAFraction)
{
    EXPECT_EQ(WidgetOptions::numberText(0), QStringLiteral("0.0"));
    EXPECT_EQ(WidgetOptions::numberText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(WidgetOptions::numberText(-3), QStringLiteral("-3.0"));
    EXPECT_EQ(WidgetOptions::numberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(WidgetOptions::numberText(std::nan("")), std::nullopt);
    EXPECT_EQ(WidgetOptions::numberText(std::numeric_limits<double>::infinity()), std::nullopt);
    for (double v : {1e300, 1.0 / 3.0, 1767225600.123, 5e-324}) {
        const auto text = WidgetOptions::numberText(v);
        ASSERT_TRUE(text);
        EXPECT_EQ(WidgetOptions::finiteNumber(*text), v) << text->toStdString();
    }
}
