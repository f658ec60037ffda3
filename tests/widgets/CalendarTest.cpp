/*
 * Checks the calendar tile in two layers: first the pure functions for month grids, agenda rows,
 * time texts and bands, on fixed dates, then the view and settings page over a calendar service.
 * Most view tests use CalTile, which joins a scripted source, a service and a view, and lets the
 * test decide when each request is answered. A request is recorded in the source's list, answered
 * by its index, and seen in the tile after events are processed. One test reads a real calendar
 * folder instead, and the last two drive the minute clock and a month change. Dates are built in
 * the system time zone, so tests that depend on a zone set it before building them.
 */
#include "widgets/calendar/CalendarSettingsView.h"
#include "widgets/calendar/CalendarWidget.h"
#include "widgets/calendar/CalendarWidgetView.h"
#include "parts/ViewTransition.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "services/calendar/CalendarService.h"
#include "services/calendar/FolderCalendarSource.h"
#include "support/CalendarFixture.h"
#include "support/ScopedZone.h"
#include "support/MotionFilm.h"
#include "support/TestEnv.h"
#include "support/ScriptedCalendarSource.h"
#include "time/Cadence.h"
#include "time/SnapshotClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using CalW = CalendarWidget;

// The calendar used for splitting times into days, with weeks starting on Monday unless asked
// otherwise.
DayCalendar calZone(bool mondayFirst = true)
{
    DayCalendar c = CalW::calendarFor(mondayFirst);
    return c;
}

// Reads the system time zone at the moment of the call, so a ScopedZone has to exist before the
// first date is built.
QDateTime calAt(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::systemTimeZone());
}

// The id doubles as the title, so a test can recognize an event by either. The end is exclusive:
// an all-day event from the 9th to the 10th at midnight covers the 9th alone.
CalendarEventItem calEvent(const QString& id, const QDateTime& start, const QDateTime& end, bool allDay = false)
{
    CalendarEventItem e;
    e.id = id;
    e.title = id;
    e.startDate = start;
    e.endDate = end;
    e.isAllDay = allDay;
    e.calendarColor = Qt::red;
    return e;
}

// Counts whole rows, so the grid must fill its last week with empty cells. March 2026 with Monday
// first has 6 empty cells and 31 days: 37 cells would count as 5 rows, while the padded 42 make 6.
int rowsOf(const QList<std::optional<QDate>>& days) { return int(days.size() / 7); }

// A tile over a service whose store answers when the test says.
struct CalTile {
    // Handed to the service in the constructor and not deleted here. The pointer is kept to read
    // the requests and to answer them.
    test::ScriptedCalendarSource* source = new test::ScriptedCalendarSource;
    // Read by the access callback at each call, so a test sets it before show() to choose the
    // state the tile starts in.
    int status = CalendarAccess::fullAccess;
    int asks = 0;
    int settingsOpened = 0;
    // Declared before the view, so the view is destroyed first; its environment holds a plain
    // pointer to this service.
    std::unique_ptr<CalendarService> service;
    std::unique_ptr<CalendarWidgetView> view;

    // The callbacks capture this object's address, so a CalTile has to stay where it was created
    // and must not be moved.
    CalTile()
    {
        source->list = {{{"work", "Work", Qt::blue, "Office"}, false}};
        CalendarAccess access;
        access.status = [this] { return status; };
        // Only counts the request and drops the callback, so the question stays unanswered, as if
        // the user had not decided yet.
        access.ask = [this](std::function<void(bool)>) { ++asks; };
        access.openSettings = [this] { ++settingsOpened; };
        service = std::make_unique<CalendarService>(source, access);
    }
    // A tile is either live or a picture here, never both. The time is pinned to 10 March 2026,
    // 08:00 local, so "today" does not depend on the day the test runs.
    ViewEnvironment env(WidgetSize size, bool live, std::initializer_list<std::pair<const char*, QString>> settings = {})
    {
        ViewEnvironment e;
        e.isLiveSurface = live;
        e.snapshotMode = !live;
        e.widgetInstance = test::tileInstance(QStringLiteral("calendar"), size, settings);
        e.services.calendar = service.get();
        e.pinnedTime = calAt(2026, 3, 10, 8, 0).toUTC();
        return e;
    }
    CalendarWidgetView& show(WidgetSize size, bool live, std::initializer_list<std::pair<const char*, QString>> settings = {})
    {
        view = std::make_unique<CalendarWidgetView>(size, env(size, live, settings));
        // The nominal size less 20 in each direction is the area the view gets to lay out.
        view->resize(nominalPoints(size).toSize() - QSize(20, 20));
        view->show();
        // Lets queued work run, so requests and layout have settled before the test looks at them.
        QCoreApplication::processEvents();
        return *view;
    }
    // Needs an earlier show() or a view set by hand, since the pointer is null until then.
    QString text(const QString& id) const { return view->bodyLayout().textLines(id).join(u' '); }
};

} // namespace

