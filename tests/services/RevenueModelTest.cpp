/*
 * Checks the arithmetic and calendar rules beneath a revenue report on fixed values, without
 * network access. Amounts and instants are written as text, turned into decimals and UTC times,
 * and then pass through sums, window boundaries, minor-unit conversion and per-currency totals.
 * Where an operation has no usable result, the tests expect an empty optional or an invalid date
 * instead of a made-up figure. The cache test hands in every timestamp itself, and its steps build
 * on one another: fill, overfill, age out, then forget by prefix.
 */
#include "services/revenue/RevenueCache.h"
#include "services/revenue/RevenueModel.h"
#include "services/revenue/RevenueService.h"

#include <gtest/gtest.h>

#include "RevenueTestSupport.h"

using namespace qv;
using namespace qv::revenuetest;

namespace revenuemodel {

} // namespace revenuemodel

using namespace revenuemodel;

TEST(RevenueDecimal, ParsesSumsAndRoundsHalfEven)
{
    EXPECT_EQ(dec("-1486.20").toString(), QStringLiteral("-1486.20"));
    EXPECT_EQ(dec("0.05").toString(), QStringLiteral("0.05"));
    EXPECT_EQ(dec("12"), dec("12.000"));
    for (const char* bad : {"", "-", "1.2.3", "1e5", "12,5", " 1"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad))) << bad;

    EXPECT_EQ(*Decimal::add(dec("10.5"), dec("0.25")), dec("10.75"));
    // 2^126 still fits a signed 128-bit number, but doubling it gives 2^127, one past the largest.
    // Adding 0.1 fails earlier: both sides need one decimal place, and ten times 2^126 does not
    // fit.
    const Decimal huge = Decimal::of(Decimal::Coefficient(((unsigned __int128)1 << 126)), 0);
    EXPECT_FALSE(Decimal::add(huge, huge)) << "an overflow is no sum";
    EXPECT_FALSE(Decimal::add(huge, dec("0.1"))) << "nor is a sum whose scale cannot be raised";

    // The last argument is the number of decimal places kept, so 1 / 3 stops after ten threes.
    EXPECT_EQ(*Decimal::divide(dec("1486.20"), 4, 10), dec("371.55"));
    EXPECT_EQ(Decimal::divide(dec("1"), 3, 10)->toString(), QStringLiteral("0.3333333333"));
    // At ten places this is 2.5 units of the last digit and becomes 2, while 3.5 below becomes 4.
    // The sign does not change the choice: -3.5 becomes -4.
    EXPECT_EQ(*Decimal::divide(dec("0.00000000025"), 1, 10), dec("0.0000000002")) << "a tie goes to the even digit";
    EXPECT_EQ(*Decimal::divide(dec("0.00000000035"), 1, 10), dec("0.0000000004"));
    EXPECT_EQ(*Decimal::divide(dec("-0.00000000035"), 1, 10), dec("-0.0000000004"));
    EXPECT_FALSE(Decimal::divide(dec("1"), 0, 10));
}

TEST(RevenueRange, WindowsFollowTheZoneAndTheWeekStart)
{
    // One row per period and moment. The expected times carry their own UTC offset, and days
    // counts calendar days from start to today, both included: 6 to 10 April is 5.
    struct Case {
        RevenuePeriod period;
        const char* now;
        int firstDay;
        const char *start, *previous, *today;
        int days;
    };
    // 2026-03-29 is the spring change in Berlin; the 12th of March is still winter time.
    const Case cases[] = {
        {RevenuePeriod::day, "2026-04-10T15:00:00+02:00", 1, "2026-04-10T00:00:00+02:00", "2026-04-09T00:00:00+02:00", "2026-04-10T00:00:00+02:00", 1},
        {RevenuePeriod::week, "2026-04-10T15:00:00+02:00", 1, "2026-04-06T00:00:00+02:00", "2026-03-30T00:00:00+02:00", "2026-04-10T00:00:00+02:00", 5},
        {RevenuePeriod::week, "2026-04-10T15:00:00+02:00", 7, "2026-04-05T00:00:00+02:00", "2026-03-29T00:00:00+01:00", "2026-04-10T00:00:00+02:00", 6},
        {RevenuePeriod::week, "2026-04-05T08:00:00+02:00", 7, "2026-04-05T00:00:00+02:00", "2026-03-29T00:00:00+01:00", "2026-04-05T00:00:00+02:00", 1},
        {RevenuePeriod::month, "2026-04-10T15:00:00+02:00", 1, "2026-04-01T00:00:00+02:00", "2026-03-01T00:00:00+01:00", "2026-04-10T00:00:00+02:00", 10},
        {RevenuePeriod::year, "2026-04-10T15:00:00+02:00", 1, "2026-01-01T00:00:00+01:00", "2025-01-01T00:00:00+01:00", "2026-04-10T00:00:00+02:00", 100},
        {RevenuePeriod::days30, "2026-04-10T15:00:00+02:00", 1, "2026-03-12T00:00:00+01:00", "2026-02-10T00:00:00+01:00", "2026-04-10T00:00:00+02:00", 30},
        {RevenuePeriod::days30, "2026-03-29T23:30:00+02:00", 1, "2026-02-28T00:00:00+01:00", "2026-01-29T00:00:00+01:00", "2026-03-29T00:00:00+01:00", 30},
    };
    for (const Case& c : cases) {
        // Windows move by calendar days, not by multiples of 24 hours. Seven times 24 hours before
        // 5 April 00:00+02:00 would be 28 March 23:00+01:00, an hour short of the midnight
        // expected for the Sunday-based week.
        const RevenueRange r = Revenue::range(c.period, utc(c.now), RevenueCalendar{QTimeZone("Europe/Berlin"), c.firstDay});
        const std::string what = Revenue::raw(c.period).toStdString() + " " + c.now + " first day " + std::to_string(c.firstDay);
        EXPECT_EQ(r.start, utc(c.start)) << what;
        EXPECT_EQ(r.previousStart, utc(c.previous)) << what;
        EXPECT_EQ(r.today, utc(c.today)) << what;
        EXPECT_EQ(r.days, c.days) << what;
    }
}

