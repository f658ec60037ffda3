/*
 * Turns calendar events and dates into the rows, cells, bars and texts a calendar tile shows.
 * Callers pass in the moment, the events and the day calendar; beyond a few statics built once,
 * nothing is kept between calls. For a month, monthDays() gives the padded cells, weeksOf() cuts
 * them into rows and bandSegments() lays the bars over those rows. For an agenda, agendaRows()
 * filters and sorts through comingUp() and adds day headings. Use one DayCalendar for everything
 * in a picture, since another zone can put an event on a neighbouring day.
 */
#include "widgets/calendar/CalendarWidget.h"

#include "model/WidgetInstance.h"
#include "parts/DateTexts.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/LocalCalendar.h"
#include "widgets/calendar/CalendarOptions.h"
#include "widgets/calendar/CalendarSettingsView.h"
#include "widgets/calendar/CalendarWidgetView.h"

#include <algorithm>

namespace qv {

namespace {

const QString kDash = QStringLiteral(" \u2013 ");

// Adds elapsed time to the start of the day, so hours may exceed 24: 34 is 10:00 the next day. If
// the clocks change in between, the time shown is off by that change.
QDateTime hoursAfter(const QDate& day, double hours, const DayCalendar& calendar)
{
    return calendar.startOfDay(day).addMSecs(qint64(hours * 3600.0 * 1000.0));
}

CalendarEventItem sample(const QString& id, const QString& key, const QString& english, const QDateTime& start,
                         const QDateTime& end, bool allDay, const QColor& color)
{
    CalendarEventItem e;
    e.id = id;
    e.title = L(key, english);
    e.startDate = start;
    e.endDate = end;
    e.isAllDay = allDay;
    e.calendarColor = color;
    return e;
}

} // namespace

const WidgetDefinition& CalendarWidget::definition()
{
    // The settings factory passes no service, so CalendarSettingsView falls back to the one in the
    // instance's services.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new CalendarWidgetView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new CalendarSettingsView(instance, chrome); },
    };
    return definition;
}

bool CalendarWidget::mondayFirst(const WidgetInstance* instance)
{
    return CalendarOptions::weekStart().is(instance, QStringLiteral("mon"));
}

DayCalendar CalendarWidget::calendarFor(bool mondayFirst)
{
    // Built with the tick's zone: the default member would read the system's again.
    return DayCalendar{LocalCalendar::zone(), mondayFirst ? Qt::Monday : Qt::Sunday};
}

// The tall size is an agenda whatever is stored. At other sizes a null instance, as well as a
// missing setting, gives the month.
bool CalendarWidget::isAgenda(WidgetSize size, const WidgetInstance* instance)
{
    return size == WidgetSize::tall || (instance && CalendarOptions::view().stored(instance) == QStringLiteral("agenda"));
}