TEST(CalendarWidget, MonthDaysWeekdaysAndWeekNumbers)
{
    // The two months are the extremes of the grid. February 2027 starts on a Monday and has 28
    // days, so it fills exactly 4 rows, or 5 when Sunday comes first. March 2026 starts on a
    // Sunday and needs 6 rows with Monday first, but only 5 with Sunday first.
    struct Case {
        QDate month;
        bool mondayFirst;
        int rows;
        int leading;
    } cases[] = {
        {QDate(2027, 2, 1), true, 4, 0}, {QDate(2027, 2, 1), false, 5, 1},
        {QDate(2026, 3, 1), true, 6, 6}, {QDate(2026, 3, 1), false, 5, 0},
    };
    for (const Case& c : cases) {
        const auto days = CalW::monthDays(c.month, c.mondayFirst ? Qt::Monday : Qt::Sunday);
        EXPECT_EQ(rowsOf(days), c.rows) << qPrintable(c.month.toString()) << c.mondayFirst;
        int leading = 0;
        // The empty cells before the first day hold no date. The loop ends at the 1st, which every
        // month has.
        while (!days[leading])
            ++leading;
        EXPECT_EQ(leading, c.leading);
        // Every cell of a column is the weekday its heading names.
        for (qsizetype i = 0; i < days.size(); ++i)
            if (days[i]) {
                // Qt numbers the days from Monday 1 to Sunday 7. Subtracting the first weekday and
                // adding 7 keeps the value from going negative before the remainder is taken: with
                // Sunday first, Sunday gives 0 and Monday (1 - 7 + 7) % 7 = 1.
                EXPECT_EQ((days[i]->dayOfWeek() - (c.mondayFirst ? 1 : 7) + 7) % 7, i % 7);
            }
    }
    const QStringList monday = CalW::weekdaySymbols(Qt::Monday), sunday = CalW::weekdaySymbols(Qt::Sunday);
    ASSERT_EQ(monday.size(), 7);
    // The two lists are compared with each other, not with fixed names: they hold the same seven
    // names, shifted by one place.
    EXPECT_EQ(monday.mid(0, 6), sunday.mid(1, 6));
    EXPECT_EQ(monday.last(), sunday.first());
    // Sunday 8 March 2026 ends ISO week 10, and starts week 11 when weeks start on Sunday.
    EXPECT_EQ(CalW::weekOfYear(QDate(2026, 3, 8), Qt::Monday), 10);
    EXPECT_EQ(CalW::weekOfYear(QDate(2026, 3, 8), Qt::Sunday), 11);
}

TEST(CalendarWidget, SettingsAndSeedsReadStrictly)
{
    const auto instance = [](std::initializer_list<std::pair<const char*, QString>> s) {
        return test::tileInstance(QStringLiteral("calendar"), WidgetSize::large, s);
    };
    // Values are matched exactly, including case, so "Agenda" is not taken for "agenda".
    const WidgetInstance agenda = instance({{"view", "agenda"}}), capital = instance({{"view", "Agenda"}});
    EXPECT_TRUE(CalW::isAgenda(WidgetSize::large, &agenda));
    EXPECT_FALSE(CalW::isAgenda(WidgetSize::large, &capital));
    // Without a stored tile the size decides: tall is an agenda, large is a month.
    EXPECT_TRUE(CalW::isAgenda(WidgetSize::tall, nullptr));
    EXPECT_FALSE(CalW::isAgenda(WidgetSize::large, nullptr));
    // A missing setting means Monday, but a value that is present and is not exactly "mon" means
    // Sunday.
    const WidgetInstance mon = instance({{"weekStart", "mon"}}), upper = instance({{"weekStart", "MON"}}), none = instance({});
    EXPECT_TRUE(CalW::mondayFirst(&mon));
    EXPECT_FALSE(CalW::mondayFirst(&upper));
    EXPECT_TRUE(CalW::mondayFirst(&none));
    EXPECT_TRUE(CalW::mondayFirst(nullptr));
    const WidgetInstance empty = instance({{"calendar", ""}});
    EXPECT_FALSE(CalW::calendarID(&empty));

    const QDate today(2026, 1, 20);
    // An exponent, a doubled sign, a leading space and a hexadecimal prefix are refused, and so is
    // a number of twenty digits, which does not fit 64 bits. A refused number leads to no date at
    // all, not to a move by 0.
    for (const char* text : {"1e3", "+-1", "99999999999999999999", "", " 1", "0x1"})
        EXPECT_FALSE(CalW::movedMonths(today, WidgetOption::wholeNumberFrom(QString::fromLatin1(text)))) << text;
    // One past the limit: 100000 days in either direction is the farthest step, and the check on
    // -100000 below shows that the limit itself is allowed.
    EXPECT_FALSE(CalW::movedDays(today, 100001));
    EXPECT_FALSE(CalW::movedDays(today, qint64(1e12)));
    // Months have a smaller limit of their own, and this is the first value beyond it.
    EXPECT_FALSE(CalW::movedMonths(today, 10001));
    EXPECT_EQ(CalW::movedDays(today, -100000), today.addDays(-100000));
    // A move by months lands on the first day of the month, so the 20th of the starting date plays
    // no part.
    EXPECT_EQ(CalW::movedMonths(today, 13), QDate(2027, 2, 1)); // 13 months on from January: next February
    EXPECT_EQ(CalW::movedMonths(today, WidgetOption::wholeNumberFrom(QStringLiteral("+2"))), QDate(2026, 3, 1));
}

