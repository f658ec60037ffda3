/*
 * Checks the strict conversions between numbers and their text or stored form. Text goes through
 * fractional, whole and clampedWhole, JSON and QVariant values through stored and its integer
 * variants, and input that is not a finite number of the right kind must come back as nullopt
 * instead of a guess. text() goes the other way, and its output must read back through fractional.
 */
#include "settings/Numbers.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using namespace qv;

TEST(Numbers, FractionalTextsAreFiniteAndWholeTextOnly)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", 12.5}, {"-0.25", -0.25}, {"+3", 3.0}, {"1e3", 1000.0}, {"1e308", 1e308}, {".5", 0.5}, {"5.", 5.0},
        {"-1.5e2", -150.0}, {"nan", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt},
        {"-infinity", std::nullopt}, {"1e309", std::nullopt}, {"-1e999", std::nullopt}, {"0x10", std::nullopt},
        {"1,5", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
        {"+-5", std::nullopt}, {"1.2.3", std::nullopt}, {"e5", std::nullopt}, {"5-", std::nullopt},
        {"\u0661", std::nullopt}, // an Arabic-Indic digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(Numbers::fractional(QString::fromUtf8(c.text)), c.value) << c.text;
    // 5000 nines have valid syntax but exceed the range of a double, so the result is nullopt, not
    // infinity.
    EXPECT_EQ(Numbers::fractional(QString(5000, u'9')), std::nullopt);
}

TEST(Numbers, WholeTextsAreStrictAndNeverOverflow)
{
    EXPECT_EQ(Numbers::whole(u"42"), 42);
    EXPECT_EQ(Numbers::whole(u"+12"), 12);
    EXPECT_EQ(Numbers::whole(u"-7"), -7);
    EXPECT_EQ(Numbers::whole(u"9223372036854775807"), std::numeric_limits<qint64>::max());
    for (const char16_t* text : {u"9223372036854775808", u"99999999999999999999999", u"5.0", u"1e3", u"+-1", u" 1", u""})
        EXPECT_EQ(Numbers::whole(text), std::nullopt);
    // Clamping applies after a strict parse: 500 in 1 to 120 gives 120, while abc gives nullopt
    // and not a bound.
    EXPECT_EQ(Numbers::clampedWhole(u"500", 1, 120), 120);
    EXPECT_EQ(Numbers::clampedWhole(u"-9223372036854775808", 1, 120), 1);
    EXPECT_EQ(Numbers::clampedWhole(u"abc", 1, 120), std::nullopt);
}

TEST(Numbers, TextIsShortestRoundTripWithAFraction)
{
    EXPECT_EQ(Numbers::text(0), QStringLiteral("0.0"));
    EXPECT_EQ(Numbers::text(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(Numbers::text(-3), QStringLiteral("-3.0"));
    EXPECT_EQ(Numbers::text(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(Numbers::text(std::nan("")), std::nullopt);
    EXPECT_EQ(Numbers::text(std::numeric_limits<double>::infinity()), std::nullopt);
    // Hard cases for a shortest text: 1/3 needs many digits and 5e-324 is the smallest positive
    // double. The comparison is exact, so one lost digit fails.
    for (double v : {1e300, 1.0 / 3.0, 1767225600.123, 5e-324}) {
        const auto text = Numbers::text(v);
        ASSERT_TRUE(text);
        EXPECT_EQ(Numbers::fractional(*text), v) << text->toStdString();
    }
}

TEST(Numbers, StoredNumbersAreFiniteNumbersOnly)
{
    using json = nlohmann::ordered_json;
    EXPECT_EQ(Numbers::stored(json(2.5)), 2.5);
    EXPECT_EQ(Numbers::stored(json(-3)), -3.0);
    // 2^64 - 1 has no exact double; it rounds to 2^64, as does the literal beside it.
    EXPECT_EQ(Numbers::stored(json(std::numeric_limits<std::uint64_t>::max())), 18446744073709551615.0);
    EXPECT_EQ(Numbers::stored(json("2.5")), std::nullopt);
    EXPECT_EQ(Numbers::stored(json(true)), std::nullopt);
    EXPECT_EQ(Numbers::stored(json(nullptr)), std::nullopt);

    EXPECT_EQ(Numbers::stored(QVariant(7)), 7.0);
    EXPECT_EQ(Numbers::stored(QVariant(0.5)), 0.5);
    EXPECT_EQ(Numbers::stored(QVariant(std::nan(""))), std::nullopt);
    EXPECT_EQ(Numbers::stored(QVariant(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(Numbers::stored(QVariant(QStringLiteral("7"))), std::nullopt);
    EXPECT_EQ(Numbers::stored(QVariant(true)), std::nullopt);

    EXPECT_EQ(Numbers::storedInt(json(3.0)), 3);
    EXPECT_EQ(Numbers::storedInt(json(3.5)), std::nullopt);
    // 2^40 is whole but beyond a 32-bit int, so storedInt refuses it where storedClampedInt gives
    // the upper bound 9. A fraction is refused by both, even inside the range.
    EXPECT_EQ(Numbers::storedInt(json(std::int64_t(1) << 40)), std::nullopt);
    EXPECT_EQ(Numbers::storedClampedInt(json(std::int64_t(1) << 40), 0, 9), 9);
    EXPECT_EQ(Numbers::storedClampedInt(json(-1e30), 0, 9), 0);
    EXPECT_EQ(Numbers::storedClampedInt(json(0.5), 0, 9), std::nullopt);
}