TEST(RevenueReport, LeadingCurrencyAndCurrencies)
{
    RevenueReport r;
    // A slice holds net, gross, payments and a second count. Both currencies start equal, so each
    // change below tests one step of the ranking: payments, then gross, then code.
    r.current.byCurrency.insert("USD", {dec("10"), dec("12"), 2, 2});
    r.current.byCurrency.insert("EUR", {dec("10"), dec("12"), 2, 2});
    EXPECT_EQ(r.leadingCurrency(), QStringLiteral("EUR")) << "a full tie goes to the code first in order";
    r.current.byCurrency["USD"].gross = dec("13");
    EXPECT_EQ(r.leadingCurrency(), QStringLiteral("USD")) << "more gross among equal payments";
    // Three payments against two put EUR ahead although USD still has more gross, 13 against 12.
    r.current.byCurrency["EUR"].payments = 3;
    EXPECT_EQ(r.leadingCurrency(), QStringLiteral("EUR"));

    // Without any sales the balance supplies the currency, and a report with neither has none.
    RevenueReport balanceOnly;
    balanceOnly.balance = RevenueBalance{{}, {{"CHF", dec("1")}}};
    EXPECT_EQ(balanceOnly.leadingCurrency(), QStringLiteral("CHF"));
    EXPECT_FALSE(RevenueReport{}.leadingCurrency());

    RevenueReport mixed;
    // USD stands in two windows but is listed once, and a slice of zeros is enough to list a
    // currency.
    mixed.current.byCurrency.insert("USD", {});
    mixed.previous = RevenueWindow{{{"EUR", {}}, {"USD", {}}}, true};
    mixed.balance = RevenueBalance{{}, {{"CHF", dec("1")}}};
    EXPECT_EQ(mixed.currencies(), (QStringList{"CHF", "EUR", "USD"}));
}

TEST(RevenueMoney, DigitsFollowTheProviderAndTheCode)
{
    // The number of decimal places depends on code and provider together: 12345 ISK is 123.45 from
    // Stripe but 12345 from Polar. Codes come back in upper case, and one that is unknown or not
    // three letters long gives no amount.
    struct Case {
        qint64 minor;
        const char* code;
        RevenueProvider provider;
        const char* expected; // none: refused
        const char* upper;
    };
    using P = RevenueProvider;
    const Case cases[] = {
        {1500, "JPY", P::stripe, "1500", "JPY"},   {1500, "jpy", P::lemon, "1500", "JPY"},
        {12345, "ISK", P::stripe, "123.45", "ISK"}, {12345, "ISK", P::polar, "12345", "ISK"},
        {500, "UGX", P::stripe, "5", "UGX"},       {-250, "usd", P::stripe, "-2.50", "USD"},
        {100, "XYZ", P::stripe, nullptr, ""},      {100, "EURO", P::stripe, nullptr, ""},
    };
    for (const Case& c : cases) {
        const auto m = RevenueService::money(c.minor, QString::fromLatin1(c.code), c.provider);
        if (!c.expected) {
            EXPECT_FALSE(m) << c.code;
            continue;
        }
        ASSERT_TRUE(m) << c.code;
        EXPECT_EQ(m->code, QString::fromLatin1(c.upper));
        EXPECT_EQ(m->amount, dec(c.expected)) << c.code << " " << m->amount.toString().toStdString();
    }
}

