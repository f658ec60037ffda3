#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/calendar/CalendarEventItem.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

struct WidgetInstance;

// The "calendar" kind: its catalogue metadata, traits and views, and the
// rules its tile lays days, events and texts out by. Days are dates of the
// tile's calendar (the local zone and the chosen first weekday).
struct CalendarWidget {
    CalendarWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // Settings.
    static bool mondayFirst(const WidgetInstance* instance);
    static DayCalendar calendarFor(bool mondayFirst);
    static bool isAgenda(WidgetSize size, const WidgetInstance* instance);
    // The calendar a tile shows: none for every calendar (absent or empty).
    static std::optional<QString> calendarID(const WidgetInstance* instance);

    // Offsets from seeds and QVN_CAL_HOVER: beyond these they count as absent.
    static constexpr qint64 maxDayOffset = 100000;
    static constexpr qint64 maxMonthOffset = 10000;
    static std::optional<QDate> movedDays(const QDate& day, std::optional<qint64> days);
    // The first of the month `months` away from the month of `day`.
    static std::optional<QDate> movedMonths(const QDate& day, std::optional<qint64> months);

    // The month grid: the days of the month of `month` padded with blanks to whole weeks.
    static QList<std::optional<QDate>> monthDays(const QDate& month, Qt::DayOfWeek firstWeekday);
    // The seven short weekday names, first weekday first.
    static QStringList weekdaySymbols(Qt::DayOfWeek firstWeekday);
    static bool isWeekend(const QDate& day);
    static int weekOfYear(const QDate& day, Qt::DayOfWeek firstWeekday);

    // Agenda rows: day headings and events, as many as fit `height`.
    struct AgendaRow {
        int number = 0;
        bool isDay = false;
        QString title;           // a day heading
        CalendarEventItem event; // an event
    };
    static QList<AgendaRow> agendaRows(const QList<CalendarEventItem>& events, const QDateTime& now, double height,
                                       double dayHeight, double eventHeight, const DayCalendar& calendar);
    // Events that have not ended by `now` (and zero-length ones at it), by start.
    static QList<CalendarEventItem> comingUp(const QList<CalendarEventItem>& events, const QDateTime& now);

    // Texts.
    static QString dayTitle(const QDate& day, const QDateTime& now, const DayCalendar& calendar);
    static QString dayRange(const CalendarEventItem& event, const DayCalendar& calendar);
    static QString agendaWhen(const CalendarEventItem& event, bool narrow, const DayCalendar& calendar);
    static QString cardWhen(const CalendarEventItem& event, const DayCalendar& calendar);
    static QString columnWhen(const CalendarEventItem& event, const std::optional<QString>& day,
                              const DayCalendar& calendar);
    static std::optional<QString> stripDay(const CalendarEventItem& event, const QDateTime& now,
                                           const DayCalendar& calendar);
    static QString moreText(int more);

    // Formats in the interface locale.
    static QString weekdayText(const QDate& day); // "EEE"
    static QString dayText(const QDate& day);     // "d"
    static QString monthText(const QDate& day);   // "MMMM"
    static QString monthYearText(const QDate& day);
    static QString agendaDayText(const QDate& day);
    static QString shortDayText(const QDateTime& moment, const DayCalendar& calendar);
    static QString stripDayText(const QDate& day);
    static QString timeText(const QDateTime& moment);

    // One week row's piece of a band.
    struct BandSegment {
        QString id;
        QString eventID;
        QColor color;
        int row = 0;
        QDate first;
        QDate last;
        bool operator==(const BandSegment&) const = default;
    };
    static QList<BandSegment> bandSegments(const QList<QList<std::optional<QDate>>>& weeks,
                                           const QHash<QDate, QList<CalendarEventItem::BarPiece>>& bars,
                                           const DayCalendar& calendar);
    static QList<QList<std::optional<QDate>>> weeksOf(const QList<std::optional<QDate>>& days);
    // The first week row holding `day`, else 0; the card sits at the bottom above the middle row.
    static int hoveredRow(const QList<QList<std::optional<QDate>>>& weeks, const std::optional<QDate>& day);
    static bool cardAtBottom(int hoveredRow, int rowCount) { return hoveredRow < rowCount / 2; }
    // Rows of the day strip in a height: a row is 29 pt, rows 4 pt apart.
    static int stripRows(double height);
    // How many events the hover agenda lists in a size.
    static int hoverListLimit(WidgetSize size);
    static bool hasColumn(WidgetSize size);

    // Samples, built around the start of today.
    static QList<CalendarEventItem> sampleAgenda(const QDateTime& now, const QColor& accent, const DayCalendar& calendar);
    static QList<CalendarEventItem> sampleColumn(const QDateTime& now, const QColor& accent, const DayCalendar& calendar);
    static QList<CalendarEventItem> sampleMonth(const QDateTime& now, const QColor& accent, const DayCalendar& calendar);
    static QColor orange();
    static QColor green();
    static QColor purple();
};

} // namespace qv
