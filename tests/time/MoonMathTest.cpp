/*
 * Checks the Moon's phase, lit fraction, principal phases and rise and set times against published
 * instants, and against properties that must hold at any date. An instant found by next() is fed
 * back to illumination() and to next() itself, so the two check each other. Rise and set come from
 * times(), which takes an instant and searches the local day around it in the given zone; on days
 * when the clocks change they are compared with a scan of position().
 */
#include "time/MoonMath.h"

#include <gtest/gtest.h>

#include <QList>
#include <QTimeZone>

#include <algorithm>

using qv::MoonMath;
using Phase = MoonMath::Phase;

namespace {

QDateTime moonInstant(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

QTimeZone zone(const char* id) { return QTimeZone(QByteArray(id)); }

// Noon is well away from both midnights and from the clock changes at night, so it names its day
// without doubt.
QDateTime localNoon(const QDate& day, const QTimeZone& z) { return QDateTime(day, QTime(12, 0), z); }

// Minutes between two instants, signed.
double minutesBetween(const QDateTime& a, const QDateTime& b) { return a.msecsTo(b) / 60000.0; }

} // namespace

TEST(MoonMath, PhasesOfKnownMoons)
{
    // Published instants of January 2024's principal phases.
    const struct {
        QDateTime at;
        double phase;
        double fraction;
    } cases[] = {
        {moonInstant(2024, 1, 11, 11, 57), 0.0, 0.0},  // new
        {moonInstant(2024, 1, 18, 3, 53), 0.25, 0.5},  // first quarter
        {moonInstant(2024, 1, 25, 17, 54), 0.5, 1.0},  // full
        {moonInstant(2024, 2, 2, 23, 18), 0.75, 0.5},  // last quarter
    };
    for (const auto& c : cases) {
        const MoonMath::Illumination light = MoonMath::illumination(c.at);
        const double offset = light.phase - c.phase;
        // The phase is a circle, so the offset is taken to the nearest whole cycle: a new moon
        // computed as 0.998 is 0.998 - 1 = -0.002 away from 0, not almost a full cycle.
        EXPECT_NEAR(offset - std::round(offset), 0, 0.01) << qPrintable(c.at.toString(Qt::ISODate));
        EXPECT_NEAR(light.fraction, c.fraction, 0.02) << qPrintable(c.at.toString(Qt::ISODate));
    }
}

TEST(MoonMath, PhaseStaysInsideOneCycleAndFractionInsideTheDisc)
{
    const QDateTime start = moonInstant(1999, 12, 1, 0, 0);
    // 400 days cover more than 13 cycles, and steps of 7 hours, which do not divide a day, move
    // the samples through all hours.
    for (int hour = 0; hour < 24 * 400; hour += 7) {
        const MoonMath::Illumination light = MoonMath::illumination(start.addSecs(hour * 3600LL));
        ASSERT_GE(light.phase, 0);
        // A full cycle is 0 again, so 1 itself is out of range, while the fraction below may reach
        // 1 at full moon.
        ASSERT_LT(light.phase, 1);
        ASSERT_GE(light.fraction, 0);
        ASSERT_LE(light.fraction, 1);
        ASSERT_TRUE(std::isfinite(light.angle));
    }
}

TEST(MoonMath, NextPrincipalPhaseLandsOnPublishedEclipses)
{
    // Eclipses pin the instants; the low-precision series runs about an hour early in 2026-27.
    const struct {
        Phase phase;
        QDateTime after;
        QDateTime published;
    } cases[] = {
        {Phase::full, moonInstant(2026, 2, 20, 0, 0), moonInstant(2026, 3, 3, 11, 38)},
        {Phase::full, moonInstant(2026, 8, 20, 0, 0), moonInstant(2026, 8, 28, 4, 18)},
        {Phase::full, moonInstant(2027, 2, 10, 0, 0), moonInstant(2027, 2, 20, 23, 23)},
        {Phase::newMoon, moonInstant(2026, 8, 1, 0, 0), moonInstant(2026, 8, 12, 17, 37)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.published.toString(Qt::ISODate).toStdString());
        const QDateTime found = MoonMath::next(c.phase, c.after);
        EXPECT_LE(std::abs(minutesBetween(c.published, found)), 120);
        const double fraction = MoonMath::illumination(found).fraction;
        // Limits this tight suit eclipses, where Sun, Earth and Moon are almost in line. At
        // another full moon the Moon can stand 5 degrees off that line, which leaves (1 + cos 5°)
        // / 2 = 0.998 of the disc lit, below 0.999.
        if (c.phase == Phase::full) {
            EXPECT_GE(fraction, 0.999);
        } else {
            EXPECT_LE(fraction, 0.001);
        }
        // An instant on the target is not a crossing: the next one is a month on.
        const QDateTime following = MoonMath::next(c.phase, found);
        EXPECT_NEAR(found.secsTo(following) / 86400.0, 29.5, 1.0);
        // A few hours before gives the same moon.
        EXPECT_LE(std::abs(found.secsTo(MoonMath::next(c.phase, found.addSecs(-5 * 3600)))), 60);
    }
    const QDateTime march = MoonMath::next(Phase::full, moonInstant(2026, 2, 20, 0, 0));
    EXPECT_EQ(MoonMath::next(Phase::full, march).date(), QDate(2026, 4, 2));
}

TEST(MoonMath, NamesAtEveryBoundAndPhaseTitles)
{
    // Each value from 0.03 to 0.97 is the first of its range, so a bound belongs to the name that
    // begins there. Values outside the cycle are not wrapped: -0.2 would wrap to 0.8, a waning
    // crescent, and 1.3 to 0.3, a waxing gibbous, but both give "New moon".
    const struct {
        double at;
        const char* name;
    } bounds[] = {{0.0, "New moon"},        {0.03, "Waxing crescent"}, {0.22, "First quarter"},
                  {0.28, "Waxing gibbous"}, {0.47, "Full moon"},       {0.53, "Waning gibbous"},
                  {0.72, "Last quarter"},   {0.78, "Waning crescent"}, {0.97, "New moon"},
                  {-0.2, "New moon"},       {1.3, "New moon"}};
    for (const auto& b : bounds)
        EXPECT_EQ(MoonMath::name(b.at), QString::fromLatin1(b.name)) << b.at;

    EXPECT_EQ(MoonMath::phase(4), std::nullopt);
    EXPECT_EQ(MoonMath::phase(-1), std::nullopt);
    EXPECT_EQ(MoonMath::phase(2), Phase::full);
    const std::array<Phase, 4> order{Phase::newMoon, Phase::firstQuarter, Phase::full, Phase::lastQuarter};
    EXPECT_EQ(MoonMath::allPhases(), order);
    EXPECT_EQ(MoonMath::title(Phase::lastQuarter), QStringLiteral("Last quarter"));
}

TEST(MoonMath, RiseAndSetAgainstPublishedTimes)
{
    // Published by the upper limb; the centre 0.133° down lands within 10 minutes.
    const struct {
        const char* zone;
        double latitude, longitude;
        QDate day;
        // Null where the local day has no such event: the Moon rises some 50 minutes later from
        // day to day, so now and then a rise slips past midnight. The two are not a pair; in
        // Berlin the set at 06:48 comes before the rise at 18:01.
        std::optional<QTime> rise, set;
    } cases[] = {
        {"Europe/Berlin", 52.52, 13.405, {2026, 3, 3}, QTime(18, 1), QTime(6, 48)},
        {"America/New_York", 40.71, -74.01, {2026, 1, 10}, std::nullopt, QTime(11, 6)},
        {"Australia/Sydney", -33.87, 151.21, {2026, 8, 28}, QTime(17, 39), QTime(6, 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const QTimeZone z = zone(c.zone);
        const MoonMath::Times t = MoonMath::times(localNoon(c.day, z), c.latitude, c.longitude, z);
        EXPECT_FALSE(t.alwaysUp || t.alwaysDown);
        for (const auto& [found, published] : {std::pair{t.rise, c.rise}, std::pair{t.set, c.set}}) {
            ASSERT_EQ(found.has_value(), published.has_value());
            if (published) {
                EXPECT_LE(std::abs(minutesBetween(QDateTime(c.day, *published, z), *found)), 10);
            }
        }
    }
}

TEST(MoonMath, PolarDaysGiveFlagsOnlyWithoutEitherEvent)
{
    const QTimeZone z = zone("Arctic/Longyearbyen");
    const auto on = [&](int month, int day) { return MoonMath::times(localNoon(QDate(2026, month, day), z), 78.22, 15.65, z); };
    // The Moon is new on 9 December and stays below the horizon with the polar winter Sun; on 24
    // December it is full, opposite the Sun, and stays above.
    EXPECT_EQ(on(12, 9), (MoonMath::Times{std::nullopt, std::nullopt, false, true}));
    EXPECT_EQ(on(12, 24), (MoonMath::Times{std::nullopt, std::nullopt, true, false}));
    int flagged = 0, risen = 0;
    for (QDate d(2026, 12, 1); d <= QDate(2026, 12, 31); d = d.addDays(1)) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        const MoonMath::Times t = MoonMath::times(localNoon(d, z), 78.22, 15.65, z);
        EXPECT_FALSE(t.alwaysUp && t.alwaysDown);
        if (t.alwaysUp || t.alwaysDown) {
            EXPECT_FALSE(t.rise || t.set);
            ++flagged;
        } else {
            EXPECT_TRUE(t.rise || t.set);
            risen += t.rise ? 1 : 0;
        }
    }
    // Both kinds of day must have occurred, or one branch of the loop would have checked nothing.
    EXPECT_GT(flagged, 0);
    EXPECT_GT(risen, 0);
}

TEST(MoonMath, OneInstantSearchesTheLocalDayOfEachZone)
{
    // 22:30 UTC on 3 March is still 3 March in New York but already 4 March in Tokyo.
    const QDateTime instant = moonInstant(2026, 3, 3, 22, 30);
    // Both zones use the same instant and place, so only the choice of local day can make the
    // results differ.
    for (const char* id : {"America/New_York", "Asia/Tokyo"}) {
        SCOPED_TRACE(id);
        const QTimeZone z = zone(id);
        const QDate day = instant.toTimeZone(z).date();
        const MoonMath::Times t = MoonMath::times(instant, 40, 0, z);
        for (const auto& event : {t.rise, t.set}) {
            ASSERT_TRUE(event);
            EXPECT_EQ(event->toTimeZone(z).date(), day);
        }
    }
    EXPECT_NE(MoonMath::times(instant, 40, 0, zone("America/New_York")),
              MoonMath::times(instant, 40, 0, zone("Asia/Tokyo")));
}

TEST(MoonMath, DaysWhereTheClocksChangeKeepTheirOwnEventsOnly)
{
    // Berlin's 23-hour and 25-hour days, at longitudes that put the Moon's
    // crossings at every hour of the day: each crossing a minute-by-minute
    // scan finds inside the local day is reported, and nothing outside it.
    const QTimeZone z = zone("Europe/Berlin");
    for (const QDate day : {QDate(2026, 3, 29), QDate(2026, 10, 25)}) {
        const QDateTime start = day.startOfDay(z), end = day.addDays(1).startOfDay(z);
        // Ten degrees of longitude move a crossing by about 40 minutes, so 36 steps spread them
        // around the whole day.
        for (int longitude = -180; longitude < 180; longitude += 10) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(day.toString(Qt::ISODate)).arg(longitude).toStdString());
            const MoonMath::Times t = MoonMath::times(localNoon(day, z), 50, longitude, z);
            // A 25-hour day can hold two crossings of one kind: either may be reported.
            QList<QDateTime> rises, sets;
            const auto above = [&](const QDateTime& at) {
                // The altitude is in radians and the threshold is 0.133 degrees: 0.133 × π / 180 =
                // 0.00232. It has to agree with the one times() searches for, or the scanned
                // crossings would shift against the found ones.
                return MoonMath::position(at, 50, longitude).altitude - 0.0023212879051524586 > 0;
            };
            bool was = above(start);
            // Steps count elapsed seconds, so a skipped or repeated hour leaves no gap. A crossing
            // is noted at the first minute after it, up to a minute late.
            for (QDateTime at = start.addSecs(60); at < end; at = at.addSecs(60)) {
                const bool is = above(at);
                if (is != was)
                    (is ? rises : sets) << at;
                was = is;
            }
            for (const auto& [found, scanned] : {std::pair{t.rise, rises}, std::pair{t.set, sets}}) {
                if (found) {
                    EXPECT_GE(*found, start);
                    EXPECT_LT(*found, end);
                    EXPECT_TRUE(std::any_of(scanned.begin(), scanned.end(), [&](const QDateTime& at) {
                        return std::abs(minutesBetween(at, *found)) <= 5;
                    }));
                }
                // Crossings within minutes of the day's edges may fall either side.
                const bool inside = std::any_of(scanned.begin(), scanned.end(), [&](const QDateTime& at) {
                    return start.secsTo(at) >= 600 && at.secsTo(end) >= 600;
                });
                // A missing event fails only here; a reported one must always match the scan
                // above.
                if (inside) {
                    EXPECT_TRUE(found);
                }
            }
        }
    }
}
