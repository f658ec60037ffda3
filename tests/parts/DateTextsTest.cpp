#include "support/ScopedZone.h"
#include "parts/DateTexts.h"
#include "time/LocalCalendar.h"

#include <gtest/gtest.h>
#include <QTimeZone>
#include <ctime>

using namespace qv;

namespace {

using test::ScopedZone;

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

TEST(DateTexts, DayFractionFollowsTheTrueLengthOfTheDay)
{
    ScopedZone zone("America/New_York");
    // Clocks go forward at 02:00 on 8 March 2026: the day has 23 hours.
    EXPECT_NEAR(DateTexts::dayFraction(local(2026, 3, 8, 12, 0)), 11.0 / 23.0, 1e-9);
    // ...and back on 1 November: 25 hours.
    EXPECT_NEAR(DateTexts::dayFraction(local(2026, 11, 1, 12, 0)), 13.0 / 25.0, 1e-9);
    EXPECT_NEAR(DateTexts::dayFraction(local(2026, 6, 1, 12, 0)), 0.5, 1e-9);
    EXPECT_EQ(DateTexts::dayFraction(local(2026, 6, 1, 0, 0)), 0.0);
    EXPECT_EQ(DateTexts::dayFraction(QDateTime()), 0.0);
}

TEST(DateTexts, YearFractionRunsFromZeroToJustUnderOne)
{
    const double end = DateTexts::yearFraction(local(2026, 12, 31, 23, 59, 59));
    EXPECT_LT(end, 1.0);
    EXPECT_GT(end, 0.99999);
    EXPECT_EQ(DateTexts::yearFraction(local(2027, 1, 1, 0, 0)), 0.0);
    EXPECT_EQ(DateTexts::yearFraction(QDateTime()), 0.0);
}

// Asked every second by the progress tiles: the zone is the one the clock looked
// up for the tick, not looked up again per question.
TEST(DateTexts, FractionsUseTheZoneOfTheTick)
{
    ScopedZone zone("UTC");
    const QDateTime noon(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    qputenv("TZ", "Asia/Tokyo"); // changed, not looked up yet
    EXPECT_NEAR(DateTexts::dayFraction(noon), 0.5, 1e-9);
    const QDateTime newYear(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(DateTexts::yearFraction(newYear), 0.0);
    LocalCalendar::refreshZone(); // the next tick: 21:00 in Tokyo
    EXPECT_NEAR(DateTexts::dayFraction(noon), 21.0 / 24.0, 1e-9);
    EXPECT_GT(DateTexts::yearFraction(newYear), 0.0);
}

TEST(DateTexts, WeekNumbersFollowTheRegion)
{
    // Sunday 4 January 2026: the second US week, still the first ISO week.
    const QDate day(2026, 1, 4);
    EXPECT_EQ(DateTexts::weekOfYear(day, QStringLiteral("en_US")), 2);
    EXPECT_EQ(DateTexts::weekOfYear(day, QStringLiteral("de_DE")), 1);
    // 29 December 2025 already belongs to the first ISO week of 2026.
    EXPECT_EQ(DateTexts::weekOfYear(QDate(2025, 12, 29), QStringLiteral("de_DE")), 1);
    EXPECT_EQ(DateTexts::weekOfYear(QDate(), QStringLiteral("de_DE")), 1);
}

TEST(DateTexts, SkeletonsAreRearrangedByTheLocale)
{
    EXPECT_EQ(DateTexts::skeletonPattern(QStringLiteral("dMMM"), QStringLiteral("en_US")), QStringLiteral("MMM d"));
    EXPECT_EQ(DateTexts::skeletonPattern(QStringLiteral("dMMM"), QStringLiteral("de_DE")), QStringLiteral("d. MMM"));
    EXPECT_TRUE(DateTexts::skeletonPattern(QStringLiteral("EEEEdMMMM"), QStringLiteral("en_US")).contains(u"EEEE"));
}

TEST(DateTexts, PercentRoundsHalvesAwayFromZero)
{
    const struct {
        double fraction;
        const char* text;
    } cases[] = {{0.4249, "42%"}, {0.426, "43%"}, {0.125, "13%"}, {0, "0%"}, {1, "100%"},
                 {std::nan(""), "0%"}, {-0.005, "-1%"}, {1e300, "1000000000000%"}};
    for (const auto& c : cases)
        EXPECT_EQ(DateTexts::percentText(c.fraction), QString::fromLatin1(c.text)) << c.fraction;
}

TEST(DateTexts, ZoneAbbreviationFallsBackToGMT)
{
    EXPECT_EQ(DateTexts::zoneAbbreviation(QDateTime()), QStringLiteral("GMT"));
    ScopedZone zone("America/New_York");
    EXPECT_EQ(DateTexts::zoneAbbreviation(local(2026, 1, 15, 12, 0)), QStringLiteral("EST"));
    EXPECT_EQ(DateTexts::zoneAbbreviation(local(2026, 7, 15, 12, 0)), QStringLiteral("EDT"));
}