TEST(CalendarWidget, AgendaRowsFitTheHeight)
{
    test::ScopedZone zone("Europe/Berlin");
    const DayCalendar cal = calZone();
    const QDateTime now = calAt(2026, 3, 10, 8);
    QList<CalendarEventItem> today;
    // Five one-hour events from 09:00 on, all of them still ahead of the time used as now.
    for (int i = 0; i < 5; ++i)
        today << calEvent(QString::number(i), calAt(2026, 3, 10, 9 + i), calAt(2026, 3, 10, 10 + i));
    // 16 for the day and four events of 31 make 140; a fifth would make 171.
    const auto rows = CalW::agendaRows(today, now, 150, 16, 31, cal);
    // The day's heading counts as a row, so these are one heading and four events.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0].isDay);
    EXPECT_EQ(rows[0].title, CalW::dayTitle(QDate(2026, 3, 10), now, cal));
    // A height of 10 does not even hold the 16 of the heading. The heading and one event are still
    // listed, so the agenda cannot come out blank while something is coming.
    EXPECT_EQ(CalW::agendaRows(today, now, 10, 16, 31, cal).size(), 2); // the first always shows

    // Events around the present moment: one that ended a second ago, one of no length right now,
    // one that began yesterday and one for tomorrow.
    const QList<CalendarEventItem> edges = {
        calEvent("ended", now.addSecs(-3600), now.addSecs(-1)),
        calEvent("zero", now, now),
        calEvent("running", calAt(2026, 3, 9, 10), calAt(2026, 3, 11, 10)),
        calEvent("tomorrow", calAt(2026, 3, 11, 9), calAt(2026, 3, 11, 10)),
    };
    // The rows are flattened into one list of texts, headings marked with "#", so their order can
    // be compared in one step. The ended event is dropped, and "running" comes before "zero"
    // although it was given later, because it started the day before.
    QStringList listed;
    for (const auto& r : CalW::agendaRows(edges, now, 1000, 16, 31, cal))
        listed << (r.isDay ? QStringLiteral("#") + r.title : r.event.id);
    const QString todayTitle = CalW::dayTitle(QDate(2026, 3, 10), now, cal);
    const QString tomorrowTitle = CalW::dayTitle(QDate(2026, 3, 11), now, cal);
    // A running event belongs to today, and equal starts keep their order.
    EXPECT_EQ(listed, (QStringList{"#" + todayTitle, "running", "zero", "#" + tomorrowTitle, "tomorrow"}));
    EXPECT_EQ(todayTitle, "Today");
    EXPECT_EQ(tomorrowTitle, "Tomorrow");
    // From the day after tomorrow on, the heading is the date itself.
    EXPECT_EQ(CalW::dayTitle(QDate(2026, 3, 13), now, cal), CalW::agendaDayText(QDate(2026, 3, 13)));
}

TEST(CalendarWidget, WhenTextsOfEveryKindOfEvent)
{
    test::ScopedZone zone("Europe/Berlin");
    const DayCalendar cal = calZone();
    // The expected texts are built with the tile's own formatting functions. The test checks which
    // parts are joined and in what order, not how a clock time is written.
    const auto t = [](int d, int h) { return CalW::timeText(calAt(2026, 3, d, h)); };
    // Noon lies well inside the day, so the text cannot slip to a neighbouring date.
    const auto day = [&cal](int d) { return CalW::shortDayText(calAt(2026, 3, d, 12), cal); };
    const QString dash = QStringLiteral(" \u2013 ");
    // One event in the wording of its three places. The last day is taken from the exclusive end:
    // the 9th to the 12th at midnight reads 9 to 11, and 22:00 to midnight still counts as a
    // single day. From 23:00 to 01:00 touches two days, so the agenda and column name the days and
    // the card adds the times. An end before the start is shown as it stands.
    struct Case {
        const char* name;
        CalendarEventItem event;
        QString agenda, card, column;
    } cases[] = {
        {"all day to midnight", calEvent("a", calAt(2026, 3, 9), calAt(2026, 3, 10), true), "All Day", "All Day", "All Day"},
        {"three days", calEvent("b", calAt(2026, 3, 9), calAt(2026, 3, 12), true), day(9) + dash + day(11),
         day(9) + dash + day(11), day(9) + dash + day(11)},
        {"22:00 to midnight", calEvent("c", calAt(2026, 3, 9, 22), calAt(2026, 3, 10)), t(9, 22) + dash + t(10, 0),
         t(9, 22) + dash + t(10, 0), t(9, 22)},
        {"23:00 to 01:00", calEvent("d", calAt(2026, 3, 9, 23), calAt(2026, 3, 10, 1)), day(9) + dash + day(10),
         day(9) + ", " + t(9, 23) + dash + day(10) + ", " + t(10, 1), day(9) + dash + day(10)},
        {"zero length", calEvent("e", calAt(2026, 3, 9, 9), calAt(2026, 3, 9, 9)), t(9, 9) + dash + t(9, 9),
         t(9, 9) + dash + t(9, 9), t(9, 9)},
        {"end before start", calEvent("f", calAt(2026, 3, 9, 9), calAt(2026, 3, 9, 8)), t(9, 9) + dash + t(9, 8),
         t(9, 9) + dash + t(9, 8), t(9, 9)},
    };
    for (const Case& c : cases) {
        // The flag asks for the narrow form, which is checked separately after the loop.
        EXPECT_EQ(CalW::agendaWhen(c.event, false, cal), c.agenda) << c.name;
        EXPECT_EQ(CalW::cardWhen(c.event, cal), c.card) << c.name;
        EXPECT_EQ(CalW::columnWhen(c.event, std::nullopt, cal), c.column) << c.name;
    }
    // The rows are picked by index here and below, so adding or moving a case means adjusting
    // these numbers.
    EXPECT_EQ(CalW::agendaWhen(cases[2].event, true, cal), t(9, 22)); // narrow: the start alone
    // A day before a single-day event, never before a multi-day one.
    EXPECT_EQ(CalW::columnWhen(cases[4].event, QStringLiteral("Tomorrow"), cal), "Tomorrow \u00b7 " + t(9, 9));
    EXPECT_EQ(CalW::columnWhen(cases[1].event, QStringLiteral("Tomorrow"), cal), day(9) + dash + day(11));

    const QDateTime now = calAt(2026, 3, 10, 8);
    // An event already running has no day text, since its start lies in the past. The others are
    // named by how far off they are: "Tomorrow", then the date.
    EXPECT_FALSE(CalW::stripDay(calEvent("r", calAt(2026, 3, 9, 8), calAt(2026, 3, 11, 8)), now, cal));
    EXPECT_EQ(CalW::stripDay(calEvent("t", calAt(2026, 3, 11, 9), calAt(2026, 3, 11, 10)), now, cal), QStringLiteral("Tomorrow"));
    EXPECT_EQ(CalW::stripDay(calEvent("l", calAt(2026, 3, 13, 9), calAt(2026, 3, 13, 10)), now, cal),
              CalW::stripDayText(QDate(2026, 3, 13)));
    EXPECT_EQ(CalW::stripRows(29), 1);
    EXPECT_EQ(CalW::stripRows(62), 2);
}

