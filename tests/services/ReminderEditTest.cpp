#include "services/reminders/ReminderEdit.h"

#include <gtest/gtest.h>

namespace qv::remindereditttest {

namespace {

QTimeZone zone(const char* id) { return QTimeZone(QByteArray(id)); }

DueComponents timed(int y, int m, int d, int h, std::optional<int> min, std::optional<int> s = std::nullopt,
                    std::optional<QString> tz = std::nullopt)
{
    return DueComponents{y, m, d, h, min, s, tz};
}

DueComponents allDay(int y, int m, int d, std::optional<QString> tz = std::nullopt)
{
    return DueComponents{y, m, d, std::nullopt, std::nullopt, std::nullopt, tz};
}

QDateTime at(const char* tz, int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone(tz));
}

} // namespace

TEST(ReminderEdit, TomorrowKeepsTheTimeOfDayAcrossClockChanges)
{
    struct Case {
        const char* name;
        const char* local;
        QDateTime now;
        std::optional<DueComponents> due;
        DueComponents expected;
    };
    const Case cases[] = {
        // The spring-forward night: 02:30 does not exist on 29 March in Berlin.
        {"gap Berlin", "Europe/Berlin", at("Europe/Berlin", 2026, 3, 28, 10, 0), timed(2026, 3, 28, 2, 30),
         timed(2026, 3, 29, 3, 30)},
        {"gap New York", "America/New_York", at("America/New_York", 2026, 3, 7, 10, 0), timed(2026, 3, 7, 2, 15),
         timed(2026, 3, 8, 3, 15)},
        // The start of today is the base, not the moment: 23:59 moves one day.
        {"late evening", "Europe/Berlin", at("Europe/Berlin", 2026, 5, 4, 23, 59), timed(2026, 5, 1, 9, 30),
         timed(2026, 5, 5, 9, 30)},
        {"seconds kept", "Europe/Berlin", at("Europe/Berlin", 2026, 5, 4, 8, 0), timed(2026, 5, 1, 9, 30, 15),
         timed(2026, 5, 5, 9, 30, 15)},
        {"all day stays all day", "Europe/Berlin", at("Europe/Berlin", 2026, 5, 4, 8, 0), allDay(2026, 5, 1, "Asia/Tokyo"),
         allDay(2026, 5, 5, "Asia/Tokyo")},
        {"no due date", "Europe/Berlin", at("Europe/Berlin", 2026, 5, 4, 8, 0), std::nullopt, allDay(2026, 5, 5)},
        // Its own zone decides the day: 06:00 in Tokyo is still the 4th in Berlin.
        {"own zone", "Europe/Berlin", at("Asia/Tokyo", 2026, 5, 5, 6, 0), timed(2026, 5, 1, 9, 0, std::nullopt, "Asia/Tokyo"),
         timed(2026, 5, 6, 9, 0, std::nullopt, "Asia/Tokyo")},
        // The fall-back night: 02:30 occurs twice, the first is taken and read the same.
        {"repeated time", "Europe/Berlin", at("Europe/Berlin", 2026, 10, 24, 12, 0), timed(2026, 10, 1, 2, 30),
         timed(2026, 10, 25, 2, 30)},
        // A day without a midnight (clocks went from 00:00 to 01:00) is still that day.
        {"no midnight", "America/Sao_Paulo", at("America/Sao_Paulo", 2018, 11, 3, 12, 0), allDay(2018, 11, 1),
         allDay(2018, 11, 4)},
    };
    for (const Case& c : cases) {
        const auto result = ReminderEdit::tomorrow(c.due, c.now, zone(c.local));
        ASSERT_TRUE(result.ok()) << c.name;
        EXPECT_EQ(result.value(), c.expected) << c.name;
    }
}

TEST(ReminderEdit, TomorrowFailsWhenTheTimeWouldLeaveTheDay)
{
    // Clocks skip from 00:00 to 01:00 in Sao Paulo on 4 Nov 2018: fine for
    // 00:30 (it moves to 01:30); a time that is no time of day fails.
    const QDateTime now = at("America/Sao_Paulo", 2018, 11, 3, 12, 0);
    const auto moved = ReminderEdit::tomorrow(timed(2018, 11, 1, 0, 30), now, zone("America/Sao_Paulo"));
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved.value(), timed(2018, 11, 4, 1, 30));
    const auto bad = ReminderEdit::tomorrow(timed(2018, 11, 1, 25, 0), now, zone("America/Sao_Paulo"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.failure(), ReminderFailure::unavailable);
}

TEST(ReminderEdit, DatesAndTomorrowQuestions)
{
    const QTimeZone berlin = zone("Europe/Berlin");
    // An all-day date is midnight in the zone handed in, not its own.
    EXPECT_EQ(ReminderEdit::date(allDay(2026, 5, 4, "Asia/Tokyo"), berlin), at("Europe/Berlin", 2026, 5, 4, 0, 0));
    EXPECT_EQ(ReminderEdit::date(timed(2026, 5, 4, 9, 0, std::nullopt, "Asia/Tokyo"), berlin), at("Asia/Tokyo", 2026, 5, 4, 9, 0));
    // A floating time, or one of an unknown zone, is local.
    EXPECT_EQ(ReminderEdit::date(timed(2026, 5, 4, 9, 0, std::nullopt, "Nowhere/Atlantis"), berlin),
              at("Europe/Berlin", 2026, 5, 4, 9, 0));
    // A time that occurs twice is the first; one in a gap the first after it.
    EXPECT_EQ(ReminderEdit::date(timed(2026, 10, 25, 2, 30), berlin), QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc()));
    EXPECT_EQ(ReminderEdit::date(timed(2026, 3, 29, 2, 30), berlin), QDateTime(QDate(2026, 3, 29), QTime(1, 30), QTimeZone::utc()));
    EXPECT_FALSE(ReminderEdit::date(std::nullopt, berlin));
    EXPECT_FALSE(ReminderEdit::date(allDay(2026, 13, 40), berlin));
    EXPECT_TRUE(ReminderEdit::date(allDay(1600, 1, 1), berlin));
    EXPECT_TRUE(ReminderEdit::date(timed(9999, 12, 31, 23, 59), berlin));

    const QDateTime now = at("Europe/Berlin", 2026, 5, 4, 23, 30);
    EXPECT_TRUE(ReminderEdit::isTomorrow(timed(2026, 5, 5, 0, 5), now, berlin));
    EXPECT_TRUE(ReminderEdit::isTomorrow(allDay(2026, 5, 5), now, berlin));
    EXPECT_FALSE(ReminderEdit::isTomorrow(allDay(2026, 5, 4), now, berlin));
    EXPECT_FALSE(ReminderEdit::isTomorrow(allDay(2026, 5, 6), now, berlin));
    EXPECT_FALSE(ReminderEdit::isTomorrow(std::nullopt, now, berlin));

    // Only the modification time differs: not the same fields.
    ReminderFields a{allDay(2026, 5, 4), false, std::nullopt, now};
    ReminderFields b = a;
    b.modified = now.addSecs(1);
    EXPECT_NE(a, b);
}

} // namespace qv::remindereditttest
