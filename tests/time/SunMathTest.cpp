/*
 * Compares the sun events, noon altitudes and positions from SunMath with fixed values for a few
 * places, among them a polar town and both poles. Inputs are given in UTC or in an explicit zone,
 * so the results don't hang on the zone of the machine. The last test covers the helper that finds
 * the middle of a local day, the kind of instant most of the event tests pass in.
 */
#include "time/SunMath.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// The event cut to the minute, in UTC, as "dd HH:mm".
std::string minute(const std::optional<QDateTime>& t)
{
    // A missing event becomes a text of its own, so a comparison fails with a readable message and
    // nothing empty is dereferenced.
    if (!t)
        return "none";
    return t->toUTC().toString(QStringLiteral("dd HH:mm")).toStdString();
}

} // namespace

TEST(SunMath, BerlinMidsummerAndMidwinterEvents)
{
    // 10:00 UTC is 12:00 in Berlin's summer time, the middle of the local day; the December call
    // uses 11:00 for the same reason.
    const SunMath::Times june = SunMath::times(utc(2024, 6, 21, 10), 52.52, 13.405);
    EXPECT_EQ(minute(june.dawn), "21 01:54");
    EXPECT_EQ(minute(june.blueEnd), "21 02:14");
    EXPECT_EQ(minute(june.sunrise), "21 02:44");
    EXPECT_EQ(minute(june.goldenEnd), "21 03:40");
    EXPECT_EQ(minute(june.noon), "21 11:09");
    EXPECT_EQ(minute(june.golden), "21 18:38");
    EXPECT_EQ(minute(june.sunset), "21 19:34");
    EXPECT_EQ(minute(june.blueStart), "21 20:04");
    EXPECT_EQ(minute(june.dusk), "21 20:24");
    // Noon altitude is 90 minus the latitude plus the sun's declination: 90 - 52.52 + 23.44 =
    // 60.92. In December the declination is negative and leaves 14.04.
    EXPECT_NEAR(june.noonAltitude, 60.92, 0.01);
    EXPECT_FALSE(june.isMidnightSun());
    EXPECT_FALSE(june.isPolarNight());

    const SunMath::Times december = SunMath::times(utc(2024, 12, 21, 11), 52.52, 13.405);
    EXPECT_EQ(minute(december.sunrise), "21 07:16");
    EXPECT_EQ(minute(december.sunset), "21 14:55");
    EXPECT_NEAR(december.noonAltitude, 14.04, 0.01);
}

TEST(SunMath, PolarDaysAndPolesHaveNoCrossings)
{
    struct Case {
        QDateTime on;
        double latitude, longitude, noonAltitude;
        bool midnightSun;
    };
    // At 78.22 degrees the midsummer sun stays between about 11.7 and 35.2 degrees, so it crosses
    // no threshold. At a pole the noon altitude is simply the declination, about 23.4 either way.
    const Case cases[] = {
        {utc(2024, 6, 20, 22), 78.22, 15.65, 35.2, true},   // middle of 21 June at UTC+2
        {utc(2024, 12, 20, 23), 78.22, 15.65, -11.7, false}, // middle of 21 December at UTC+1
        {utc(2024, 6, 21, 12), 90, 0, 23.4, true},
        {utc(2024, 6, 21, 12), -90, 0, -23.4, false},
    };
    for (const Case& c : cases) {
        const SunMath::Times t = SunMath::times(c.on, c.latitude, c.longitude);
        for (const auto* field : {&t.dawn, &t.blueEnd, &t.sunrise, &t.goldenEnd, &t.golden, &t.sunset,
                                  &t.blueStart, &t.dusk})
            EXPECT_FALSE(field->has_value()) << c.latitude;
        EXPECT_NEAR(t.noonAltitude, c.noonAltitude, 0.1) << c.latitude;
        EXPECT_EQ(t.isMidnightSun(), c.midnightSun) << c.latitude;
        EXPECT_EQ(t.isPolarNight(), !c.midnightSun) << c.latitude;
    }
}

TEST(SunMath, MorningMayFallOnThePreviousUtcDay)
{
    const SunMath::Times sydney = SunMath::times(utc(2024, 6, 21, 2), -33.87, 151.21);
    // Sydney is ten hours ahead in June, so a sunrise at 07:01 on the 21st is 21:01 UTC on the
    // 20th. The events belong to the local day around the given instant.
    EXPECT_EQ(minute(sydney.sunrise), "20 21:01");
    EXPECT_EQ(minute(sydney.sunset), "21 06:55");
}

TEST(SunMath, PositionAndItsAzimuthRange)
{
    const SunMath::Position p = SunMath::position(utc(2024, 6, 21, 10), 52.52, 13.405);
    EXPECT_NEAR(p.altitude, 58.12, 0.01);
    EXPECT_NEAR(p.azimuth, 149.22, 0.01);
    for (int hour = 0; hour < 24 * 30; ++hour) {
        // 720 hourly positions take the azimuth around the full circle many times, so a missing
        // wrap at north would show; 360 itself must come out as 0.
        const SunMath::Position q = SunMath::position(utc(2024, 3, 1, 0).addSecs(hour * 3600), -45, -170);
        EXPECT_GE(q.azimuth, 0);
        EXPECT_LT(q.azimuth, 360);
    }
}

TEST(SunMath, MiddleOfTheDayIsTwelveHoursAfterItsStart)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime expected = QDateTime(QDate(2024, 6, 21), QTime(0, 0), berlin).addSecs(12 * 3600);
    EXPECT_EQ(SunMath::middle(QDateTime(QDate(2024, 6, 21), QTime(0, 5), berlin), berlin), expected);
    EXPECT_EQ(SunMath::middle(QDateTime(QDate(2024, 6, 21), QTime(23, 55), berlin), berlin), expected);
    EXPECT_EQ(SunMath::middle(expected, berlin).toUTC(), utc(2024, 6, 21, 10));
    // The day the clocks go forward has 23 hours; its middle is still 12 hours in.
    const QDateTime spring = QDateTime(QDate(2024, 3, 31), QTime(0, 0), berlin);
    // The day starts at 00:00 in winter time, so twelve hours in the wall clock reads 13:00. Half
    // of the 23 hours would be 11.5 and fail.
    EXPECT_EQ(SunMath::middle(spring.addSecs(20 * 3600), berlin), spring.addSecs(12 * 3600));
}