// An empty id and an absent one both become nullopt, so callers have one case for "all calendars".
std::optional<QString> CalendarWidget::calendarID(const WidgetInstance* instance)
{
    const auto id = CalendarOptions::calendar().stored(instance);
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

// Offsets can come from typed seeds, so the range is checked before any date arithmetic. An offset
// exactly at maxDayOffset still passes; one beyond it, a missing one or an invalid day gives
// nullopt.
std::optional<QDate> CalendarWidget::movedDays(const QDate& day, std::optional<qint64> days)
{
    if (!day.isValid() || !days || *days > maxDayOffset || *days < -maxDayOffset)
        return std::nullopt;
    const QDate out = day.addDays(*days);
    return out.isValid() ? std::optional<QDate>(out) : std::nullopt;
}

// Counts from the first of the month, and the result is a first as well: 31 January plus 1 gives 1
// February, where moving the 31st itself would be cut to the month's last day. The limit is tested
// before the offset is narrowed to int.
std::optional<QDate> CalendarWidget::movedMonths(const QDate& day, std::optional<qint64> months)
{
    if (!day.isValid() || !months || *months > maxMonthOffset || *months < -maxMonthOffset)
        return std::nullopt;
    const QDate out = QDate(day.year(), day.month(), 1).addMonths(int(*months));
    return out.isValid() ? std::optional<QDate>(out) : std::nullopt;
}

// Gives one cell per day, with empty cells before and after to fill whole weeks. January 2026
// starts on a Thursday: with Monday first that is 3 empty cells, 31 days and 1 more empty cell, 35
// in all. An invalid month gives an empty list.
QList<std::optional<QDate>> CalendarWidget::monthDays(const QDate& month, Qt::DayOfWeek firstWeekday)
{
    QList<std::optional<QDate>> out;
    if (!month.isValid())
        return out;
    const QDate first(month.year(), month.month(), 1);
    // Adding 7 keeps the remainder from going negative. For a month starting on Monday (1) with
    // Sunday (7) first, (1 - 7 + 7) % 7 = 1 empty cell.
    const int leading = (first.dayOfWeek() - int(firstWeekday) + 7) % 7;
    for (int i = 0; i < leading; ++i)
        out << std::nullopt;
    for (int d = 0; d < first.daysInMonth(); ++d)
        out << first.addDays(d);
    while (out.size() % 7 != 0)
        out << std::nullopt;
    return out;
}

QStringList CalendarWidget::weekdaySymbols(Qt::DayOfWeek firstWeekday)
{
    // 5 January 2026 is a Monday; "ccc" is the short stand-alone weekday.
    const auto formatter = DateTexts::pattern(QStringLiteral("ccc"));
    QStringList out;
    for (int i = 0; i < 7; ++i) {
        // Wraps within Qt's 1 to 7. With Sunday first, i = 0 gives 7 and so 11 January, a Sunday;
        // i = 1 gives 1 and so 5 January, a Monday.
        const int weekday = (int(firstWeekday) - 1 + i) % 7 + 1;
        out << formatter->format(QDate(2026, 1, 4 + weekday).startOfDay());
    }
    return out;
}

// Qt numbers Saturday 6 and Sunday 7. An invalid date has weekday 0 and is no weekend.
bool CalendarWidget::isWeekend(const QDate& day) { return day.dayOfWeek() >= Qt::Saturday; }

int CalendarWidget::weekOfYear(const QDate& day, Qt::DayOfWeek firstWeekday)
{
    return DateTexts::weekOfYear(day, QString(), int(firstWeekday));
}

// An event ending exactly now is dropped, except one of zero length that falls on this very
// moment. The stable sort leaves events with equal starts in the order they came in, so rows don't
// swap between refreshes.
QList<CalendarEventItem> CalendarWidget::comingUp(const QList<CalendarEventItem>& events, const QDateTime& now)
{
    QList<CalendarEventItem> kept;
    for (const CalendarEventItem& e : events)
        if (e.endDate > now || (e.startDate == now && e.endDate == now))
            kept << e;
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CalendarEventItem& a, const CalendarEventItem& b) { return a.startDate < b.startDate; });
    return kept;
}

// Fills the height with events in order of start and puts a heading before the first event of each
// day. With height 100, headings of 20 and events of 30, two events today use 50 and then 80; one
// tomorrow would need 130, so the list stops at three rows. Headings and events share one running
// number.
QList<CalendarWidget::AgendaRow> CalendarWidget::agendaRows(const QList<CalendarEventItem>& events,
                                                            const QDateTime& now, double height, double dayHeight,
                                                            double eventHeight, const DayCalendar& calendar)
{
    QList<AgendaRow> rows;
    double used = 0;
    std::optional<QDate> lastDay;
    int number = 0;
    for (const CalendarEventItem& e : comingUp(events, now)) {
        // An event already under way is listed under today, not under the day it began. Since the
        // events are sorted by start, this keeps the days in order and each heading appears once.
        const QDate day = calendar.dayOf(std::max(e.startDate, now));
        const bool newDay = !lastDay || *lastDay != day;
        used += eventHeight + (newDay ? dayHeight : 0);
        // The heading's height is counted together with its event, so no heading is left at the
        // bottom without one. The first event is taken even when it is too tall, so a small tile
        // still shows something.
        if (used > height && !rows.isEmpty())
            break;
        if (newDay) {
            rows << AgendaRow{number++, true, dayTitle(day, now, calendar), {}};
            lastDay = day;
        }
        rows << AgendaRow{number++, false, {}, e};
    }
    return rows;
}

QString CalendarWidget::dayTitle(const QDate& day, const QDateTime& now, const DayCalendar& calendar)
{
    const QDate today = calendar.dayOf(now);
    if (day == today)
        return L(QStringLiteral("cal.today"), QStringLiteral("Today"));
    if (day == today.addDays(1))
        return L(QStringLiteral("cal.tomorrow"), QStringLiteral("Tomorrow"));
    return agendaDayText(day);
}

