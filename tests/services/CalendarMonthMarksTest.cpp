#include "services/calendar/CalendarEventItem.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct MarksFixture {
    DayCalendar calendar;
    DateInterval month;

    explicit MarksFixture(const char* zone, int year = 2024, int monthNumber = 3)
    {
        calendar.zone = QTimeZone(zone);
        month = calendar.monthOf(QDate(year, monthNumber, 15).startOfDay(calendar.zone));
    }
    QDateTime at(int m, int d, int h = 0, int min = 0) const
    {
        return QDateTime(QDate(month.start.toTimeZone(calendar.zone).date().year(), m, d), QTime(h, min), calendar.zone);
    }
    CalendarEventItem event(const QString& id, const QDateTime& start, const QDateTime& end, bool allDay = false,
                            QColor color = Qt::red) const
    {
        CalendarEventItem e;
        e.id = id;
        e.title = id;
        e.startDate = start;
        e.endDate = end;
        e.isAllDay = allDay;
        e.calendarColor = color;
        return e;
    }
    CalendarEventItem::MonthMarks marks(const QList<CalendarEventItem>& events, int lanes = 1) const
    {
        return CalendarEventItem::monthMarks(events, month, calendar, lanes);
    }
};

QStringList ids(const QList<CalendarEventItem>& list)
{
    QStringList out;
    for (const auto& e : list)
        out << e.id;
    return out;
}

QList<QDate> barDays(const CalendarEventItem::MonthMarks& m, const QString& id)
{
    QList<QDate> out;
    for (auto it = m.bars.cbegin(); it != m.bars.cend(); ++it)
        for (const auto& piece : it.value())
            if (piece.eventID == id)
                out << it.key();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(CalendarMonthMarks, DaysDotsAndBarsOfSingleAndSpanningEvents)
{
    const MarksFixture f("Europe/Berlin");
    const auto empty = f.marks({});
    EXPECT_TRUE(empty.dots.isEmpty() && empty.bars.isEmpty() && empty.events.isEmpty());
    EXPECT_TRUE(f.marks({f.event("out", f.at(4, 2, 9), f.at(4, 2, 10))}).events.isEmpty());

    // 22:00 to 02:00: two pieces, starting on the first and ending on the second.
    const auto night = f.marks({f.event("night", f.at(3, 5, 22), f.at(3, 6, 2))});
    ASSERT_EQ(barDays(night, "night"), (QList<QDate>{QDate(2024, 3, 5), QDate(2024, 3, 6)}));
    EXPECT_TRUE(night.bars[QDate(2024, 3, 5)][0].startsHere);
    EXPECT_FALSE(night.bars[QDate(2024, 3, 5)][0].endsHere);
    EXPECT_FALSE(night.bars[QDate(2024, 3, 6)][0].startsHere);
    EXPECT_TRUE(night.bars[QDate(2024, 3, 6)][0].endsHere);
    EXPECT_TRUE(night.dots.isEmpty());

    // Ending at midnight touches only the day before; one all-day day is a dot.
    const auto midnight = f.marks({f.event("m", f.at(3, 7, 10), f.at(3, 8)), f.event("d", f.at(3, 9), f.at(3, 10), true)});
    EXPECT_EQ(midnight.events.keys().size(), 2);
    EXPECT_TRUE(midnight.events.contains(QDate(2024, 3, 7)) && midnight.events.contains(QDate(2024, 3, 9)));
    EXPECT_EQ(midnight.dots[QDate(2024, 3, 9)].size(), 1);
    EXPECT_TRUE(midnight.bars.isEmpty());

    // Clipped to the month: no start before the 1st, no end after the 31st;
    // only the last day inside makes a dot.
    const auto clipped = f.marks({f.event("before", f.at(2, 28), f.at(3, 3), true),
                                  f.event("after", f.at(3, 30), f.at(4, 3), true),
                                  f.event("tail", f.at(2, 20), f.at(3, 2), true)},
                                 2);
    EXPECT_FALSE(clipped.bars[QDate(2024, 3, 1)][0].startsHere);
    EXPECT_EQ(barDays(clipped, "after"), (QList<QDate>{QDate(2024, 3, 30), QDate(2024, 3, 31)}));
    for (const auto& piece : clipped.bars[QDate(2024, 3, 31)])
        EXPECT_FALSE(piece.endsHere);
    EXPECT_TRUE(barDays(clipped, "tail").isEmpty());
    EXPECT_EQ(clipped.dots[QDate(2024, 3, 1)].size(), 1);

    // A zero-length event inside the month gets a dot and a listing.
    const auto zero = f.marks({f.event("z", f.at(3, 12, 9), f.at(3, 12, 9))});
    EXPECT_EQ(zero.dots[QDate(2024, 3, 12)].size(), 1);
    EXPECT_EQ(ids(zero.events[QDate(2024, 3, 12)]), QStringList{"z"});
}

TEST(CalendarMonthMarks, LanesAreFirstFitUpToTheMaximum)
{
    const MarksFixture f("Europe/Berlin");
    const QList<CalendarEventItem> events = {
        f.event("a", f.at(3, 4), f.at(3, 7), true),     // 4-6
        f.event("b", f.at(3, 5), f.at(3, 9), true),     // 5-8, overlaps a
        f.event("c", f.at(3, 7), f.at(3, 9), true),     // 7-8: a's lane is free from the 7th
        f.event("d", f.at(3, 8), f.at(3, 10), true),    // 8-9: starts on c's last day, so never c's lane
    };
    struct Case {
        int lanes;
        QStringList banded; // events with bars, by lane order of first fit
        int laneOfB;
    } cases[] = {{0, {}, -1}, {1, {"a", "c"}, -1}, {2, {"a", "b", "c"}, 1}};
    for (const Case& c : cases) {
        const auto m = f.marks(events, c.lanes);
        QStringList banded;
        for (const QString& id : QStringList{"a", "b", "c", "d"})
            if (!barDays(m, id).isEmpty())
                banded << id;
        EXPECT_EQ(banded, c.banded) << c.lanes;
        if (c.laneOfB >= 0) {
            EXPECT_EQ(m.bars[QDate(2024, 3, 6)].constLast().lane, c.laneOfB);
        }
        // Every day still lists every event touching it.
        EXPECT_EQ(ids(m.events[QDate(2024, 3, 8)]), (QStringList{"b", "c", "d"})) << c.lanes;
    }
    // With one lane the overlapping event shows dots on each of its days, even after the band ended.
    const auto one = f.marks(events, 1);
    for (int d = 5; d <= 8; ++d)
        EXPECT_FALSE(one.dots[QDate(2024, 3, d)].isEmpty()) << d;
}

TEST(CalendarMonthMarks, ThreeDotsADayAndSpanningEventsListedFirst)
{
    const MarksFixture f("Europe/Berlin");
    QList<CalendarEventItem> day;
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i)
        day << f.event(QString::number(i), f.at(3, 14, 9 + i), f.at(3, 14, 10 + i), false, colors[i]);
    day << f.event("allday", f.at(3, 14), f.at(3, 15), true, Qt::black);
    const auto m = f.marks(day);
    // The all-day event comes first in start order (midnight), so it takes the first dot.
    EXPECT_EQ(m.dots[QDate(2024, 3, 14)], (QList<QColor>{Qt::black, Qt::red, Qt::green}));
    EXPECT_EQ(ids(m.events[QDate(2024, 3, 14)]), (QStringList{"allday", "0", "1", "2", "3"}));

    // A timed meeting at 09:00 before an all-day event starting later (a
    // span from noon) still lists the spanning one first.
    const auto order = f.marks({f.event("meeting", f.at(3, 20, 9), f.at(3, 20, 10)),
                                f.event("trip", f.at(3, 20, 12), f.at(3, 22, 12))});
    EXPECT_EQ(ids(order.events[QDate(2024, 3, 20)]), (QStringList{"trip", "meeting"}));
}

