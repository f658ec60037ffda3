#pragma once

#include "kit/Motion.h"
#include "services/calendar/CalendarService.h"
#include "widgets/common/LaidOutTileView.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <optional>


namespace qv {

class DrawnButtonArea;
class TimeSource;

// The Calendar tile: the date (small), the date with the next days (wide),
// the agenda (tall, or any size with "view" = "agenda"), and a browsable
// month grid with dots, bands, a day card and an upcoming column on the
// larger sizes. Events come from the calendar service; pictures, previews
// and demos draw samples and never ask it.
class CalendarWidgetView : public LaidOutTileView {
    Q_OBJECT
public:
    CalendarWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~CalendarWidgetView() override;

    void setEnvironment(const ViewEnvironment& environment) override;
    // The month change's slide.
    kit::Motion& motion() { return m_motion; }

    // State and what it gives.
    QDateTime now() const { return m_now; }
    DayCalendar widgetCalendar() const;
    bool isAgenda() const;
    CalendarService::Filter calendarFilter() const;
    std::optional<CalendarService::Filter> monthFilter() const;
    std::optional<QDate> browsedMonth() const { return m_browsedMonth; }
    std::optional<QDate> shownMonth() const;
    std::optional<QDate> hoveredDay() const;
    CalendarService::Reading reading(const CalendarService::Filter& filter) const;
    bool deniedLive() const;
    bool needsAccessChip() const;
    std::optional<QString> accessNote() const;
    static QString readingNote();
    // What the agenda lists, and whether those are the samples (marked "Example").
    struct Source {
        QList<CalendarEventItem> events;
        bool isSample = false;
        std::optional<QString> note;
    };
    Source agendaSource() const;
    Source columnSource() const;
    QList<CalendarEventItem> monthEvents(const QDate& month) const;

    void moveMonth(int delta);
    void setMonth(const QDate& date, bool forward);
    void setPointerDay(const std::optional<QDate>& day);
    // The frame of a laid-out part ("day.yyyyMMdd", "monthPrevious", "monthNext",
    // "monthReturn", "accessChip", "card").
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    // What the access chip does when clicked.
    void pressChip();
    void pressDay(const QDate& day);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    void follow();
    void requestEvents(bool upcoming, bool month);
    void readingsChanged();
    bool mayRequest() const;
    bool interactive() const;
    CalendarService* service() const { return m_env.services.calendar; }
    std::optional<QDate> dayAt(const QPointF& point) const;
    void placeButtons();
    void readHoverSwitch();

    QDateTime m_now;
    // What the last layout showed of the time: its day, and the first event
    // start or end after it (invalid: none).
    QDate m_laidDay;
    QDateTime m_nextChange;
    QPointer<TimeSource> m_source;
    std::optional<QDate> m_browsedMonth; // the first of the browsed month
    int m_monthStep = 1;
    std::optional<QDate> m_pointerDay;
    QPointer<CalendarService> m_followed;
    std::optional<CalendarService::State::Kind> m_upcomingKind;
    std::optional<CalendarService::Filter> m_lastMonthFilter;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
    bool m_hoverSeedRead = false;
    QList<QDate> m_cellDays; // the days laid out, for hit tests
    DrawnButtonArea* m_previous = nullptr;
    DrawnButtonArea* m_next = nullptr;
    DrawnButtonArea* m_return = nullptr;
    DrawnButtonArea* m_chip = nullptr;
    DrawnButtonArea* m_grid = nullptr;
};

} // namespace qv
