/*
 * Checks the filter side of custom values with literal inputs and exact expected results: apply on
 * one value and one filter text, arithmetic on a bare double, isKnown and all for which filters
 * exist, and text for what is finally shown. The fixture sets the en_US locale, the UTC zone and
 * the moment now, and the grouping signs, clock times and relative phrases below depend on them. A
 * filter that cannot use its value or argument hands the input back, so many rows expect the value
 * they started with. The last test sends extreme doubles through a list of filters and asks just
 * for finite numbers and non-empty text.
 */
#include "CustomFixture.h"
#include "custom/values/CustomFilters.h"

namespace qv {
namespace {

using FiltersTest = test::CustomFixture;

CustomValue num(double x) { return CustomValue::fromNumber(x); }
CustomValue txt(const char* s) { return CustomValue::fromText(QString::fromUtf8(s)); }

TEST_F(FiltersTest, EachFilterOnItsValues)
{
    // The filter text holds the name and, after the first colon, its argument. An out equal to in
    // stands for a filter that leaves the value alone, as with currency:nope on 2.
    struct Case {
        const char* filter;
        CustomValue in;
        CustomValue out;
    };
    // Limits and defaults show in the numbers. round:9 stops at six decimals, pad:20 at twelve
    // digits, and clock turns 400000 s, which would be 111:06:40, into 99:59:59. An argument that
    // is no number falls back: round:x to no decimals, words:x to three words, times:abc to no
    // change. For duration 59.5 s counts as a full minute, while 3599 s is cut to 59 min. bytes
    // counts in thousands, and 999999 reads 1,000 KB instead of moving up to MB. map trims its
    // keys but keeps the space in front of a result.
    const Case cases[] = {
        {"round:2", num(3.14159), txt("3.14")}, {"round", num(3.14159), txt("3")},
        {"round:9", num(3.14159), txt("3.141590")}, {"round:x", num(3.14159), txt("3")},
        {"round:1", txt("2,5"), txt("2.5")}, {"round:2", num(1e308), txt(QString(Formatters::number(2, true)->format(1e308)).toUtf8().constData())},
        {"percent:1", num(0.4237), txt("42.4 %")}, {"percent:7", num(0.4237), txt("42.3700 %")},
        {"percent", num(0.42), txt("42 %")}, {"percent", num(1e307), num(1e307)},
        {"compact", num(1234), txt("1.2K")},
        {"currency:usd", num(1234.5), txt("$1,234.50")}, {"currency", num(2), txt("\u20ac2.00")},
        {"currency:", num(2), txt("\u20ac2.00")}, {"currency:nope", num(2), num(2)},
        {"clock", num(75), txt("1:15")}, {"clock", num(3725), txt("1:02:05")}, {"clock", num(-5), txt("0:00")},
        {"clock", num(400000), txt("99:59:59")},
        {"duration", num(0), txt("0 s")}, {"duration", num(59.5), txt("1 min")}, {"duration", num(3599), txt("59 min")},
        {"duration", num(86399), txt("23 h 59 min")}, {"duration", num(86400), txt("1 d 0 h")},
        {"duration", num(90061), txt("1 d 1 h")}, {"duration", num(-90), txt("1 min")}, {"duration", num(1e300), num(1e300)},
        {"bytes", num(999999), txt("1,000 KB")}, {"bytes", num(512), txt("512 B")}, {"bytes", num(1500), txt("1.5 KB")},
        {"bytes", num(2048), txt("2.0 KB")}, {"bytes", num(123456789), txt("123 MB")}, {"bytes", num(-2048), txt("\u22122.0 KB")},
        {"bytes", num(1e18), txt("1,000 PB")},
        {"sign", num(5), txt("+5")}, {"sign", num(0), num(0)}, {"sign", num(-3), num(-3)}, {"sign", txt("1,5"), txt("+1,5")},
        {"pad:3", num(7), txt("007")}, {"pad:3", num(-7), txt("\u2212007")}, {"pad:3", num(7.5), num(7.5)},
        {"pad:3", num(12345), txt("12345")}, {"pad:20", num(7), txt("000000000007")}, {"pad:99", num(7), txt("000000000007")},
        {"pad", num(7), txt("07")}, {"pad:2", num(1e300), num(1e300)},
        {"plain", num(2010), txt("2010")}, {"plain", num(2010.5), num(2010.5)}, {"plain", num(-42), txt("-42")},
        {"plain", num(1e16), num(1e16)},
        {"abs", num(-3), num(3)}, {"floor", num(-1.5), num(-2)}, {"ceil", num(1.2), num(2)},
        {"times:abc", num(4), num(4)}, {"times:1,5", num(4), num(6)}, {"div:2", num(5), num(2.5)}, {"div:0", num(5), num(5)},
        {"minus:1,5", num(3), num(1.5)}, {"plus:2", txt("3"), num(5)}, {"times:10", num(1e308), num(1e308)},
        {"upper", txt("stra\u00dfe"), txt("STRASSE")}, {"lower", txt("ABC"), txt("abc")},
        {"title", txt("hello wORLD"), txt("Hello World")}, {"trim", txt(" \n a \t"), txt("a")},
        {"cut:5", txt("Hello world"), txt("Hello\u2026")}, {"cut:3", txt("Hi there"), txt("Hi\u2026")},
        {"cut:0", txt("Hello"), txt("H\u2026")}, {"cut", txt("12345678901234567890"), txt("12345678901234567890")},
        {"cut:2", txt("e\u0301e\u0301e\u0301"), txt("e\u0301e\u0301\u2026")},
        {"words:2", txt("one  two three"), txt("one two\u2026")}, {"words:5", txt(" a  b "), txt("a b")},
        {"words:-3", txt("a b c d"), txt("a\u2026")}, {"words:x", txt("a b c d"), txt("a b c\u2026")},
        {"default:n/a", CustomValue::none(), txt("n/a")}, {"default:n/a", txt("0"), txt("0")},
        {"default:", CustomValue::none(), txt("")},
        {"map:0=Off, 1=On", num(1), txt("On")}, {"map:0= Off,1= On", num(1), txt(" On")},
        {"map:0=Off,1=On", txt("1.0"), txt("On")}, {"map:0=Off,1=On", num(2), num(2)},
        {"map:ok=Fine,*=Check", txt("OK"), txt("Fine")}, {"map:ok=Fine,*=Check", txt("bad"), txt("Check")},
        {"map:", num(1), num(1)}, {"map", num(1), num(1)},
        {"replace:_= ", txt("a_b_c"), txt("a b c")}, {"replace:=x", txt("ab"), txt("ab")}, {"replace:ab", txt("ab"), txt("ab")},
        {"if:>25?Hot:Mild", num(30), txt("Hot")}, {"if:>25?Hot:Mild", num(20), txt("Mild")},
        {"if:=ok?Fine", txt("OK"), txt("Fine")}, {"if:=ok?Fine", txt("bad"), txt("bad")},
        {"if:=?Empty:Full", CustomValue::none(), txt("Full")}, {"if:>x?a:b", num(3), num(3)},
        {"if:!=3?no:yes", txt("3,0"), txt("yes")}, {"if:?", num(1), num(1)}, {"if:<=2?a:b:c", num(2), txt("a")},
        {"shout", num(1), num(1)}, {"Upper", txt("a"), txt("a")}, {"round", CustomValue::fromDate(now), CustomValue::fromDate(now)},
    };
    for (const auto& c : cases) {
        const CustomValue got = CustomFilters::apply(QString::fromUtf8(c.filter), c.in, now);
        // got is printed through text(), so a failing row names its filter and shows the result as
        // it would be displayed.
        EXPECT_EQ(got, c.out) << c.filter << " gave " << CustomFilters::text(got, now).toStdString();
    }
}

TEST_F(FiltersTest, DateFilters)
{
    // Read as seconds since 1970, this falls on 2023-11-14 at 22:13:20 UTC.
    const CustomValue epoch = CustomValue::fromNumber(1'700'000'000);
    const auto at = [&](const char* f) { return CustomFilters::text(CustomFilters::apply(QString::fromUtf8(f), epoch, now), now); };
    EXPECT_EQ(at("date:yyyy-MM-dd HH:mm"), QStringLiteral("2023-11-14 22:13"));
    // The same moment in milliseconds has to give the same text, so the filter must tell the two
    // units apart by the size of the number.
    EXPECT_EQ(CustomFilters::text(CustomFilters::apply(QStringLiteral("date:yyyy-MM-dd HH:mm"),
                                                       CustomValue::fromNumber(1'700'000'000'000), now), now),
              QStringLiteral("2023-11-14 22:13"));
    EXPECT_EQ(at("date"), QStringLiteral("14 Nov"));
    // Unreadable or absurd patterns leave the value as it was.
    EXPECT_EQ(CustomFilters::apply(QStringLiteral("date:") + QString(5000, u'y'), epoch, now), epoch);
    // An unclosed quote may give some text or leave the value as it was. Both pass, since how the
    // open quote is formatted is not pinned here.
    EXPECT_EQ(CustomFilters::apply(QStringLiteral("date:'open"), epoch, now).kind() == CustomValue::Kind::text
                  || CustomFilters::apply(QStringLiteral("date:'open"), epoch, now) == epoch,
              true);
    EXPECT_EQ(CustomFilters::apply(QStringLiteral("date"), txt("tomorrow"), now), txt("tomorrow"));

    const auto rel = [&](qint64 seconds) {
        return CustomFilters::text(CustomFilters::apply(QStringLiteral("relative"), CustomValue::fromDate(now.addSecs(seconds)), now), now);
    };
    EXPECT_EQ(rel(-30), QStringLiteral("now"));
    EXPECT_EQ(rel(-3 * 3600), QStringLiteral("3 hours ago"));
    EXPECT_EQ(rel(2 * 86400), QStringLiteral("in 2 days"));
}

// arithmetic takes a double and gives a double, so a formatting filter has no effect on it:
// round:2 leaves 3.14159 whole. An infinite factor and a division by zero also return the input.
// The argument of abs:2 is ignored here, although isKnown refuses that spelling.
TEST_F(FiltersTest, ArithmeticPath)
{
    EXPECT_EQ(CustomFilters::arithmetic(QStringLiteral("times:1.19"), 100), 119);
    EXPECT_EQ(CustomFilters::arithmetic(QStringLiteral("times:1,5"), 4), 6);
    EXPECT_EQ(CustomFilters::arithmetic(QStringLiteral("div:0"), 4), 4);
    EXPECT_EQ(CustomFilters::arithmetic(QStringLiteral("round:2"), 3.14159), 3.14159);
    EXPECT_EQ(CustomFilters::arithmetic(QStringLiteral("abs:2"), -2), 2);
    EXPECT_EQ(CustomFilters::arithmetic(QStringLiteral("times:inf"), 2), 2);
}

TEST_F(FiltersTest, DisplayText)
{
    EXPECT_EQ(CustomFilters::text(CustomValue::none(), now), QString(QChar(0x2014)));
    EXPECT_EQ(CustomFilters::text(txt(" a "), now), QStringLiteral(" a "));
    EXPECT_EQ(CustomFilters::text(num(5), now), QStringLiteral("5"));
    // Without a filter the size of the number picks the decimals: 12.34 keeps one, 1234.5 keeps
    // none and is rounded up.
    EXPECT_EQ(CustomFilters::text(num(12.34), now), QStringLiteral("12.3"));
    EXPECT_EQ(CustomFilters::text(num(1234.5), now), QStringLiteral("1,235"));
    // A year gets a grouping sign like any other number; the plain filter is the way to show it
    // without one.
    EXPECT_EQ(CustomFilters::text(num(2026), now), QStringLiteral("2,026"));
    EXPECT_FALSE(CustomFilters::text(num(1e308), now).isEmpty());
    EXPECT_FALSE(CustomFilters::text(num(5e-324), now).isEmpty());
    // U+202F, a narrow no-break space, stands before AM. An ordinary space would fail the
    // comparison.
    EXPECT_EQ(CustomFilters::text(CustomValue::fromDate(utc(2026, 3, 1, 9, 30)), now), QStringLiteral("Mar 1, 2026, 9:30\u202fAM"));
}

// isKnown is stricter than apply. Case counts, words without an argument is refused, and so are
// cut: and map: with an empty one. default: is accepted with an empty argument, because an empty
// replacement text is a usable result.
TEST_F(FiltersTest, Understood)
{
    for (const char* f : {"round", "round:2", "default:", "words:5", "pad:2", "if:>1?a", "clock"})
        EXPECT_TRUE(CustomFilters::isKnown(QString::fromUtf8(f))) << f;
    for (const char* f : {"words", "cut:", "abs:2", "Upper", "shout", "", "map:"})
        EXPECT_FALSE(CustomFilters::isKnown(QString::fromUtf8(f))) << f;
    const auto list = CustomFilters::all();
    // ASSERT stops the test on a wrong size, so first() and last() are not called on an empty
    // list.
    ASSERT_EQ(list.size(), 21);
    EXPECT_EQ(list.first().filter, QStringLiteral("round:1"));
    EXPECT_EQ(list.last().detail, QStringLiteral("One word or the other, by the value: >, <, >=, <=, = or !="));
}

TEST_F(FiltersTest, ExtremeNumbersThroughEveryFilter)
{
    // Covers the largest double, negative zero, the smallest subnormal 5e-324 and 1e15, where
    // whole numbers are still exact. With the 25 filters this makes 200 combinations.
    const double extremes[] = {1e308, -1e308, 1.7976931348623157e308, -0.0, 5e-324, 1e-310, 1e15, -1e15};
    QStringList names;
    for (const char* n : {"compact", "percent:4", "relative", "duration", "upper", "abs", "round:6", "currency:usd",
                          "date", "cut:1", "floor", "ceil", "title", "plain", "bytes", "sign", "trim", "clock",
                          "times:1e308", "div:1e-308", "plus:1e308", "minus:1e308", "map:0=z", "pad:12", "if:>0?a:b"})
        names << QString::fromLatin1(n);
    for (double x : extremes) {
        for (const QString& f : names) {
            const CustomValue v = CustomFilters::apply(f, num(x), now);
            // A number result could carry an infinity, such as 1e308 times 1e308; results of other
            // kinds are checked by their text alone.
            if (v.kind() == CustomValue::Kind::number) {
                EXPECT_TRUE(std::isfinite(v.number())) << f.toStdString();
            }
            EXPECT_FALSE(CustomFilters::text(v, now).isEmpty()) << f.toStdString() << " " << x;
        }
    }
}

} // namespace
} // namespace qv