TEST(CalendarWidget, BandSegmentsAreCutAtWeekRowsAndMonthEdges)
{
    test::ScopedZone zone("Europe/Berlin");
    // Runs the whole path from events to bands: the month's grid is cut into weeks, the events
    // become marks, and the bars among them are split by row. Each piece is written as
    // "id:first-last" with the day numbers.
    const auto segments = [](const QList<CalendarEventItem>& events, bool mondayFirst, const QDate& month) {
        const DayCalendar cal = calZone(mondayFirst);
        const auto weeks = CalW::weeksOf(CalW::monthDays(month, cal.firstWeekday));
        const auto marks = CalendarEventItem::monthMarks(events, cal.monthOf(cal.startOfDay(month)), cal, 1);
        QStringList out;
        for (const auto& s : CalW::bandSegments(weeks, marks.bars, cal))
            out << s.eventID + ":" + s.first.toString("d") + "-" + s.last.toString("d");
        return out;
    };
    const QDate march(2026, 3, 1);
    // Friday 13th to Tuesday 17th, ending at the start of Wednesday.
    const auto friToTue = calEvent("x", calAt(2026, 3, 13), calAt(2026, 3, 18), true);
    // With Monday first, a row ends on Sunday the 15th, so the band breaks between 15 and 16. With
    // Sunday first, the row ends on Saturday the 14th and the break moves one day earlier.
    EXPECT_EQ(segments({friToTue}, true, march), (QStringList{"x:13-15", "x:16-17"}));
    EXPECT_EQ(segments({friToTue}, false, march), (QStringList{"x:13-14", "x:15-17"}));
    // Begun last month: from the 1st (a Sunday, the end of the first Monday row).
    EXPECT_EQ(segments({calEvent("p", calAt(2026, 2, 27), calAt(2026, 3, 4), true)}, true, march),
              (QStringList{"p:1-1", "p:2-3"}));
    // Back to back: on the first's last day the second is dots; a day later both are bands.
    EXPECT_EQ(segments({calEvent("a", calAt(2026, 3, 2), calAt(2026, 3, 4), true),
                        calEvent("b", calAt(2026, 3, 3), calAt(2026, 3, 5), true)},
                       true, march),
              QStringList{"a:2-3"});
    // Here "b" starts on the 4th, while "a" covers the 2nd and 3rd because its end is exclusive.
    // They share no day, so both stay bands.
    EXPECT_EQ(segments({calEvent("a", calAt(2026, 3, 2), calAt(2026, 3, 4), true),
                        calEvent("b", calAt(2026, 3, 4), calAt(2026, 3, 6), true)},
                       true, march),
              (QStringList{"a:2-3", "b:4-5"}));
    // A segment's id names its row, the event and its first day's start.
    const DayCalendar cal = calZone();
    const auto marks = CalendarEventItem::monthMarks({friToTue}, cal.monthOf(cal.startOfDay(march)), cal, 1);
    const auto list = CalW::bandSegments(CalW::weeksOf(CalW::monthDays(march, Qt::Monday)), marks.bars, cal);
    ASSERT_EQ(list.size(), 2);
    // Rows count from 0: the first holds only the 1st, the second the 2nd to 8th, so the 13th is
    // in row 2. The start is written as seconds with one decimal place, which avoids exponent
    // form.
    EXPECT_EQ(list[0].id, QStringLiteral("2-x-") + QString::number(double(calAt(2026, 3, 13).toSecsSinceEpoch()), 'f', 1));
    EXPECT_TRUE(list[0].id.endsWith(".0"));

    // Card placement: the middle row and below put the card on top.
    EXPECT_TRUE(CalW::cardAtBottom(1, 5));
    // The four checks agree with row < rows / 2 in whole numbers. Of 5 rows, row 1 puts the card
    // at the bottom and row 2 at the top; of 6, the change comes between rows 2 and 3.
    EXPECT_FALSE(CalW::cardAtBottom(2, 5));
    EXPECT_TRUE(CalW::cardAtBottom(2, 6));
    EXPECT_FALSE(CalW::cardAtBottom(3, 6));
}