TEST(RevenueMoney, DatesNeedAZone)
{
    // QDateTime keeps milliseconds, so the last three digits of the fraction are dropped.
    EXPECT_EQ(RevenueService::date("2026-12-18T10:00:00.123456Z"), utc("2026-12-18T10:00:00.123Z"));
    EXPECT_EQ(RevenueService::date("2026-12-18T10:00:00Z"), utc("2026-12-18T10:00:00Z"));
    EXPECT_EQ(RevenueService::date("2026-12-18T12:00:00+02:00"), utc("2026-12-18T10:00:00Z"));
    // A time without an offset could mean several instants, so it is refused instead of being read
    // as local time.
    for (const char* bad : {"2026-12-18", "2026-12-18T10:00:00", "2026-12-18 10:00:00Z", "yesterday"})
        EXPECT_FALSE(RevenueService::date(QString::fromLatin1(bad)).isValid()) << bad;
}

TEST(RevenueWindowSum, AddsPerCurrencyAndKeepsCompleteOnlyWhenBothAre)
{
    // Only b has EUR and only b is incomplete. The sum must keep the one-sided currency unchanged,
    // and a single incomplete part is enough to make the whole incomplete.
    const RevenueWindow a{{{"USD", {dec("10"), dec("12"), 2, 1}}}, true};
    const RevenueWindow b{{{"USD", {dec("5"), dec("5"), 1, 1}}, {"EUR", {dec("3"), dec("3"), 1, 1}}}, false};
    const auto sum = RevenueWindow::sum(a, b);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->byCurrency.value("USD"), (RevenueSlice{dec("15"), dec("17"), 3, 2}));
    EXPECT_EQ(sum->byCurrency.value("EUR"), (RevenueSlice{dec("3"), dec("3"), 1, 1}));
    EXPECT_FALSE(sum->complete);
    // The payment count is already at its limit, so the two payments in a would overflow it. The
    // amounts alone would add up without trouble.
    const RevenueWindow full{{{"USD", {dec("0"), dec("0"), std::numeric_limits<qint64>::max(), 0}}}, true};
    EXPECT_FALSE(RevenueWindow::sum(full, a)) << "a count past 64 bits is no sum";
}

TEST(RevenueCacheTest, AgesTypesBoundsAndPrefixes)
{
    RevenueCache cache;
    const QDateTime noon = utc("2026-12-18T12:00:00Z");
    cache.store("0#stripe|balance", RevenueBalance{}, noon);
    // The age limit is exclusive: 599 seconds is a hit and 600 a miss.
    EXPECT_TRUE(cache.value<RevenueBalance>("0#stripe|balance", 600, noon.addSecs(599)));
    EXPECT_FALSE(cache.value<RevenueBalance>("0#stripe|balance", 600, noon.addSecs(600)));
    EXPECT_TRUE(cache.value<RevenueBalance>("0#stripe|balance", 600, noon.addSecs(-100))) << "a clock set back counts by distance";
    EXPECT_FALSE(cache.value<RevenueCount>("0#stripe|balance", 600, noon)) << "another type is no hit";
    EXPECT_EQ(cache.size(), 1) << "a look-up never removes";

    // Together with the balance this fills the cache exactly. Each entry is stamped a second after
    // the one before, which leaves the balance as the oldest.
    for (int i = 1; i < RevenueCache::maxEntries; ++i)
        cache.store(QStringLiteral("1#k%1").arg(i), RevenueCount{i, true}, noon.addSecs(i));
    cache.store("1#k5", RevenueCount{55, true}, noon.addSecs(60));
    EXPECT_EQ(cache.size(), RevenueCache::maxEntries) << "a replaced key pushes nothing out";
    cache.store("1#new", RevenueCount{}, noon.addSecs(61));
    EXPECT_EQ(cache.size(), RevenueCache::maxEntries);
    // The huge age limit rules out expiry, so a miss here can only mean that the entry was pushed
    // out.
    EXPECT_FALSE(cache.value<RevenueBalance>("0#stripe|balance", 1e9, noon)) << "the earliest stored went";

    cache.store("2#late", RevenueCount{}, noon.addSecs(25 * 3600));
    EXPECT_EQ(cache.size(), 1) << "a day-old entry is gone at the next store";
    cache.store("2#other", RevenueCount{}, noon.addSecs(25 * 3600));
    // The prefix matches 2#late but not 2#other, so one entry stays.
    cache.forget("2#l");
    EXPECT_EQ(cache.size(), 1);
    cache.forget(QString());
    EXPECT_EQ(cache.size(), 0);
}