// Takes the second day from lastMoment(), not from endDate.
QString CalendarWidget::dayRange(const CalendarEventItem& event, const DayCalendar& calendar)
{
    return shortDayText(event.startDate, calendar) + kDash + shortDayText(event.lastMoment(), calendar);
}

// The several-day test comes first, so a long all-day event shows its dates rather than "All Day".
// The narrow form leaves out the end time.
QString CalendarWidget::agendaWhen(const CalendarEventItem& event, bool narrow, const DayCalendar& calendar)
{
    if (!event.isSingleDay(calendar))
        return dayRange(event, calendar);
    if (event.isAllDay)
        return L(QStringLiteral("cal.allDay"), QStringLiteral("All Day"));
    if (narrow)
        return timeText(event.startDate);
    return timeText(event.startDate) + kDash + timeText(event.endDate);
}

// Four cases: one day or several, all-day or timed. Only a timed event over several days needs
// date and time at both ends, as with the sample conference, from 9:00 on one day to 17:00 on the
// next.
QString CalendarWidget::cardWhen(const CalendarEventItem& event, const DayCalendar& calendar)
{
    const bool single = event.isSingleDay(calendar);
    if (single && event.isAllDay)
        return L(QStringLiteral("cal.allDay"), QStringLiteral("All Day"));
    if (single)
        return timeText(event.startDate) + kDash + timeText(event.endDate);
    if (event.isAllDay)
        return dayRange(event, calendar);
    const QString sep = QStringLiteral(", ");
    return shortDayText(event.startDate, calendar) + sep + timeText(event.startDate) + kDash
        + shortDayText(event.endDate, calendar) + sep + timeText(event.endDate);
}

// The day prefix is for single-day events; a longer one already names its dates in the range. A
// nullopt day, which stripDay() returns for today, leaves just the time or "All Day".
QString CalendarWidget::columnWhen(const CalendarEventItem& event, const std::optional<QString>& day,
                                   const DayCalendar& calendar)
{
    if (!event.isSingleDay(calendar))
        return dayRange(event, calendar);
    const QString when = event.isAllDay ? L(QStringLiteral("cal.allDay"), QStringLiteral("All Day")) : timeText(event.startDate);
    if (day)
        return *day + QStringLiteral(" \u00b7 ") + when;
    return when;
}

// Returns nullopt for today, where no day needs naming. An event that began earlier and still runs
// counts as today's.
std::optional<QString> CalendarWidget::stripDay(const CalendarEventItem& event, const QDateTime& now,
                                                const DayCalendar& calendar)
{
    const QDate shown = calendar.dayOf(std::max(event.startDate, now));
    const QDate today = calendar.dayOf(now);
    if (shown == today)
        return std::nullopt;
    if (shown == today.addDays(1))
        return L(QStringLiteral("cal.tomorrow"), QStringLiteral("Tomorrow"));
    return stripDayText(shown);
}

QString CalendarWidget::moreText(int more) { return L(QStringLiteral("cal.hover.more"), QStringLiteral("+%d more"), more); }

QString CalendarWidget::weekdayText(const QDate& day) { return DateTexts::pattern(QStringLiteral("EEE"))->format(day.startOfDay()); }
QString CalendarWidget::dayText(const QDate& day) { return DateTexts::pattern(QStringLiteral("d"))->format(day.startOfDay()); }
QString CalendarWidget::monthText(const QDate& day) { return DateTexts::pattern(QStringLiteral("MMMM"))->format(day.startOfDay()); }
QString CalendarWidget::monthYearText(const QDate& day)
{
    return DateTexts::pattern(QStringLiteral("MMMM yyyy"))->format(day.startOfDay());
}
QString CalendarWidget::agendaDayText(const QDate& day)
{
    return DateTexts::skeleton(QStringLiteral("EEEdMMM"))->format(day.startOfDay());
}
QString CalendarWidget::shortDayText(const QDateTime& moment, const DayCalendar& calendar)
{
    return DateTexts::skeleton(QStringLiteral("dMMM"))->format(calendar.startOfDay(calendar.dayOf(moment)));
}
QString CalendarWidget::stripDayText(const QDate& day)
{
    return DateTexts::skeleton(QStringLiteral("EEEd"))->format(day.startOfDay());
}
QString CalendarWidget::timeText(const QDateTime& moment)
{
    // Made once and reused, as this is called up to twice per event.
    static const auto formatter = Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle);
    return formatter->format(moment);
}