TEST(CalendarWidget, SamplesFallAroundToday)
{
    test::ScopedZone zone("Europe/Berlin");
    const DayCalendar cal = calZone();
    const QDateTime wednesday = calAt(2026, 3, 11, 8);
    // Counts the samples by weekday number, with Monday as 1, so 3 is the Wednesday used as today.
    QMap<int, int> perDay;
    for (const auto& e : CalW::sampleColumn(wednesday, Qt::blue, cal)) {
        // Converted to the calendar's zone first, because a date read in another zone could be a
        // day off.
        ++perDay[e.startDate.toTimeZone(cal.zone).date().dayOfWeek()];
        // The samples last until the end of their day, so none of them has ended while the day is
        // still going on.
        EXPECT_EQ(e.endDate.toTimeZone(cal.zone).time(), QTime(23, 59, 59));
    }
    // Seven samples over four days, thinning out from three on the day itself to one on Friday and
    // one on Saturday.
    EXPECT_EQ(perDay, (QMap<int, int>{{3, 3}, {4, 2}, {5, 1}, {6, 1}}));
    const auto month = CalW::sampleMonth(wednesday, Qt::blue, cal);
    ASSERT_EQ(month.size(), 5);
    EXPECT_EQ(month[0].id, "m-trip");
    // The trip starts two days after the given Wednesday, so the samples move along with the date
    // they are made for.
    EXPECT_EQ(month[0].startDate, calAt(2026, 3, 13));
    EXPECT_EQ(month[0].endDate, calAt(2026, 3, 17));
    EXPECT_EQ(CalW::sampleAgenda(wednesday, Qt::blue, cal).size(), 6);
}

// Each block builds its own tile, so the list of requests starts empty every time.
TEST(CalendarWidgetView, RequestsOnlyWhenLiveAndOnlyWhatTheSizeShows)
{
    {
        CalTile tile;
        tile.show(WidgetSize::large, false); // a picture
        // A picture must not cause a reading: neither the source is asked nor does the service
        // keep anything.
        EXPECT_TRUE(tile.source->asked.isEmpty());
        EXPECT_TRUE(tile.service->readings().isEmpty());
    }
    {
        CalTile tile;
        tile.show(WidgetSize::wide, true);
        ASSERT_EQ(tile.source->asked.size(), 1); // the upcoming filter only: no grid
        EXPECT_FALSE(tile.service->bookkeeping(CalendarService::Filter{})->lastFetch.has_value());
    }
    {
        CalTile tile;
        CalendarWidgetView& view = tile.show(WidgetSize::large, true, {{"calendar", "work"}});
        // A large tile asks twice, for the upcoming events and for the month in its grid.
        ASSERT_EQ(tile.source->asked.size(), 2);
        // The calendar chosen in the settings travels with the query, so the source can limit
        // itself to it.
        EXPECT_EQ(tile.source->asked[0].query.calendarIDs, QStringList{"work"});
        ASSERT_TRUE(view.monthFilter());
        EXPECT_EQ(view.monthFilter()->month->start, calAt(2026, 3, 1));
        // A browsed month is asked for; returning drops the browsing.
        view.moveMonth(1);
        EXPECT_EQ(view.browsedMonth(), QDate(2026, 4, 1));
        // The new month adds exactly one request; the upcoming events are not asked for again.
        EXPECT_EQ(tile.source->asked.size(), 3);
        view.moveMonth(-1);
        // Back at the current month nothing is stored as browsed, so the tile can follow the date
        // again.
        EXPECT_FALSE(view.browsedMonth());
        for (int i = 0; i < 13; ++i)
            view.moveMonth(1);
        // Thirteen steps from March 2026 cross the end of the year and end in April 2027.
        EXPECT_EQ(view.browsedMonth(), QDate(2027, 4, 1));
    }
}

