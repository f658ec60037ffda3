#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

namespace qv {

// A span of time, start included, end excluded.
struct DateInterval {
    QDateTime start;
    QDateTime end;

    bool contains(const QDateTime& t) const { return t >= start && t < end; }
    bool isValid() const { return start.isValid() && end.isValid() && start <= end; }
    bool operator==(const DateInterval& o) const { return start == o.start && end == o.end; }
};

inline size_t qHash(const DateInterval& i, size_t seed = 0)
{
    return qHashMulti(seed, i.start.toMSecsSinceEpoch(), i.end.toMSecsSinceEpoch());
}

// The days calendar arithmetic runs in: a time zone and the first weekday.
struct DayCalendar {
    QTimeZone zone = QTimeZone::systemTimeZone();
    Qt::DayOfWeek firstWeekday = Qt::Monday;

    QDate dayOf(const QDateTime& t) const { return t.toTimeZone(zone).date(); }
    QDateTime startOfDay(const QDate& d) const { return d.startOfDay(zone); }
    // The month holding `t`: from the start of its first day to the start of the next month's.
    DateInterval monthOf(const QDateTime& t) const;
};

// One event as every calendar view sees it.
struct CalendarEventItem {
    QString id;
    QString title;
    QDateTime startDate;
    QDateTime endDate;
    bool isAllDay = false;
    QColor calendarColor = neutralGrey();
    QString calendarTitle;

    bool operator==(const CalendarEventItem&) const = default;

    static QColor neutralGrey() { return QColor::fromRgbF(0.6f, 0.6f, 0.6f); }

    // One second before the end when the end is after the start, else the
    // start: an event ending at midnight belongs to the day before.
    QDateTime lastMoment() const { return endDate > startDate ? endDate.addSecs(-1) : startDate; }
    // The start and the last moment fall on one day of `calendar`.
    bool isSingleDay(const DayCalendar& calendar) const { return calendar.dayOf(startDate) == calendar.dayOf(lastMoment()); }

    // Sorted by start, equal starts keeping their order, with the fallbacks
    // of events that lack a field: "New Event", the mapping time, grey.
    static QList<CalendarEventItem> mapped(QList<CalendarEventItem> events, const QString& untitled,
                                           const QDateTime& mappedAt);

    // One day's piece of a band over several days.
    struct BarPiece {
        QString eventID;
        int lane = 0;
        QColor color;
        bool startsHere = false; // the day of the event's start
        bool endsHere = false;   // the day of the event's last moment
        bool operator==(const BarPiece&) const = default;
    };

    // What a month grid shows per day (keys are days of the calendar):
    // up to three dot colours, the band pieces, and every event of the day,
    // those spanning days first, then by start.
    struct MonthMarks {
        QHash<QDate, QList<QColor>> dots;
        QHash<QDate, QList<BarPiece>> bars;
        QHash<QDate, QList<CalendarEventItem>> events;
    };

    static constexpr int maxDots = 3;
    static MonthMarks monthMarks(const QList<CalendarEventItem>& events, const DateInterval& interval,
                                 const DayCalendar& calendar, int maxLanes);
};

// One calendar of the desktop's store, for the settings' choice.
struct CalendarList {
    QString id;
    QString title;
    QColor color = CalendarEventItem::neutralGrey();
    QString sourceTitle; // the account; may be empty

    bool operator==(const CalendarList&) const = default;
};

} // namespace qv