TEST(CalendarMonthMarks, DaysFollowTheZoneAcrossClockChanges)
{
    {
        const MarksFixture f("Europe/Berlin"); // 31 March 2024 has 23 hours
        const auto m = f.marks({f.event("short", f.at(3, 31), f.at(4, 1), true),
                                f.event("over", f.at(3, 30, 12), f.at(3, 31, 23, 30))},
                               1);
        EXPECT_EQ(barDays(m, "over"), (QList<QDate>{QDate(2024, 3, 30), QDate(2024, 3, 31)}));
        EXPECT_EQ(m.events[QDate(2024, 3, 31)].size(), 2);
        EXPECT_FALSE(m.events.contains(QDate(2024, 4, 1)));
        EXPECT_EQ(f.month.end, QDateTime(QDate(2024, 4, 1), QTime(0, 0), QTimeZone("Europe/Berlin")));
    }
    {
        const MarksFixture f("America/New_York", 2024, 11); // 3 November 2024 has 25 hours
        const auto m = f.marks({f.event("long", f.at(11, 3), f.at(11, 4), true),
                                f.event("late", f.at(11, 3, 23, 30), f.at(11, 4, 0, 30))},
                               1);
        EXPECT_TRUE(barDays(m, "long").isEmpty());
        EXPECT_EQ(m.dots[QDate(2024, 11, 3)].size(), 1);
        EXPECT_EQ(barDays(m, "late"), (QList<QDate>{QDate(2024, 11, 3), QDate(2024, 11, 4)}));
    }
}