TEST(CalendarWidgetView, AccessChipsNotesAndSamples)
{
    CalTile tile;
    // Set before show(), because the view reads the access state when it is built and laid out.
    tile.status = CalendarAccess::notDetermined;
    CalendarWidgetView& view = tile.show(WidgetSize::tall, true);
    EXPECT_TRUE(tile.service->needsConsent());
    EXPECT_TRUE(view.needsAccessChip());
    EXPECT_EQ(tile.text(QStringLiteral("accessChip")), "Show my events");
    EXPECT_EQ(tile.text(QStringLiteral("example")), "Example");
    EXPECT_TRUE(view.agendaSource().isSample);
    // With the question still open, the chip asks for access. The script gives no answer, so only
    // the count changes.
    view.pressChip();
    EXPECT_EQ(tile.asks, 1);

    CalTile denied;
    denied.status = CalendarAccess::denied;
    CalendarWidgetView& refused = denied.show(WidgetSize::tall, true);
    EXPECT_TRUE(refused.deniedLive());
    EXPECT_EQ(denied.text(QStringLiteral("accessChip")), "Open Settings");
    EXPECT_EQ(denied.text(QStringLiteral("empty")), "Calendar access needed");
    // Once access is refused, the same chip leads to the settings instead of asking again, so the
    // count of questions stays at 0.
    refused.pressChip();
    EXPECT_EQ(denied.settingsOpened, 1);
    EXPECT_EQ(denied.asks, 0);

    // Beside the month, one chip: the header's; the column keeps the dimmed samples and their label.
    CalTile beside;
    beside.status = CalendarAccess::notDetermined;
    CalendarWidgetView& wideTall = beside.show(WidgetSize::wideTall, true);
    EXPECT_EQ(beside.text(QStringLiteral("accessChip")), "Show my events");
    // The column's own chip has no text, so the user does not meet the same request twice in one
    // tile.
    EXPECT_EQ(beside.view->bodyLayout().textLines(QStringLiteral("accessChip.column")), QStringList{});
    EXPECT_TRUE(wideTall.columnSource().isSample);

    // The column's sample events are dimmed to 0.82: their text (right of the
    // dot and its glow, one layer) never reaches more than 82 % cover.
    {
        const std::optional<QRectF> row = beside.view->bodyLayout().frame(QStringLiteral("column.sample0"));
        ASSERT_TRUE(row);
        // Converted to a format with plain alpha values, so that each pixel's cover can be read
        // directly.
        const QImage shot = beside.view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int most = 0;
        // Skips the 12 points at the left that hold the dot and its glow. Cutting to the picture's
        // bounds keeps every pixel that is read inside the image.
        const QRect text = row->adjusted(12, 0, 0, 0).toAlignedRect().intersected(shot.rect());
        // The bottom and right of a QRect are its last row and column, so both loops include them.
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                most = std::max(most, qAlpha(shot.pixel(x, y)));
        // Shows that text was really drawn here; an empty area would have a cover of 0 and pass
        // the upper bound unnoticed.
        EXPECT_GT(most, 150);
        // 0.82 of 255 is 209.1, cut to 209, and the 1 on top allows for rounding.
        EXPECT_LE(most, int(0.82 * 255) + 1);
    }

    // The upcoming column of a refused reading holds only the note.
    CalTile preview;
    preview.status = CalendarAccess::denied;
    CalendarWidgetView& shown = preview.show(WidgetSize::wideTall, true);
    EXPECT_EQ(shown.columnSource().note, QStringLiteral("Calendar access needed"));
}

// While the first reading runs the tile says so, not that nothing is coming;
// once it answers empty it says that.
TEST(CalendarWidgetView, AFirstReadingStillRunningSaysSo)
{
    // The two sizes give the message in different places: tall in its agenda, wideTall as the note
    // of its column.
    for (const WidgetSize size : {WidgetSize::tall, WidgetSize::wideTall}) {
        CalTile tile;
        CalendarWidgetView& view = tile.show(size, true);
        ASSERT_FALSE(tile.source->asked.isEmpty());
        // The source has been asked and has not answered, which is what keeps the state at
        // loading.
        EXPECT_EQ(tile.service->state(view.calendarFilter()).kind, CalendarService::State::Kind::loading);
        if (size == WidgetSize::tall) {
            EXPECT_EQ(tile.text(QStringLiteral("empty")), "Reading calendars…");
        } else {
            EXPECT_EQ(view.columnSource().note, QStringLiteral("Reading calendars…"));
        }
        // An empty answer to the first request, which differs from no answer: it ends the loading
        // state.
        tile.source->answer(0, {});
        QCoreApplication::processEvents();
        if (size == WidgetSize::tall) {
            EXPECT_EQ(tile.text(QStringLiteral("empty")), "No upcoming events");
        } else {
            // The column shows no note at all once the reading has come back without events.
            EXPECT_FALSE(view.columnSource().note);
        }
    }
}

