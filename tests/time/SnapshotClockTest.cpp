/*
 * Checks how SnapshotClock turns a clock text into a pinned instant, and how a pin taken from the
 * environment affects the time it reports. The first test feeds texts straight to the parser. The
 * second goes through QVN_TIME and applyEnvironment(), and tells now(), which follows the pin,
 * from systemNow(), which keeps following the fake clock.
 */
#include "TimeTestSupport.h"
#include "time/SnapshotClock.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::local;

TEST(SnapshotClock, PinTextParsing)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    struct Case {
        const char* text;
        const char* current;
        bool recognised;
        const char* pinned; // local time, ISO instant, or null for "no such time"
    };
    // The rows fit one rule: parts between colons that are empty or no whole number are dropped,
    // and exactly two numbers must remain. So "12:x:30" passes as 12 and 30, while "9.5:41" keeps
    // only 41 and "9:41:00" keeps three. Range is judged afterwards, which is why "25:00" is
    // recognised but has no time. In each accepted row the text is earlier than the current time
    // of day, so the pin falls on the next day.
    const Case cases[] = {
        {"9:41", "2026-06-10 15:00:00", true, "2026-06-11 09:41:00"},
        {"9::41", "2026-06-10 15:00:00", true, "2026-06-11 09:41:00"},
        {":9:41:", "2026-06-10 15:00:00", true, "2026-06-11 09:41:00"},
        {"+9:41", "2026-06-10 15:00:00", true, "2026-06-11 09:41:00"},
        {"12:x:30", "2026-06-10 15:00:00", true, "2026-06-11 12:30:00"},
        {"0:00", "2026-12-31 23:59:59", true, "2027-01-01 00:00:00"},
        {" 9:41", "2026-06-10 15:00:00", false, nullptr},
        {"9:41 ", "2026-06-10 15:00:00", false, nullptr},
        {"9", "2026-06-10 15:00:00", false, nullptr},
        {"a:b", "2026-06-10 15:00:00", false, nullptr},
        {"9:41:00", "2026-06-10 15:00:00", false, nullptr},
        {"", "2026-06-10 15:00:00", false, nullptr},
        {"9.5:41", "2026-06-10 15:00:00", false, nullptr},
        {"99999999999999999999:41", "2026-06-10 15:00:00", false, nullptr},
        {"-1:30", "2026-06-10 15:00:00", true, nullptr},
        {"25:00", "2026-06-10 15:00:00", true, nullptr},
        {"24:00", "2026-06-10 15:00:00", true, nullptr},
        {"9:60", "2026-06-10 15:00:00", true, nullptr},
        // Tomorrow's 02:30 falls into the spring gap: the next existing time.
        {"2:30", "2026-03-28 12:00:00", true, "2026-03-29T01:00:00.000Z"},
        // Tomorrow's 02:30 occurs twice: the first one, still in summer time.
        {"2:30", "2026-10-24 12:00:00", true, "2026-10-25T00:30:00.000Z"},
    };
    for (const auto& c : cases) {
        const auto request = SnapshotClock::parsePin(QString::fromUtf8(c.text), local(c.current));
        EXPECT_EQ(request.recognised, c.recognised) << '"' << c.text << '"';
        if (!c.pinned) {
            EXPECT_FALSE(request.time.has_value()) << '"' << c.text << '"';
            continue;
        }
        // Has to be an ASSERT: it leaves the test before the next line dereferences an empty
        // optional.
        ASSERT_TRUE(request.time.has_value()) << '"' << c.text << '"';
        // QDateTime compares instants, so the rows written in UTC also show which side of a clock
        // change was chosen: 00:30 UTC is 02:30 in summer time, 01:30 UTC would be the second
        // 02:30.
        EXPECT_EQ(*request.time, local(c.pinned)) << '"' << c.text << "\" gave "
                                                   << request.time->toString(Qt::ISODate).toStdString();
    }
}

TEST(SnapshotClock, EnvironmentPinsTheClockAndGarbageLeavesItAlone)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    qv::test::FakeClock clock(local("2026-06-10 15:00:00"));

    qputenv("QVN_TIME", "nine:forty-one");
    SnapshotClock::applyEnvironment();
    EXPECT_FALSE(SnapshotClock::pinned().has_value());
    EXPECT_EQ(SnapshotClock::now(), clock.now());

    qputenv("QVN_TIME", "9:41");
    SnapshotClock::applyEnvironment();
    // The variable is gone before the checks, so the pin they see was stored by applyEnvironment()
    // and is not read from the environment again.
    qunsetenv("QVN_TIME");
    const QDateTime pinned = local("2026-06-11 09:41:00");
    EXPECT_EQ(SnapshotClock::now(), pinned);
    clock.advance(3600 * 5);
    EXPECT_EQ(SnapshotClock::now(), pinned) << "a pinned time does not move";
    EXPECT_EQ(SnapshotClock::systemNow(), clock.now());

    // A recognised text naming no time stores none, replacing an earlier pin.
    qputenv("QVN_TIME", "25:00");
    SnapshotClock::applyEnvironment();
    qunsetenv("QVN_TIME");
    EXPECT_FALSE(SnapshotClock::pinned().has_value());
}