// Cuts the list into rows of seven. An incomplete last row would be dropped, but monthDays() pads
// its list, so no day is lost.
QList<QList<std::optional<QDate>>> CalendarWidget::weeksOf(const QList<std::optional<QDate>>& days)
{
    QList<QList<std::optional<QDate>>> weeks;
    for (qsizetype i = 0; i + 7 <= days.size(); i += 7)
        weeks << days.mid(i, 7);
    return weeks;
}

// Joins neighbouring cells that hold the same event in lane 0 into one segment; pieces in other
// lanes are ignored. An event running over a weekend into the next row gives one segment per row.
// The id is row, event and first day, such as "1-m-trip-1767571200.0" for 5 January 2026 in UTC,
// so the parts of one event stay distinct.
QList<CalendarWidget::BandSegment> CalendarWidget::bandSegments(
    const QList<QList<std::optional<QDate>>>& weeks, const QHash<QDate, QList<CalendarEventItem::BarPiece>>& bars,
    const DayCalendar& calendar)
{
    QList<BandSegment> out;
    for (int r = 0; r < weeks.size(); ++r) {
        std::optional<BandSegment> run;
        // Finishes the open run and stores it. With no run open it does nothing, so it can be
        // called at every gap, at a change of event and at the end of a row.
        const auto close = [&] {
            if (!run)
                return;
            // The first day's start in seconds, written as the platform writes a double.
            const double seconds = double(calendar.startOfDay(run->first).toSecsSinceEpoch());
            QString stamp = QString::number(seconds, 'f', 1);
            run->id = QString::number(r) + QLatin1Char('-') + run->eventID + QLatin1Char('-') + stamp;
            out << *run;
            run.reset();
        };
        for (const std::optional<QDate>& cell : weeks[r]) {
            const CalendarEventItem::BarPiece* piece = nullptr;
            if (cell) {
                const auto it = bars.constFind(*cell);
                if (it != bars.constEnd())
                    for (const auto& p : *it)
                        if (p.lane == 0) {
                            piece = &p;
                            break;
                        }
            }
            // An empty cell, or a day without a lane 0 piece, ends the run, so a segment never
            // spans a gap.
            if (!piece) {
                close();
                continue;
            }
            if (run && run->eventID == piece->eventID) {
                run->last = *cell;
                continue;
            }
            close();
            run = BandSegment{{}, piece->eventID, piece->color, r, *cell, *cell};
        }
        // Closing here keeps a run from crossing into the next week's row.
        close();
    }
    return out;
}

int CalendarWidget::hoveredRow(const QList<QList<std::optional<QDate>>>& weeks, const std::optional<QDate>& day)
{
    // This return is needed: an empty day would equal the first empty cell and give that cell's
    // row. Row 0 is also the answer for a day not in the grid, so it does not prove a match.
    if (!day)
        return 0;
    for (int r = 0; r < weeks.size(); ++r)
        if (weeks[r].contains(day))
            return r;
    return 0;
}

// Solves 33n - 4 <= height for n: a height of 62 gives 66 / 33 = 2 rows, 61 gives 1. At least one
// row is returned, however low the strip.
int CalendarWidget::stripRows(double height) { return std::max(1, int(std::floor((height + 4) / 33))); }

int CalendarWidget::hoverListLimit(WidgetSize size)
{
    if (size == WidgetSize::huge)
        return 2;
    if (size == WidgetSize::grand)
        return 9;
    return 4;
}

bool CalendarWidget::hasColumn(WidgetSize size)
{
    return size == WidgetSize::wideTall || size == WidgetSize::huge || size == WidgetSize::panorama
        || size == WidgetSize::grand;
}

QColor CalendarWidget::orange() { return QColor::fromRgbF(1.0f, 0.584f, 0.0f); }
QColor CalendarWidget::green() { return QColor::fromRgbF(0.204f, 0.78f, 0.349f); }
QColor CalendarWidget::purple() { return QColor::fromRgbF(0.686f, 0.322f, 0.871f); }