TEST(CalendarWidgetView, EventsAreDrawnAsPlainTextAndBusyDaysSayHowManyMore)
{
    test::ScopedZone zone("Europe/Berlin");
    CalTile tile;
    CalendarWidgetView& view = tile.show(WidgetSize::large, true);
    ASSERT_EQ(tile.source->asked.size(), 2);
    QList<CalendarEventItem> busy;
    busy << calEvent("markup", calAt(2026, 3, 12, 7), calAt(2026, 3, 12, 8));
    // A title that would turn into an image if the text were read as markup. It starts at 07:00,
    // before all the others, which puts it first on the card.
    busy.first().title = QStringLiteral("<img src=x>");
    for (int i = 0; i < 499; ++i)
        busy << calEvent(QStringLiteral("e%1").arg(i), calAt(2026, 3, 12, 9), calAt(2026, 3, 12, 10));
    tile.source->answer(1, busy); // the month
    view.setPointerDay(QDate(2026, 3, 12));
    // The first two words separated by a space are the whole title, "<img" and "src=x>". The rest
    // of the line is cut off before comparing.
    EXPECT_EQ(tile.text(QStringLiteral("cardEvent.0")).section(' ', 0, 1), "<img src=x>");
    // There are 500 events on that day, and the card lists three of them before counting the rest.
    EXPECT_EQ(tile.text(QStringLiteral("cardMore")), "+497 more");
    const auto marks = CalendarEventItem::monthMarks(busy, view.monthFilter()->month.value(), view.widgetCalendar(), 1);
    // The dots below a day are limited to three as well, however many events it has.
    EXPECT_EQ(marks.dots.value(QDate(2026, 3, 12)).size(), 3);
}

TEST(CalendarSettingsView, ThePickerFollowsAccessAndKeepsAMissingCalendar)
{
    CalTile tile;
    // Replaces the default list before the settings page is built. One calendar has a group name
    // and the other has none, to show both forms of label.
    tile.source->list = {{{"work", "Work", Qt::blue, "Office"}, false}, {{"home", "Home", Qt::green, ""}, false}};
    // The stored id belongs to no calendar in the list, as after a calendar has been removed.
    WidgetInstance stored = test::tileInstance(QStringLiteral("calendar"), WidgetSize::large, {{"calendar", "gone"}});
    WidgetInstanceBinding binding;
    // The page reads a copy and stores a change by handing back the whole tile, so the test can
    // see exactly what was written.
    binding.get = [&stored] { return stored; };
    binding.set = [&stored](const WidgetInstance& i) { stored = i; };
    CalendarSettingsView view(binding, Theme::appChrome(), tile.service.get(), [] {});
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.sourceControl(), "picker");
    const auto choices = view.choices();
    // The entry for all calendars, the two that exist, and one extra for the missing calendar.
    ASSERT_EQ(choices.size(), 4);
    EXPECT_EQ(choices[0], (QPair<QString, QString>{"All connected calendars", ""}));
    EXPECT_EQ(choices[1].first, "Office \u00b7 Work");
    EXPECT_EQ(choices[2].first, "Home");
    // The missing calendar keeps its id as the value, so opening the page does not quietly switch
    // the tile to another choice.
    EXPECT_EQ(choices[3], (QPair<QString, QString>{"Calendar unavailable", "gone"}));
    EXPECT_EQ(view.pickerLabel(), "Calendar unavailable");

    CalTile undecided;
    undecided.status = CalendarAccess::notDetermined;
    WidgetInstance fresh = test::tileInstance(QStringLiteral("calendar"), WidgetSize::large);
    WidgetInstanceBinding b2;
    b2.get = [&fresh] { return fresh; };
    b2.set = [&fresh](const WidgetInstance& i) { fresh = i; };
    CalendarSettingsView ask(b2, Theme::appChrome(), undecided.service.get(), [] {});
    ask.show();
    QCoreApplication::processEvents();
    // While access is undecided there are no calendars to pick from, so the page offers to allow
    // access in place of the picker.
    EXPECT_EQ(ask.sourceControl(), "allow");
    EXPECT_TRUE(fresh.settings->isEmpty()); // nothing written until a control changes
}

TEST(CalendarWidgetView, ALiveAgendaListsTheFolderCalendarsEventsUnderToday)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/calendars");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Uses the real time, because the file is written relative to it. After 21:00 local time it is
    // set back four hours, 23:30 becoming 19:30, so an event an hour later still falls on the same
    // day.
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Late in the evening "in an hour" is tomorrow: the check takes the morning instead.
    if (now.toLocalTime().time() > QTime(21, 0))
        now = now.addSecs(-4 * 3600);
    ASSERT_TRUE(test::writeWorkCalendar(folder + "/work.ics", now));
    CalendarAccess access;
    access.status = [] { return int(CalendarAccess::fullAccess); };
    // The service and the environment are declared before the view, so the view is destroyed first
    // and its pointer to the service stays valid.
    CalendarService service(new FolderCalendarSource(folder), access);
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("calendar"), WidgetSize::tall);
    env.services.calendar = &service;
    // The view gets the same time the file was written for, so both agree on what today is.
    env.pinnedTime = now;
    CalendarWidgetView view(WidgetSize::tall, env);
    view.resize(76, 184);
    view.show();
    // The folder is read in the background, so the test waits for the event's text to appear
    // instead of looking once.
    ASSERT_TRUE(test::waitUntil([&] { return !view.bodyLayout().textLines(QStringLiteral("event.budget")).isEmpty(); }));
    EXPECT_EQ(view.bodyLayout().textLines(QStringLiteral("dayRow.0")).join(u' '), "TODAY");
    // The tall tile is narrow: the title is cut, as drawn.
    EXPECT_TRUE(view.bodyLayout().textLines(QStringLiteral("event.budget")).value(0).startsWith("Budget re"));
    EXPECT_FALSE(view.agendaSource().isSample);
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("example")));
}

