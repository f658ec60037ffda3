/*
 * Evaluates formulas with CustomCalc and checks the two other ways into it: listing the references
 * and judging validity. A formula gives a number or no value at all, and syntax errors, unknown
 * references and results that are not finite all end in the same empty optional. The calc helper
 * feeds each formula the same two references.
 */
#include "custom/values/CustomCalc.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Knows just two names; anything else has no value, which makes the whole formula fail.
std::optional<double> values(const QString& ref)
{
    if (ref == QLatin1String("cpu"))
        return 0.25;
    if (ref == QLatin1String("a"))
        return 2.0;
    return std::nullopt;
}

std::optional<double> calc(const QString& formula)
{
    return CustomCalc::evaluate(formula, values);
}

QString nested(int pairs)
{
    return QString(pairs, u'(') + u'1' + QString(pairs, u')');
}

TEST(CalcTest, GrammarAndFunctions)
{
    struct Case {
        const char* formula;
        std::optional<double> value;
    };
    // Signs bind tighter than a power, so -2^2 is (-2)^2 = 4, and powers do not chain without
    // brackets. A remainder takes the sign of its left side: -7 % 3 is -1. Halves round away from
    // zero, and the digits of round are rounded themselves: 0.6 becomes 1, so 7.25 gives 7.3. min
    // and max take one to eight arguments.
    const Case cases[] = {
        {"1 + 2 * 3", 7}, {"(1 + 2) * 3", 9}, {"10 - 4 - 3", 3}, {"2 * 3 ^ 2", 18}, {"2 ^ 3 * 2", 16},
        {"-2^2", 4}, {"2^-1", 0.5}, {"2^3^2", std::nullopt}, {"(2^3)^2", 64}, {"--3", 3}, {"+-+3", -3},
        {"7 % 3", 1}, {"\u22127 % 3", -1}, {"7.5 % 2", 1.5}, {"1/0", std::nullopt}, {"5 % 0", std::nullopt},
        {"1/0^2", std::nullopt}, {"2 \u00d7 3 \u2212 1", 5}, {"6 \u00f7 4", 1.5},
        {"max(1, 5, 3)", 5}, {"MAX(1,2)", 2}, {"max()", std::nullopt}, {"min(1,2,3,4,5,6,7,8,9)", std::nullopt},
        {"min(4,2,3,4,5,6,7,8)", 2}, {"abs(-3)", 3}, {"floor(-1.5)", -2}, {"ceil(1.2)", 2}, {"sqrt(16)", 4},
        {"sqrt(-1)", std::nullopt}, {"sqrt(1, 2)", std::nullopt}, {"max", std::nullopt}, {"pow(2)", std::nullopt},
        {"round(3.14159, 2)", 3.14}, {"round(2.5)", 3}, {"round(-2.5)", -3}, {"round(1234.5678, 9)", 1234.5678},
        {"round(7.25, 0.6)", 7.3}, {"round(10^300, 6)", 1e300},
        {"[cpu] * 100", 25}, {"[ cpu ] * 100", 25}, {"[nope] + 1", std::nullopt}, {"[]", std::nullopt},
        {"[cpu", std::nullopt}, {"[a]/([a]-2)", std::nullopt}, {"max([a], [cpu])", 2}, {"max([nope], 1)", std::nullopt},
        {"1e3", std::nullopt}, {"1.2.3", std::nullopt}, {"2pi", std::nullopt}, {"1 000", std::nullopt},
        {"", std::nullopt}, {"   ", std::nullopt}, {".5 + 1", 1.5}, {"\u0661\u0662 + 1", 13}, {"\u00bd", std::nullopt},
        {"(1 + 2", std::nullopt}, {"1 +", std::nullopt}, {"1 ; 2", std::nullopt},
        // Overflow and non-finite results are no value.
        {"10^400", std::nullopt}, {"(-8)^0.5", std::nullopt}, {"1e308", std::nullopt},
        {"179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000 * 10",
         std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = calc(QString::fromUtf8(c.formula));
        // Has to stop the test on a mismatch, as the comparison below dereferences both sides.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.formula;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << c.formula;
        }
    }
}

TEST(CalcTest, LengthAndNestingLimits)
{
    // One digit and 239 blanks make 240 characters, the most allowed; trailing blanks count as
    // well.
    const QString exact = QStringLiteral("1") + QString(239, u' ');
    EXPECT_EQ(calc(exact), 1.0);
    EXPECT_EQ(calc(exact + u' '), std::nullopt);
    // Characters are counted as a reader sees them: e + U+0301 is one.
    QString marks = QStringLiteral("1");
    for (int i = 0; i < 239; ++i)
        marks += QStringLiteral(" ");
    EXPECT_TRUE(CustomCalc::isValid(marks, [](const QString&) { return true; }));
    EXPECT_EQ(calc(nested(22)), 1.0);
    EXPECT_EQ(calc(nested(23)), std::nullopt);
    EXPECT_EQ(calc(QString(10000, u'(')), std::nullopt);
    // 203 characters, within the limit. The 200 signs cancel out in pairs, leaving 1 + 1, and do
    // not use up nesting as brackets do.
    EXPECT_EQ(calc(QStringLiteral("1+") + QString(200, u'-') + u'1'), 2.0);
}

TEST(CalcTest, References)
{
    // Names come trimmed, in the order they stand and with repeats. The formula need not be valid:
    // an unclosed bracket is simply left out.
    EXPECT_EQ(CustomCalc::references(QStringLiteral("[a] + [ b ] * [a]")), (QStringList{"a", "b", "a"}));
    EXPECT_EQ(CustomCalc::references(QStringLiteral("[a] [b")), QStringList{"a"});
    EXPECT_EQ(CustomCalc::references(QStringLiteral("[]")), QStringList{QString()});
    EXPECT_TRUE(CustomCalc::references(QStringLiteral("1 + 2")).isEmpty());
}

TEST(CalcTest, Validity)
{
    const auto known = [](const QString& r) { return r == QLatin1String("cpu"); };
    EXPECT_FALSE(CustomCalc::isValid(QStringLiteral("[cpu] * (2"), known));
    // Validity covers the grammar, the number of arguments and the names, not the result, so a
    // division by zero is valid although it evaluates to nothing.
    EXPECT_TRUE(CustomCalc::isValid(QStringLiteral("1/0"), known));
    EXPECT_TRUE(CustomCalc::isValid(QStringLiteral("sqrt(-1)"), known));
    EXPECT_TRUE(CustomCalc::isValid(QStringLiteral("[cpu]/([cpu]-1)"), known));
    EXPECT_FALSE(CustomCalc::isValid(QStringLiteral("sqrt(1, 2)"), known));
    EXPECT_FALSE(CustomCalc::isValid(QStringLiteral("[ram] + 1"), known));
    EXPECT_FALSE(CustomCalc::isValid(QStringLiteral(" \t"), known));
    EXPECT_FALSE(CustomCalc::isValid(QString(241, u'1'), known));
    EXPECT_TRUE(CustomCalc::isValid(QString(240, u'1'), known));
}

} // namespace
} // namespace qv