// Hours count from the start of today: 10 is today, 34 is 10:00 tomorrow and 58 is 10:00 the day
// after. The titles and the colours both repeat every three rows, so a title keeps its colour. The
// ids use the row index because the titles are not unique.
QList<CalendarEventItem> CalendarWidget::sampleAgenda(const QDateTime& now, const QColor& accent,
                                                      const DayCalendar& calendar)
{
    const QDate today = calendar.dayOf(now);
    const QColor colors[] = {accent, orange(), green()};
    struct Row {
        int key;
        const char* english;
        double start, end;
    } rows[] = {{1, "Team meeting", 10, 11}, {2, "Lunch", 12.5, 13.5}, {3, "Call", 15, 15.5},
                {1, "Team meeting", 34, 35}, {2, "Lunch", 36.5, 37.5}, {3, "Call", 58, 59}};
    QList<CalendarEventItem> out;
    for (int i = 0; i < 6; ++i)
        out << sample(QStringLiteral("agenda") + QString::number(i), QStringLiteral("cal.sample.") + QString::number(rows[i].key),
                      QString::fromLatin1(rows[i].english), hoursAfter(today, rows[i].start, calendar),
                      hoursAfter(today, rows[i].end, calendar), false, colors[i % 3]);
    return out;
}

QList<CalendarEventItem> CalendarWidget::sampleColumn(const QDateTime& now, const QColor& accent,
                                                      const DayCalendar& calendar)
{
    const QDate today = calendar.dayOf(now);
    const QColor colors[] = {accent, orange(), green()};
    struct Row {
        int key;
        const char* english;
        double hours;
    } rows[] = {{1, "Team meeting", 10}, {2, "Lunch", 12},     {3, "Call", 15},         {1, "Team meeting", 34},
                {2, "Lunch", 36.5},      {3, "Call", 58},      {1, "Team meeting", 82}};
    QList<CalendarEventItem> out;
    for (int i = 0; i < 7; ++i) {
        const QDateTime start = hoursAfter(today, rows[i].hours, calendar);
        // Finds the day the event starts on, so it can end one second before that day does. For 34
        // hours the index is 1 and the end is 2 * 86400 - 1 seconds after today's start, 23:59:59
        // tomorrow. Today's samples thus stay in comingUp() until the last second of the day.
        const qint64 dayIndex = qint64(std::floor(rows[i].hours / 24));
        const QDateTime end = calendar.startOfDay(today).addSecs((dayIndex + 1) * 86400 - 1);
        out << sample(QStringLiteral("sample") + QString::number(i), QStringLiteral("cal.sample.") + QString::number(rows[i].key),
                      QString::fromLatin1(rows[i].english), start, end, false, colors[i % 3]);
    }
    return out;
}

QList<CalendarEventItem> CalendarWidget::sampleMonth(const QDateTime& now, const QColor& accent,
                                                     const DayCalendar& calendar)
{
    const QDate today = calendar.dayOf(now);
    // Starts from the midnight of the day meant, so a clock change on an earlier day doesn't shift
    // the hour. If the date can't be represented, today is used.
    const auto at = [&](int days, double hours) {
        const QDate d = today.addDays(days);
        return calendar.startOfDay(d.isValid() ? d : today).addMSecs(qint64(hours * 3600.0 * 1000.0));
    };
    // Trip and Conference run over several days, while the others stay within one. The Call on day
    // 4 falls inside the Trip, so a day with two events is covered too.
    return {
        sample(QStringLiteral("m-trip"), QStringLiteral("cal.sample.trip"), QStringLiteral("Trip"), at(2, 0), at(6, 0), true, orange()),
        sample(QStringLiteral("m-conf"), QStringLiteral("cal.sample.conference"), QStringLiteral("Conference"), at(9, 9), at(10, 17),
               false, purple()),
        sample(QStringLiteral("m-1"), QStringLiteral("cal.sample.1"), QStringLiteral("Team meeting"), at(0, 10), at(0, 11), false, accent),
        sample(QStringLiteral("m-2"), QStringLiteral("cal.sample.2"), QStringLiteral("Lunch"), at(1, 12.5), at(1, 13.5), false, green()),
        sample(QStringLiteral("m-3"), QStringLiteral("cal.sample.3"), QStringLiteral("Call"), at(4, 15), at(4, 15.5), false, accent),
    };
}

} // namespace qv