// A new minute lays the tile out again only when the day or an event's start
// or end has come: an event ending between two minutes leaves the agenda at
// the first minute after its end, and not before.
TEST(CalendarWidgetView, ANewMinuteShowsWhatAnEventsEndChanged)
{
    // Already a whole minute, so each step of the clock below lands on an exact minute.
    const QDateTime t0 = calAt(2026, 3, 10, 8, 0).toUTC();
    SnapshotClock::setPinned(t0);
    // Handed back on every path, a failed assertion's too: the tests after
    // this one run on the wall clock.
    const auto unpin = qScopeGuard([] {
        SnapshotClock::setPinned(std::nullopt);
        Cadence::shared().reset();
    });
    // The minute clock is the program's own: brought to t0 whatever it held.
    Cadence::shared().reset();
    // The clock starts one minute early, so that the step to t0 is a real advance to a new minute.
    Cadence::shared().seed(t0.addSecs(-60));
    Cadence::shared().advance(t0);
    {
        CalTile tile;
        ViewEnvironment env = tile.env(WidgetSize::tall, true);
        env.pinnedTime.reset(); // the minutes come from the clock
        // Built by hand instead of through show(), because the pinned time has to be removed from
        // the environment first.
        tile.view = std::make_unique<CalendarWidgetView>(WidgetSize::tall, env);
        tile.view->resize(nominalPoints(WidgetSize::tall).toSize() - QSize(20, 20));
        tile.view->show();
        QCoreApplication::processEvents();
        // The first event runs from 08:01 to 08:02:30 and so ends between two minutes. The second,
        // from 09:00 to 10:00, has to stay listed throughout.
        const QList<CalendarEventItem> events{calEvent("standup", t0.addSecs(60), t0.addSecs(150)),
                                              calEvent("review", t0.addSecs(3600), t0.addSecs(7200))};
        // Answers every request made so far. The number is read again in each round, so a request
        // added by an answer is covered too.
        for (int i = 0; i < tile.source->asked.size(); ++i)
            tile.source->answer(i, events);
        QCoreApplication::processEvents();
        // An event is listed if the layout has a frame for it, whatever its text looks like.
        const auto shows = [&](const char* id) {
            return tile.view->bodyLayout().frame(QStringLiteral("event.") + QLatin1String(id)).has_value();
        };
        // Moves the minute clock to t0 plus m minutes and lets the view handle it. The source is
        // not asked to answer again, so a change comes from the time alone.
        const auto minute = [&](int m) {
            Cadence::shared().advance(t0.addSecs(60 * m));
            QCoreApplication::processEvents();
        };
        ASSERT_TRUE(shows("standup"));
        ASSERT_TRUE(shows("review"));
        minute(1); // started
        EXPECT_TRUE(shows("standup"));
        minute(2); // half a minute before its end
        EXPECT_TRUE(shows("standup"));
        // 08:03 is the first full minute after the end at 08:02:30.
        minute(3);
        EXPECT_FALSE(shows("standup"));
        EXPECT_TRUE(shows("review"));
    }
}

TEST(CalendarWidgetView, AMonthChangeSlidesBothGridsThenPaintsNothingUnlessMotionIsReduced)
{
    // The same change is filmed with and without motion, since both have to end in the same month
    // and at rest.
    for (const bool reduce : {false, true}) {
        CalTile tile;
        ViewEnvironment env = tile.env(WidgetSize::large, true);
        env.reduceMotion = reduce;
        tile.view = std::make_unique<CalendarWidgetView>(WidgetSize::large, env);
        CalendarWidgetView& view = *tile.view;
        view.resize(nominalPoints(WidgetSize::large).toSize() - QSize(20, 20));
        bool bothDrawn = false;
        // Takes the view, its motion, the change to make and the area to watch, and returns how
        // many different pictures and paints were seen.
        const test::MotionFilm film = test::filmChange(
            view, view.motion(),
            [&] {
                view.moveMonth(1);
                // Looked up directly after the change, while the slide has just begun. With
                // reduced motion there is no moving slide to find, so the flag stays false.
                const auto slide = std::dynamic_pointer_cast<ViewTransition>(view.motion().existing(QStringLiteral("monthSlide")));
                // Moving: the old month's grid leaves as the new one comes in.
                bothDrawn = slide && slide->isMoving();
            },
            [&] { return view.bodyLayout().frame(QStringLiteral("monthSlide")).value_or(QRectF()).toAlignedRect(); });
        EXPECT_EQ(view.browsedMonth(), QDate(2026, 4, 1));
        EXPECT_EQ(bothDrawn, !reduce);
        // Reduced motion goes to the new month in one picture. A slide needs at least three, so
        // that something between the start and the end was really drawn.
        if (reduce)
            EXPECT_EQ(film.pictures, 1);
        else
            EXPECT_GE(film.pictures, 3);
        EXPECT_TRUE(film.rested);
        // Once the slide is over the view must not go on repainting, which would use up processor
        // time for nothing.
        EXPECT_EQ(film.paintsAtRest, 0) << reduce;
        // Confirms that paints are counted at all; otherwise the 0 above could come from a counter
        // that never moves.
        EXPECT_GT(film.paintsWhenAsked, 0);
    }
}
