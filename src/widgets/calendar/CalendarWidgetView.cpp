/*
 * Draws the calendar tile and answers its clicks and hovering. Each relayout() gathers time,
 * theme, events and browsing state into a short-lived CalLayout, whose body() builds the view tree
 * for the tile's size. m_layout then lays that tree out, and the frames it records by id place the
 * click areas, find the day under the pointer and position the event bands at paint time. Events
 * come from the calendar service through one filter for what is coming up and one for the shown
 * month, with samples standing in for pictures and demo content. Handlers change the view's state
 * first and lay out afterwards, because the layout reads that state afresh.
 */
#include "widgets/calendar/CalendarWidgetView.h"

#include "kit/Drawing.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "parts/ViewTransition.h"
#include "platform/CalendarDayOpener.h"
#include "settings/Localization.h"
#include "time/TimeSource.h"
#include "widgets/calendar/CalendarOptions.h"
#include "widgets/calendar/CalendarWidget.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// These ids join drawing to input: CalLayout tags views with them, and placeButtons(), dayAt() and
// the band painter look up the laid-out frames by the same strings. An id changed on one side only
// leaves its control without a frame.
const QString kDay = QStringLiteral("day.");
const QString kPrevious = QStringLiteral("monthPrevious");
const QString kNext = QStringLiteral("monthNext");
const QString kReturn = QStringLiteral("monthReturn");
const QString kChip = QStringLiteral("accessChip");
const QString kGrid = QStringLiteral("grid");
const QString kCard = QStringLiteral("card");

// Gives a day's cell an id from its date: 14 March 2025 becomes "day.20250314". The dot keeps
// these apart from the "day0" to "day3" ids that dayCell() adds for today and the three days after
// it.
QString dayID(const QDate& d) { return kDay + d.toString(QStringLiteral("yyyyMMdd")); }

// Paints a material plate in `r` by moving the painter's origin to the corner of `r`, since
// PlateMaterial is handed a size only. The save and restore keep that shift, and the antialiasing
// hint, from reaching whatever is drawn next.
void paintPlate(QPainter& p, const QRectF& r, const InsettableShape& shape, const QColor& fill)
{
    // A plate without area is skipped before the painter is touched, so a view squeezed to nothing
    // draws nothing.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    PlateMaterial{shape, QBrush(fill), true, 1, 1, p.device() ? p.device()->devicePixelRatioF() : 2, false}.paint(p, r.size());
    p.restore();
}

// Everything one layout pass draws from, gathered by the view.
struct CalLayout {
    WidgetSize size = WidgetSize::wide;
    Theme theme;
    bool keepPicked = false;
    bool whitePlate = false;
    QDateTime now;
    DayCalendar cal;
    // Maps a calendar's own colour to the one shown on this theme. Paint closures copy this
    // function or its result, as they run after the CalLayout that held it is gone.
    std::function<QColor(const QColor&)> tint;
    bool agenda = false;
    bool needsChip = false;
    bool denied = false;
    std::optional<QString> accessNote;
    CalendarWidgetView::Source agendaSource;
    CalendarWidgetView::Source columnSource;
    QDate shownMonth;      // the first of the month the grid shows
    bool browsing = false; // a month other than the current one
    std::optional<QDate> hovered;
    QList<CalendarEventItem> monthEvents;
    kit::Motion* motion = nullptr;
    double slideSide = 1; // 1: a later month comes in from the right; -1 from the left
    // Natural height of a view at a given width. The agenda, the side column and the huge size use
    // it to learn what their fixed parts take before deciding how many rows fit in the rest.
    std::function<double(const View&, double)> heightOf;
    const kit::Layout* frames = nullptr; // the pass's own frames, read while painting bands

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }
    // Dims a text colour through the theme, so that sample events look quieter yet keep their
    // contrast. A `quiet` of 1 or more returns the colour untouched, which is the case for real
    // events.
    QColor quieted(const QColor& c, double quiet) const
    {
        return quiet < 1 ? TileTheme::quietInk(theme, c, quiet, keepPicked) : c;
    }
    QColor separator() const { return theme.separator.toQColor(); }

    // The date face of the small and wide sizes.
    View face(double weekdaySize, double tracking, double daySize, double glowOpacity, double glowRadius) const
    {
        const QDate today = cal.dayOf(now);
        View day = Text(CalendarWidget::dayText(today)).font(Font::system(daySize, Weight::Bold)).foreground(primary()).lineLimit(1);
        // The glow in the accent colour is left out on a solid white tile.
        if (!whitePlate)
            day = day.shadow(TileTheme::withOpacity(accent(), glowOpacity), glowRadius);
        return VStack({Text(CalendarWidget::weekdayText(today).toUpper())
                           .font(Font::system(weekdaySize, Weight::Bold).tracking(tracking))
                           .foreground(ink())
                           .lineLimit(1)
                           .minimumScaleFactor(0.7)
                           .id(QStringLiteral("weekday")),
                       day.id(QStringLiteral("dayNumber")),
                       Text(CalendarWidget::monthText(today))
                           .font(Font::system(weekdaySize, Weight::Medium))
                           .foreground(secondary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.7)
                           .id(QStringLiteral("month"))})
            .spacing(0);
    }

    View small() const { return face(10, 1.2, 38, 0.35, 8).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}); }

    // Sets today's date face beside the next three days: on a Friday the rows are Saturday, Sunday
    // and Monday. Each row is tagged "next.1" to "next.3" by its distance from today.
    View wide() const
    {
        Views rows;
        const QDate today = cal.dayOf(now);
        for (int i = 1; i <= 3; ++i) {
            const QDate d = today.addDays(i);
            // QDate returns an invalid date when a step leaves its range; such a row is dropped
            // instead of being drawn with empty texts.
            if (!d.isValid())
                continue;
            // Weekends stand out in the accent ink here, whereas dayCell() in the month grid makes
            // them quieter than weekdays.
            const QColor weekdayColor = CalendarWidget::isWeekend(d) ? ink() : secondary();
            rows.push_back(HStack({Text(CalendarWidget::weekdayText(d).toUpper())
                                       .font(Font::system(9, Weight::Bold))
                                       .foreground(weekdayColor)
                                       .lineLimit(1)
                                       .frame({.width = 30, .alignment = Alignment::Leading}),
                                   Text(CalendarWidget::dayText(d)).font(Font::system(12, Weight::Semibold)).foreground(primary()),
                                   Spacer(0)})
                               .spacing(8)
                               .id(QStringLiteral("next.") + QString::number(i)));
        }
        return HStack({face(9, 1, 32, 0.3, 7).frame({.width = 62}),
                       RoundedRect(0.5).fill(TileTheme::withOpacity(separator(), 0.6)).frame(1, 46),
                       VStack(rows).alignment(HAlign::Leading).spacing(4).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})})
            .spacing(12)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    // The access chip: "Show my events", or "Open Settings" when access was refused.
    View chip(bool compact, bool fits, const QString& id = kChip) const
    {
        // `denied` picks both the title and the symbol, and comes from deniedLive(), the same test
        // pressChip() uses to choose its action. The two have to stay on one test, or the chip
        // would promise something other than what it does.
        const QString title = denied ? L(QStringLiteral("perm.cal.settings"), QStringLiteral("Open Settings"))
                                     : L(QStringLiteral("perm.cal.allow"), QStringLiteral("Show my events"));
        Views label{Symbol(denied ? QStringLiteral("gearshape") : QStringLiteral("calendar.badge.checkmark"))};
        if (!compact)
            label.push_back(Text(title).lineLimit(fits ? 2 : 1).multilineTextAlignment(TextAlign::Leading));
        const QColor fill = accent();
        // With `fits` the chip spans its column and may wrap to two lines, so it gets the tighter
        // corner radius of 8. Otherwise it keeps its natural width on one line with a radius of
        // 20.
        const double radius = fits ? 8 : 20;
        View content = HStack(label).spacing(3).font(Font::system(8.5, Weight::Bold)).foreground(Qt::white).padding(
            EdgeInsets{3, 7, 3, 7});
        content = fits ? content.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}) : content.fixedSize(Axes::Horizontal);
        return content
            .background(Canvas([fill, radius](QPainter& p, const QRectF& r) { paintPlate(p, r, InsettableShape::rounded(radius), fill); }))
            .id(id);
    }

    // Marks sample events as an example. Its fixed horizontal size keeps the word from being
    // squeezed, so a header too narrow for it falls to the stacked variant offered to
    // FirstThatFits.
    View exampleLabel(double tracking, const QColor& color) const
    {
        return Text(L(QStringLiteral("cal.sample.label"), QStringLiteral("Example")))
            .font(Font::system(8, Weight::Bold).tracking(tracking))
            .foreground(color)
            .lineLimit(1)
            .fixedSize(Axes::Horizontal)
            .id(QStringLiteral("example"));
    }

    // An event's title over its when-text, each on one line, shrinking before it is cut.
    // `quiet` below 1 dims the lines (sample events) as far as they still read.
    View eventLines(const QString& title, double titleSize, double titleScale, const QString& when, double whenSize,
                    bool monoDigits = false, double quiet = 1) const
    {
        return VStack({Text(title).font(Font::system(titleSize, Weight::Semibold)).foreground(quieted(primary(), quiet)).lineLimit(1).minimumScaleFactor(titleScale),
                       Text(when)
                           .font(Font::system(whenSize, Weight::Medium).monospacedDigit(monoDigits))
                           .foreground(quieted(secondary(), quiet))
                           .lineLimit(1)
                           .minimumScaleFactor(0.8)})
            .alignment(HAlign::Leading)
            .spacing(1);
    }

    // One agenda row, 31 pt tall. That height is also the event height agendaView() passes to
    // agendaRows(), so both have to change together or the rows counted as fitting would no longer
    // fit.
    View agendaEvent(const CalendarEventItem& e, bool narrow) const
    {
        const QColor c = tint(e.calendarColor);
        return HStack({Canvas([c](QPainter& p, const QRectF& r) { paintPlate(p, r, InsettableShape::capsule(), c); }).frame(3, 22),
                       eventLines(e.title, 11, 0.8, CalendarWidget::agendaWhen(e, narrow, cal), 9.5),
                       Spacer(0)})
            .spacing(7)
            .frame({.height = 31, .maxWidth = kInfinity, .alignment = Alignment::Leading})
            .id(QStringLiteral("event.") + e.id);
    }

    // Builds the header parts first, measures them, and fills the remaining height with as many
    // day headings and events as agendaRows() grants. The small size has no title; there the chip
    // or the example label is the only thing above the rows.
    View agendaView(double width, double height) const
    {
        const bool showHeader = size != WidgetSize::small;
        const bool sample = agendaSource.isSample;
        Views column;
        if (showHeader) {
            View title = Text(L(QStringLiteral("cal.agenda"), QStringLiteral("AGENDA")))
                             .font(Font::system(9, Weight::Bold).tracking(1))
                             .foreground(ink())
                             .lineLimit(1)
                             .id(QStringLiteral("agendaTitle"));
            // Title and example label share a line when the width allows; otherwise the second
            // candidate stacks them.
            if (sample)
                column.push_back(FirstThatFits({HStack({title, Spacer(4), exampleLabel(0.8, secondary())}).spacing(6),
                                                VStack({title, exampleLabel(0.8, secondary())}).alignment(HAlign::Leading).spacing(1)},
                                               Axes::Horizontal));
            else
                column.push_back(title);
        }
        // The chip goes before the example label on a small tile, since there is room for one of
        // them. Small and tall tiles take the wrapping form of the chip because their columns are
        // narrow.
        if (needsChip)
            column.push_back(chip(false, size == WidgetSize::small || size == WidgetSize::tall).layoutPriority(1));
        else if (size == WidgetSize::small && sample)
            column.push_back(exampleLabel(0.8, secondary()));
        // The extra 5 is the stack's gap between the header and the rows, charged only when there
        // is a header. With a height of 150 and a header of 11, `used` is 16 and 134 remains: one
        // day heading of 16 and three events of 31 take 109, and a fourth would need 140.
        const double used = column.empty() ? 0 : heightOf(VStack(column).alignment(HAlign::Leading).spacing(5), width) + 5;
        const double rest = std::max(0.0, height - used);
        // The 16 and 31 repeat the frame heights of the heading below and of agendaEvent(); the
        // stack that holds the rows has no spacing, so their plain sum is the height used.
        const auto rows = CalendarWidget::agendaRows(agendaSource.events, now, rest, 16, 31, cal);
        if (rows.isEmpty()) {
            // An access or loading note takes the place of the plain text, so a calendar that
            // could not be read yet is not reported as having no events.
            column.push_back(Text(accessNote.value_or(L(QStringLiteral("cal.noEvents"), QStringLiteral("No upcoming events"))))
                                 .font(Font::system(10))
                                 .foreground(secondary())
                                 .multilineTextAlignment(TextAlign::Center)
                                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                                 .id(QStringLiteral("empty")));
        } else {
            Views list;
            // Below 130 pt of width agendaWhen() is asked for its narrow wording.
            const bool narrow = width < 130;
            for (const auto& row : rows) {
                if (row.isDay)
                    list.push_back(Text(row.title.toUpper())
                                       .font(Font::system(8.5, Weight::Bold).tracking(0.6))
                                       .foreground(secondary())
                                       .lineLimit(1)
                                       .frame({.height = 16, .maxWidth = kInfinity, .alignment = Alignment::BottomLeading})
                                       .id(QStringLiteral("dayRow.") + QString::number(row.number)));
                else
                    list.push_back(agendaEvent(row.event, narrow));
            }
            list.push_back(Spacer(0));
            column.push_back(VStack(list)
                                 .alignment(HAlign::Leading)
                                 .spacing(0)
                                 .opacity(sample ? 0.55 : 1)
                                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading}));
        }
        return VStack(column).alignment(HAlign::Leading).spacing(5).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }

    // Draws one month arrow for a step of -1 or 1. The id sits on the outer 24 by 22 frame, so the
    // click area placed from it is larger than the 20 by 18 capsule that is seen.
    View monthButton(int step) const
    {
        const QColor fill = TileTheme::withOpacity(accent(), 0.14);
        return ZStack({Capsule().fill(fill).frame(20, 18),
                       Symbol(step < 0 ? QStringLiteral("chevron.backward") : QStringLiteral("chevron.forward"))
                           .font(Font::system(10, Weight::Semibold))
                           .foreground(ink())})
            .frame(24, 22)
            .id(step < 0 ? kPrevious : kNext);
    }

    // Month title, week number and arrows on one line, with the access chip below when it is
    // needed. Away from the current month the title turns into the way back.
    View monthHeader() const
    {
        View title = Text(CalendarWidget::monthYearText(browsing ? shownMonth : cal.dayOf(now)))
                         .font(Font::system(13, Weight::Bold))
                         .foreground(primary())
                         .lineLimit(1)
                         .minimumScaleFactor(0.7)
                         .id(QStringLiteral("monthTitle"));
        // Only this wrapped title carries the return id. In the current month the id has no frame,
        // and placeButtons() therefore gives the return button an empty rectangle.
        if (browsing)
            title = HStack({title, Symbol(QStringLiteral("arrow.uturn.backward")).font(Font::system(8, Weight::Semibold)).foreground(ink())})
                        .spacing(4)
                        .id(kReturn);
        Views line{title, Spacer(0)};
        // The number is the week of today, so it is left out while another month is shown, where
        // it would not belong to the title.
        if (!needsChip && !browsing)
            line.push_back(Text(L(QStringLiteral("cal.weekPrefix"), QStringLiteral("W"))
                                + QString::number(CalendarWidget::weekOfYear(cal.dayOf(now), cal.firstWeekday)))
                               .font(Font::system(9, Weight::Semibold).monospacedDigit())
                               .foreground(secondary())
                               .lineLimit(1)
                               .fixedSize()
                               .padding(Edge::Trailing, 3)
                               .id(QStringLiteral("week")));
        line.push_back(monthButton(-1));
        line.push_back(monthButton(1));
        Views header{HStack(line).spacing(2)};
        if (needsChip)
            header.push_back(chip(false, false).layoutPriority(1));
        return VStack(header).alignment(HAlign::Leading).spacing(3);
    }

    // Draws a day's number above its row of event dots, on a disc when the day is today or
    // hovered. The cell's id is what ties it to hovering, clicks and the ends of the event bands.
    View dayCell(const QDate& date, const QList<QColor>& colors, bool hasEvents, double cellHeight, double font) const
    {
        const QDate today = cal.dayOf(now);
        const bool isToday = date == today;
        // Only a day with events lights up under the pointer. Today keeps its own filled disc even
        // then, because that case is tested first below.
        const bool highlighted = hasEvents && hovered == date;
        const QColor numberColor = isToday ? theme.prominentLabel().toQColor()
            : CalendarWidget::isWeekend(date) ? secondary()
                                              : primary();
        View number = Text(CalendarWidget::dayText(date))
                          .font(Font::system(font, isToday ? Weight::Bold : Weight::Medium))
                          .foreground(numberColor)
                          .lineLimit(1);
        // The disc is 10 pt wider than the font size, so a 13 pt number sits on a 23 pt disc. It
        // is lowered by 0.07 of the font size, and the bands in monthGrid() use the same shift to
        // stay level with it.
        const double d = font + 10;
        if (isToday) {
            const QColor fill = theme.prominentFill(false, false).toQColor();
            number = number.background(
                Canvas([fill](QPainter& p, const QRectF& r) { paintPlate(p, r, InsettableShape::circle(), fill); }).frame(d, d).offset(0, font * 0.07));
        } else if (highlighted) {
            number = number.background(Circle().fill(TileTheme::withOpacity(primary(), 0.14)).frame(d, d).offset(0, font * 0.07));
        }
        Views dots;
        for (const QColor& c : colors)
            dots.push_back(Circle().fill(tint(c)).frame(3, 3));
        // A day without dots still gets a clear row 3 pt high, so its number stands at the same
        // height as its neighbours'.
        View dotRow = dots.empty() ? View(Color(Qt::transparent).frame({.height = 3})) : View(HStack(dots).spacing(2).frame({.height = 3}));
        View cell = VStack({number, dotRow})
                        .spacing(1)
                        .frame({.maxWidth = kInfinity, .minHeight = cellHeight, .maxHeight = kInfinity})
                        .id(dayID(date));
        // A film points at today and the next days by their distance from today.
        const qint64 ahead = today.daysTo(date);
        return ahead >= 0 && ahead <= 3 ? cell.id(QStringLiteral("day") + QString::number(ahead)) : cell;
    }

    // The floating card of the hovered day's events.
    View dayCard(const QDate& day, const QList<CalendarEventItem>& events) const
    {
        Views rows{Text(CalendarWidget::dayTitle(day, now, cal).toUpper())
                       .font(Font::system(8.5, Weight::Bold).tracking(0.6))
                       .foreground(secondary())
                       .lineLimit(1)};
        // Three events at most are listed and the rest are counted: with five events the card
        // shows three and moreText(2).
        for (int i = 0; i < std::min<int>(3, int(events.size())); ++i) {
            const CalendarEventItem& e = events[i];
            const QColor c = tint(e.calendarColor);
            rows.push_back(HStack({Capsule().fill(c).frame(3, 20),
                                   eventLines(e.title, 10.5, 0.8, CalendarWidget::cardWhen(e, cal), 9, true),
                                   Spacer(0)})
                               .spacing(6)
                               .id(QStringLiteral("cardEvent.") + QString::number(i)));
        }
        if (events.size() > 3)
            rows.push_back(Text(CalendarWidget::moreText(int(events.size()) - 3))
                               .font(Font::system(8.5, Weight::Semibold))
                               .foreground(secondary())
                               .lineLimit(1)
                               .id(QStringLiteral("cardMore")));
        // Copied into a local so that the paint closure holds a value and not a pointer to this
        // CalLayout, which does not last until painting.
        const bool white = whitePlate;
        return VStack(rows)
            .alignment(HAlign::Leading)
            .spacing(4)
            .padding(EdgeInsets{7, 9, 7, 9})
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
            .background(Canvas([white](QPainter& p, const QRectF& r) {
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                const QPainterPath shape = continuousRoundedRect(r, 10);
                // A soft drop shadow 3 pt down.
                for (int i = 4; i >= 1; --i) {
                    // Four shapes are painted from the largest to the smallest, and where they
                    // overlap the shade builds up towards the card. Each has an alpha of 14 (255 *
                    // 0.22 / 4, cut to a whole number). For i = 4 the shape reaches 4 pt past both
                    // sides, 1 pt above the card and 7 pt below it.
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(0, 0, 0, int(255 * 0.22 / 4)));
                    p.drawPath(continuousRoundedRect(r.adjusted(-i, -i + 3, i, i + 3), 10 + i));
                }
                p.fillPath(shape, white ? QColor::fromRgbF(1, 1, 1, 0.88f) : QColor::fromRgbF(0.16f, 0.16f, 0.16f, 0.88f));
                QLinearGradient sheen(r.topLeft(), r.bottomLeft());
                sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, white ? 0.4f : 0.16f));
                sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.02f));
                p.fillPath(shape, sheen);
                QLinearGradient rim(r.topLeft(), r.bottomLeft());
                rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, white ? 0.9f : 0.38f));
                rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.08f));
                p.setPen(QPen(QBrush(rim), 0.8));
                p.setBrush(Qt::NoBrush);
                // The 0.8 pt outline is drawn 0.4 inside the edge, half its width, so that it
                // stays within the card; the radius shrinks by the same amount, from 10 to 9.6.
                p.drawPath(continuousRoundedRect(r.adjusted(0.4, 0.4, -0.4, -0.4), 9.6));
                p.restore();
            }))
            .padding(Edge::Vertical, 2)
            .id(kCard);
    }

    // Builds the weekday line and the week rows, lays the event bands behind them and the hover
    // card over them, then wraps the result in the two transitions. `cellHeight` is a minimum:
    // rows stretch when the grid is given more height.
    View monthGrid(double cellHeight, double dayFont) const
    {
        const auto days = CalendarWidget::monthDays(shownMonth, cal.firstWeekday);
        const auto weeks = CalendarWidget::weeksOf(days);
        // Marks are worked out for the shown month's interval and supply three things by day: dots
        // for the cells, bars for the bands and events for the hover.
        const DateInterval interval = cal.monthOf(cal.startOfDay(shownMonth));
        const auto marks = CalendarEventItem::monthMarks(monthEvents, interval, cal, 1);
        // A hovered day without an entry yields an empty list. Then no band is lit or dimmed and
        // no card appears, although hoveredDay() still returns the day.
        const QList<CalendarEventItem> hoveredEvents = hovered ? marks.events.value(*hovered) : QList<CalendarEventItem>();
        QSet<QString> hoveredIDs;
        for (const auto& e : hoveredEvents)
            hoveredIDs.insert(e.id);

        Views symbols;
        for (const QString& s : CalendarWidget::weekdaySymbols(cal.firstWeekday))
            symbols.push_back(Text(s)
                                  .font(Font::system(8.5, Weight::Bold))
                                  .foreground(secondary())
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.6)
                                  .frame({.maxWidth = kInfinity}));
        Views stack{HStack(symbols).spacing(2).id(QStringLiteral("weekdays"))};
        for (const auto& week : weeks) {
            Views cells;
            for (const auto& day : week) {
                // Blanks before the first and after the last day get clear cells that stretch like
                // real ones, which keeps the days under their weekday names. They have no id, so
                // the pointer finds no day there.
                if (!day) {
                    cells.push_back(Color(Qt::transparent).frame({.maxWidth = kInfinity, .minHeight = cellHeight, .maxHeight = kInfinity}));
                    continue;
                }
                cells.push_back(dayCell(*day, marks.dots.value(*day), marks.events.contains(*day), cellHeight, dayFont));
            }
            stack.push_back(HStack(cells).spacing(2).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
        }

        // Bands lie behind the numbers, placed from the cells laid out in this pass.
        const auto segments = CalendarWidget::bandSegments(weeks, marks.bars, cal);
        // The frames do not exist yet while the tree is being built, so the painter keeps the
        // pointer and reads them when it runs, after m_layout has been filled. It also keeps this
        // closure free of the CalLayout itself.
        const auto* layout = frames;
        const auto tintOf = tint;
        const View bands = Canvas([segments, layout, hoveredIDs, dayFont, tintOf](QPainter& p, const QRectF&) {
            if (!layout)
                return;
            // Cells are laid out in tile coordinates; the canvas paints in its own.
            const auto origin = layout->frame(kGrid);
            if (!origin)
                return;
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(-origin->topLeft());
            for (const auto& s : segments) {
                // A segment runs from its first to its last day cell within one week row. If
                // either cell has no frame, the segment is skipped and the others are still drawn.
                const auto first = layout->frame(dayID(s.first));
                const auto last = layout->frame(dayID(s.last));
                if (!first || !last)
                    continue;
                const bool lit = hoveredIDs.contains(s.eventID);
                // Bands have three strengths: 0.42 for events of the hovered day, 0.16 for the
                // others while some event is hovered, and 0.28 when none is.
                const double fill = lit ? 0.42 : !hoveredIDs.isEmpty() ? 0.16 : 0.28;
                const double stroke = lit ? 0.8 : 0.5;
                const QColor c = tintOf(s.color);
                // Taking off 3 pt leaves 1.5 pt free at each end, so bands that meet in
                // neighbouring cells stay apart. From a first cell starting at 10 to a last one
                // ending at 100 the width is 87, centred on 55.
                const double w = std::max(last->right() - first->left() - 3, 0.0);
                const double h = dayFont + 4;
                // Centres the band on the number, not on the cell. Below the number lie a 1 pt gap
                // and a 3 pt dot row, so it sits half of those 4 pt, that is 2, above the cell's
                // middle; the last term repeats the disc's shift in dayCell().
                const QPointF centre((first->left() + last->right()) / 2, first->center().y() - 2 + dayFont * 0.07);
                const QRectF band(centre.x() - w / 2, centre.y() - h / 2, w, h);
                const QPainterPath shape = continuousRoundedRect(band, h / 2);
                p.fillPath(shape, TileTheme::withOpacity(c, fill));
                p.setPen(QPen(TileTheme::withOpacity(c, stroke), 0.8));
                p.setBrush(Qt::NoBrush);
                p.drawPath(continuousRoundedRect(band.adjusted(0.4, 0.4, -0.4, -0.4), h / 2 - 0.4));
            }
            p.restore();
        });

        // Later children are drawn over earlier ones, so the bands come first and the numbers stay
        // readable on top of them. The grid id covers both and is the frame that the band painter
        // and the click area start from.
        View grid = ZStack({bands, VStack(stack).spacing(3)}).id(kGrid);
        // Sizes with a side column show the hovered day's events there, through upcoming(), so the
        // card is kept for sizes without one.
        const bool card = hovered && !hoveredEvents.isEmpty() && !CalendarWidget::hasColumn(size);
        if (card) {
            const int row = CalendarWidget::hoveredRow(weeks, hovered);
            // The card goes to the half of the grid away from the hovered row, to leave that day
            // visible. With five weeks, rows 0 and 1 put it at the bottom and rows 2 to 4 at the
            // top.
            const bool bottom = CalendarWidget::cardAtBottom(row, int(weeks.size()));
            grid = grid.overlay(dayCard(*hovered, hoveredEvents), bottom ? Alignment::Bottom : Alignment::Top);
        }
        // A month change slides both grids 24 points, the old one out and the new one in, fading, over 0.24 s.
        const TransitionStyle slide{.duration = 0.24, .curve = QEasingCurve::InOutQuad, .enter = {24 * slideSide, 0},
                                    .leave = {-24 * slideSide, 0}};
        // The two transitions are nested and keyed separately: the inner one reacts to a change of
        // the hovered day, the outer one to a change of month. Pointing at another day therefore
        // fades without sliding.
        grid = ViewTransition::view(motion, QStringLiteral("hoverFade"), hoverKey(), grid, hoverFade());
        return ViewTransition::view(motion, QStringLiteral("monthSlide"), shownMonth.toString(Qt::ISODate), grid.clipped(),
                                    slide);
    }

    // One event of the side column or the day strip. `day` is passed on to columnWhen(): the strip
    // has no day headings and supplies one for each event, while the lists pass none.
    View columnEvent(const CalendarEventItem& e, const std::optional<QString>& day, double quiet = 1) const
    {
        const QColor c = TileTheme::withOpacity(tint(e.calendarColor), quiet);
        return HStack({Canvas([c](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, c); })
                           .frame(6, 6)
                           .shadow(TileTheme::withOpacity(c, 0.6), 2)
                           .padding(Edge::Top, 3),
                       eventLines(e.title, 10, 0.75, CalendarWidget::columnWhen(e, day, cal), 9, false, quiet),
                       Spacer(0)})
            .alignment(VAlign::Top)
            .spacing(6)
            .id(QStringLiteral("column.") + e.id);
    }

    View noEvents() const
    {
        return Text(L(QStringLiteral("cal.noEvents"), QStringLiteral("No upcoming events")))
            .font(Font::system(9))
            .foreground(secondary())
            .lineLimit(2)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
            .id(QStringLiteral("empty"));
    }

    // Lists events under day headings in the given height. The 15 and 29 passed to agendaRows()
    // are the frame heights used below and have to stay equal to them, as the rows are stacked
    // without gaps.
    View dayList(const QList<CalendarEventItem>& events, double height, bool dimmed) const
    {
        const auto rows = CalendarWidget::agendaRows(events, now, height, 15, 29, cal);
        if (rows.isEmpty())
            return noEvents();
        // Sample events are quieter than real ones, still reading on the ground.
        const double quiet = dimmed ? 0.82 : 1;
        Views list;
        for (const auto& row : rows) {
            if (row.isDay)
                list.push_back(Text(row.title.toUpper())
                                   .font(Font::system(7.5, Weight::Bold).tracking(0.6))
                                   .foreground(quieted(ink(), quiet))
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.7)
                                   .frame({.height = 15, .maxWidth = kInfinity, .alignment = Alignment::Leading}));
            else
                list.push_back(columnEvent(row.event, std::nullopt, quiet)
                                   .frame({.height = 29, .maxWidth = kInfinity, .alignment = Alignment::TopLeading}));
        }
        return VStack(list).alignment(HAlign::Leading).spacing(0);
    }

    // Lays coming events out in rows of three, read across. With rows of 29 pt set 4 pt apart, a
    // height of 95 holds three rows (3 * 29 + 2 * 4), which gives a capacity of nine events.
    View dayStrip(const QList<CalendarEventItem>& events, double height, bool dimmed) const
    {
        const int capacity = CalendarWidget::stripRows(height) * 3;
        // comingUp() orders the events by start, so cutting the list to the capacity drops the
        // latest ones and keeps the nearest.
        QList<CalendarEventItem> kept = CalendarWidget::comingUp(events, now);
        if (kept.size() > capacity)
            kept.resize(capacity);
        if (kept.isEmpty())
            return noEvents();
        const double quiet = dimmed ? 0.82 : 1;
        Views rows;
        for (qsizetype i = 0; i < kept.size(); i += 3) {
            Views cells;
            // A last row that is not full is completed with clear cells so its events keep a third
            // of the width. Seven events give rows of three, three and one, the last with two
            // clear cells.
            for (qsizetype j = i; j < i + 3; ++j)
                cells.push_back(j < kept.size() ? columnEvent(kept[j], CalendarWidget::stripDay(kept[j], now, cal), quiet)
                                                      .frame({.height = 29, .minWidth = 10, .maxWidth = kInfinity, .alignment = Alignment::TopLeading})
                                                : Color(Qt::transparent).frame({.height = 29, .minWidth = 10, .maxWidth = kInfinity}));
            rows.push_back(HStack(cells).alignment(VAlign::Top).spacing(10));
        }
        return VStack(rows).alignment(HAlign::Leading).spacing(4);
    }

    View upcomingLabel() const
    {
        return Text(L(QStringLiteral("cal.upcoming"), QStringLiteral("UPCOMING")))
            .font(Font::system(8, Weight::Bold).tracking(1))
            .foreground(secondary())
            .lineLimit(1)
            .minimumScaleFactor(0.7)
            .id(QStringLiteral("upcomingTitle"));
    }

    // The side column when no day is hovered: a header, then a note, the strip or the list. A note
    // comes before any events, and the strip is used by the huge size alone, where this part spans
    // the full width.
    View upcomingList(double width, double height) const
    {
        const auto& source = columnSource;
        Views header;
        if (!source.isSample) {
            header.push_back(upcomingLabel());
        } else {
            header.push_back(FirstThatFits({HStack({upcomingLabel(), Spacer(4), exampleLabel(0.8, ink())}).spacing(6),
                                            VStack({upcomingLabel(), exampleLabel(0.8, ink())}).alignment(HAlign::Leading).spacing(3)},
                                           Axes::Horizontal));
            // The chip stands once on a tile: the month header beside this
            // column carries it, so the column shows only the "Example" label.
        }
        View top = VStack(header).alignment(HAlign::Leading).spacing(6);
        // The 6 is the stack's gap between header and body. Without it the rows would be counted
        // against height they do not have.
        const double rest = std::max(0.0, height - heightOf(top, width) - 6);
        View body;
        if (source.note)
            body = VStack({Text(*source.note).font(Font::system(9)).foreground(secondary()).lineLimit(3).id(QStringLiteral("note")), Spacer(0)})
                       .alignment(HAlign::Leading);
        else if (size == WidgetSize::huge)
            body = dayStrip(source.events, rest, source.isSample);
        else
            body = dayList(source.events, rest, source.isSample);
        return VStack({top, body, Spacer(0)}).alignment(HAlign::Leading).spacing(6).frame(
            {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }

    // Lists the hovered day's events in place of the upcoming ones, up to the limit for the size.
    // The marks are taken for the month of `day` itself, so the lookup does not depend on which
    // month the grid shows.
    View hoveredAgenda(const QDate& day, double width, double height) const
    {
        const DateInterval interval = cal.monthOf(cal.startOfDay(day));
        const auto marks = CalendarEventItem::monthMarks(monthEvents, interval, cal, 1);
        const QList<CalendarEventItem> events = marks.events.value(day);
        Views column{Text(CalendarWidget::dayTitle(day, now, cal).toUpper())
                         .font(Font::system(8, Weight::Bold).tracking(1))
                         .foreground(ink())
                         .lineLimit(1)
                         .minimumScaleFactor(0.7)
                         .id(QStringLiteral("hoverTitle"))};
        if (events.isEmpty()) {
            column.push_back(Text(L(QStringLiteral("cal.noEventsDay"), QStringLiteral("No events")))
                                 .font(Font::system(9))
                                 .foreground(secondary())
                                 .id(QStringLiteral("hoverEmpty")));
        } else {
            const int limit = CalendarWidget::hoverListLimit(size);
            for (int i = 0; i < std::min<int>(limit, int(events.size())); ++i)
                column.push_back(columnEvent(events[i], std::nullopt));
        }
        (void)width;
        (void)height;
        column.push_back(Spacer(0));
        return VStack(column).alignment(HAlign::Leading).spacing(8).frame(
            {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }

    // The hovered day's key: a change of it fades the grid and the column over 0.12 s.
    QString hoverKey() const { return hovered ? hovered->toString(Qt::ISODate) : QString(); }
    static TransitionStyle hoverFade() { return {.duration = 0.12, .curve = QEasingCurve::OutCubic}; }

    // Chooses between the hovered day's agenda and the upcoming list. The key is the hovered date
    // or an empty string, so the column fades when a day is entered, left or changed, and not on
    // other layouts.
    View upcoming(double width, double height) const
    {
        const bool agendaShown = hovered && CalendarWidget::hasColumn(size);
        return ViewTransition::view(motion, QStringLiteral("upcomingFade"), agendaShown ? hoverKey() : QString(),
                                    agendaShown ? hoveredAgenda(*hovered, width, height) : upcomingList(width, height),
                                    hoverFade());
    }

    View divider(double opacity) const
    {
        return RoundedRect(0.5).fill(TileTheme::withOpacity(separator(), opacity)).frame({.width = 1, .maxHeight = kInfinity}).padding(Edge::Vertical, 2);
    }

    // Picks the composition for the size. The agenda setting is looked at first and replaces the
    // month at any size for which isAgenda() holds.
    View body(double w, double h) const
    {
        if (agenda)
            return agendaView(w, h);
        switch (size) {
        case WidgetSize::small:
            return small();
        case WidgetSize::wide:
            return wide();
        case WidgetSize::wideTall:
        case WidgetSize::panorama: {
            // One constant serves both as the column's frame and as the width its texts are
            // measured at. If the two differed, wrapped lines would make the row count wrong.
            const double columnWidth = 92;
            return HStack({VStack({monthHeader(), monthGrid(17, 10.5)}).alignment(HAlign::Leading).spacing(5).frame(
                               {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading}),
                           divider(0.5), upcoming(columnWidth, h).frame({.width = columnWidth, .maxHeight = kInfinity})})
                .alignment(VAlign::Top)
                .spacing(9);
        }
        case WidgetSize::huge: {
            const View header = monthHeader();
            // The grid keeps its smallest height; the strip below takes the rest.
            const double gridHeight = heightOf(monthGrid(22, 13), w);
            // What remains after the header, the grid, the rule with its padding (1 + 1) and the
            // three 7 pt gaps between the four parts. With a height of 400, a header of 22 and a
            // grid of 190, that leaves 165 for the strip; a tile too low gives 0, not a negative
            // height.
            const double rest = std::max(0.0, h - heightOf(header, w) - gridHeight - 2 - 3 * 7);
            return VStack({header, monthGrid(22, 13).frame({.height = gridHeight}),
                           Rect().fill(TileTheme::withOpacity(separator(), 0.45)).frame({.height = 1}).padding(Edge::Top, 1),
                           upcoming(w, rest).frame({.height = rest, .maxWidth = kInfinity, .alignment = Alignment::TopLeading})})
                .alignment(HAlign::Leading)
                .spacing(7)
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
        }
        case WidgetSize::grand: {
            const double columnWidth = 118;
            return HStack({VStack({monthHeader(), monthGrid(30, 13), Spacer(0)}).alignment(HAlign::Leading).spacing(7).frame(
                               {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading}),
                           divider(0.5), upcoming(columnWidth, h).frame({.width = columnWidth, .maxHeight = kInfinity})})
                .alignment(VAlign::Top)
                .spacing(10);
        }
        default: // large, and the sizes this kind does not offer
            return VStack({monthHeader(), monthGrid(19, 11)}).alignment(HAlign::Leading).spacing(6).frame(
                {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
        }
    }
};

// The month grid's click region: a press opens the day under it.
class DayGridArea : public DrawnButtonArea {
public:
    // The base class gets the grid id and an empty action, because a plain button action could not
    // tell where it was pressed; the position goes through `press` instead.
    DayGridArea(QWidget* parent, std::function<void(const QPointF&)> press)
        : DrawnButtonArea(parent, kGrid, {})
        , m_press(std::move(press))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The event's position is relative to this area, while dayAt() compares with frames in
        // tile coordinates, hence the mapping to the parent. The day opens on the press itself,
        // not on the release.
        if (event->button() == Qt::LeftButton && m_press)
            m_press(mapToParent(event->position()));
        // Accepted for other buttons too, so a press on the grid does not go on to the tile below.
        event->accept();
    }

private:
    std::function<void(const QPointF&)> m_press;
};

// Reads the hover offset once per process and keeps it, so a later change of the variable has no
// effect. A text that is no whole number gives none, the same as an unset variable.
std::optional<qint64> hoverFromEnvironment()
{
    static const std::optional<qint64> offset = [] {
        const QString text = qEnvironmentVariable("QVN_CAL_HOVER");
        return WidgetOption::wholeNumberFrom(text);
    }();
    return offset;
}

} // namespace

// Sets the time before anything that depends on it, creates the click areas hidden, and ends with
// the first layout. follow() and the hover switch come before that layout so that it already
// reflects them.
CalendarWidgetView::CalendarWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setMouseTracking(true);
    followEnvironment(m_motion, m_env);
    // A pinned time replaces the clock, here and at each tick, which keeps the tile on one fixed
    // moment.
    m_now = m_env.pinnedTime ? *m_env.pinnedTime : QDateTime::currentDateTimeUtc();
    m_previous = new DrawnButtonArea(this, kPrevious, [this] { moveMonth(-1); });
    m_next = new DrawnButtonArea(this, kNext, [this] { moveMonth(1); });
    m_return = new DrawnButtonArea(this, kReturn, [this] {
        const QDate today = widgetCalendar().dayOf(m_now);
        // The second argument is the slide direction: going back from March to a today in May
        // counts as forward, and from July as backward.
        setMonth(today, shownMonth() && today > *shownMonth());
    });
    m_chip = new DrawnButtonArea(this, kChip, [this] { pressChip(); });
    m_grid = new DayGridArea(this, [this](const QPointF& at) {
        if (const auto day = dayAt(at))
            pressDay(*day);
    });
    for (DrawnButtonArea* b : {m_previous, m_next, m_return, m_chip, m_grid})
        b->hide();
    m_previous->setToolTip(L(QStringLiteral("cal.month.previous"), QStringLiteral("Previous month")));
    m_next->setToolTip(L(QStringLiteral("cal.month.next"), QStringLiteral("Next month")));
    m_return->setToolTip(L(QStringLiteral("cal.month.today"), QStringLiteral("Return to current month")));
    m_grid->setAccessibleDescription(L(QStringLiteral("cal.openDay"), QStringLiteral("Opens this day in Calendar")));
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        // A pinned time wins over the tick, and a tick without a valid time falls back to the
        // system clock. Times are kept in UTC; the calendar turns them into days.
        m_now = m_env.pinnedTime ? *m_env.pinnedTime : t.isValid() ? t.toUTC() : QDateTime::currentDateTimeUtc();
        // Asked for before the early return below, so that stale readings are refreshed even on
        // ticks that leave the picture as it is. Hidden tiles do not ask; showEvent() catches up.
        if (isVisible())
            requestEvents(true, true);
        // The layout reads the time only through the day and the events'
        // starts and ends: a minute before the next of them changes nothing.
        if (!m_env.pinnedTime && m_laidDay.isValid() && widgetCalendar().dayOf(m_now) == m_laidDay
            && (!m_nextChange.isValid() || m_now < m_nextChange))
            return;
        relayout();
    });
    follow();
    readHoverSwitch();
    relayout();
}

CalendarWidgetView::~CalendarWidgetView() = default;

// Built anew from the instance's settings at each call. A change of the first weekday therefore
// reaches the grid, the filters and the hit test with the next layout, with no copy to refresh.
DayCalendar CalendarWidgetView::widgetCalendar() const { return CalendarWidget::calendarFor(CalendarWidget::mondayFirst(instance())); }

bool CalendarWidgetView::isAgenda() const { return CalendarWidget::isAgenda(m_size, instance()); }

// The filter for coming events: the chosen calendar, or all of them, with no interval.
// monthFilter() uses the same calendar and adds the month's interval.
CalendarService::Filter CalendarWidgetView::calendarFilter() const
{
    return CalendarService::Filter{CalendarWidget::calendarID(instance()), std::nullopt};
}

// The filter for the shown month, or none where no month grid is drawn (agenda, small and wide) or
// the month has no valid interval. Callers take none to mean that there is nothing to ask for.
std::optional<CalendarService::Filter> CalendarWidgetView::monthFilter() const
{
    if (isAgenda() || m_size == WidgetSize::small || m_size == WidgetSize::wide)
        return std::nullopt;
    const DayCalendar cal = widgetCalendar();
    const QDate month = shownMonth().value_or(cal.dayOf(m_now));
    const DateInterval interval = cal.monthOf(cal.startOfDay(month));
    if (!interval.isValid())
        return std::nullopt;
    return CalendarService::Filter{CalendarWidget::calendarID(instance()), interval};
}

// The month browsed to, or none for the current one. Without browsing, an interaction demo may
// supply an offset from its seed: 2 in March shows May, and 0 counts as no offset.
std::optional<QDate> CalendarWidgetView::shownMonth() const
{
    if (m_browsedMonth)
        return m_browsedMonth;
    if (m_env.interactionDemo) {
        const auto months = CalendarOptions::monthSeed().wholeNumber(instance());
        if (months && *months != 0)
            return CalendarWidget::movedMonths(widgetCalendar().dayOf(m_now), months);
    }
    return std::nullopt;
}

// The day under the pointer comes first; without one, an interaction demo may name a day by its
// distance from today. Once the pointer leaves, the demo's day therefore shows again.
std::optional<QDate> CalendarWidgetView::hoveredDay() const
{
    if (m_pointerDay)
        return m_pointerDay;
    if (m_env.interactionDemo)
        return CalendarWidget::movedDays(widgetCalendar().dayOf(m_now), CalendarOptions::hoverSeed().wholeNumber(instance()));
    return std::nullopt;
}

// The single gate to the service's readings. Without a service, and for pictures and demos, it
// returns a default reading, so callers need not test for those cases before looking at the
// result.
CalendarService::Reading CalendarWidgetView::reading(const CalendarService::Filter& filter) const
{
    // Pictures and sample content never show the user's events.
    if (m_env.snapshotMode || m_env.showsDemoContent || !service())
        return {};
    return service()->reading(filter);
}

// Whether presses act and click areas get a place: on a live surface, and not in a picture or a
// demo.
bool CalendarWidgetView::interactive() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent;
}

// Access was refused and consent is no longer the open question. While consent is still needed
// this is false, so the chip offers to show events before it ever offers the settings.
bool CalendarWidgetView::deniedLive() const
{
    return interactive() && service() && !service()->needsConsent() && service()->accessBlocked();
}

bool CalendarWidgetView::needsAccessChip() const
{
    return (interactive() && service() && service()->needsConsent()) || deniedLive();
}

// The text for an agenda without rows, decided in order: still loading, then no note unless access
// was denied or the reading failed, then none while consent is needed, because the chip already
// asks for it.
std::optional<QString> CalendarWidgetView::accessNote() const
{
    const auto kind = reading(calendarFilter()).state.kind;
    // A first reading still running is not an empty calendar.
    if (kind == CalendarService::State::Kind::loading)
        return readingNote();
    if (kind != CalendarService::State::Kind::denied && kind != CalendarService::State::Kind::error)
        return std::nullopt;
    if (interactive() && service() && service()->needsConsent())
        return std::nullopt;
    return L(QStringLiteral("cal.accessNeeded"), QStringLiteral("Calendar access needed"));
}

QString CalendarWidgetView::readingNote()
{
    return L(QStringLiteral("cal.reading"), QStringLiteral("Reading calendars…"));
}

// Events for the agenda. Real readings are used unless the tile still waits for consent and has no
// earlier good reading; until then samples fill it. Samples count as such, with label and dimming,
// except in pictures, where they are drawn as ordinary events.
CalendarWidgetView::Source CalendarWidgetView::agendaSource() const
{
    const auto upcoming = reading(calendarFilter());
    if (!m_env.snapshotMode && !m_env.showsDemoContent) {
        const bool waitingForConsent = interactive() && service() && service()->needsConsent() && !upcoming.lastGood;
        if (!waitingForConsent)
            return {upcoming.lastGood.value_or(QList<CalendarEventItem>()), false, std::nullopt};
    }
    const Theme theme = TileTheme::resolve(m_env);
    return {CalendarWidget::sampleAgenda(m_now, theme.accent.toQColor(), widgetCalendar()), !m_env.snapshotMode, std::nullopt};
}

// Events for the side column, chosen by the state of the upcoming reading. Samples appear for
// pictures, demos and a tile still waiting for consent; otherwise it shows events, a note or
// nothing.
CalendarWidgetView::Source CalendarWidgetView::columnSource() const
{
    const auto upcoming = reading(calendarFilter());
    const auto samples = [this] {
        return CalendarWidget::sampleColumn(m_now, TileTheme::resolve(m_env).accent.toQColor(), widgetCalendar());
    };
    using K = CalendarService::State::Kind;
    switch (upcoming.state.kind) {
    case K::ready:
        return {upcoming.state.events, false, std::nullopt};
    case K::idle:
    case K::loading:
        // A refresh in progress keeps showing the last good events, so the column does not go
        // blank or flash a loading note at each reading.
        if (upcoming.lastGood)
            return {*upcoming.lastGood, false, std::nullopt};
        if (m_env.showsDemoContent || m_env.snapshotMode)
            return {samples(), true, std::nullopt};
        if (upcoming.state.kind == K::loading)
            return {{}, false, readingNote()};
        return {};
    case K::denied:
    case K::error:
        if (interactive() && service() && service()->needsConsent())
            return {samples(), true, std::nullopt};
        return {{}, false, L(QStringLiteral("cal.accessNeeded"), QStringLiteral("Calendar access needed"))};
    }
    return {};
}

// Events for the grid, from the best source at hand: samples for pictures and demos, then the
// month's own last good reading. Until that exists, the current month borrows the upcoming
// reading, while another month stays empty.
QList<CalendarEventItem> CalendarWidgetView::monthEvents(const QDate& month) const
{
    const DayCalendar cal = widgetCalendar();
    if (m_env.snapshotMode || m_env.showsDemoContent)
        return CalendarWidget::sampleMonth(m_now, TileTheme::resolve(m_env).accent.toQColor(), cal);
    if (const auto filter = monthFilter())
        if (const auto events = reading(*filter).lastGood)
            return *events;
    const QDate today = cal.dayOf(m_now);
    if (month.year() == today.year() && month.month() == today.month())
        return reading(calendarFilter()).lastGood.value_or(QList<CalendarEventItem>());
    return {};
}

// On a live surface a reading may be asked for whatever the access status; elsewhere only when the
// cached status already grants full access.
bool CalendarWidgetView::mayRequest() const
{
    if (!service() || m_env.snapshotMode || m_env.showsDemoContent)
        return false;
    return m_env.isLiveSurface || service()->cachedStatus() == CalendarAccess::fullAccess;
}

void CalendarWidgetView::requestEvents(bool upcoming, bool month)
{
    if (!mayRequest())
        return;
    // The real clock decides whether a reading is stale, not m_now, which may be pinned to a fixed
    // moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (upcoming)
        service()->refreshIfStale(calendarFilter(), now);
    // The month is read only with full access already granted, even on a live surface, where the
    // upcoming request above goes out without that condition.
    if (month)
        if (const auto filter = monthFilter(); filter && service()->cachedStatus() == CalendarAccess::fullAccess)
            service()->refreshIfStale(*filter, now);
}

// Connects to the current service and drops the links to the previous one. The early return
// matters because setEnvironment() calls this each time: connecting again to the same service
// would run each handler twice per signal.
void CalendarWidgetView::follow()
{
    if (m_followed == service())
        return;
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = service();
    if (!m_followed)
        return;
    connect(m_followed, &CalendarService::readingsChanged, this, &CalendarWidgetView::readingsChanged);
    connect(m_followed, &CalendarService::needsConsentChanged, this, [this] { relayout(); });
    // Records the starting state, so that readingsChanged() can tell a change to ready from a
    // service that was ready all along.
    m_upcomingKind = m_followed->state(calendarFilter()).kind;
}

void CalendarWidgetView::readingsChanged()
{
    if (m_env.snapshotMode || m_env.showsDemoContent)
        return;
    // The first good reading after consent fills the month at once.
    const auto kind = service()->state(calendarFilter()).kind;
    // True only for a change into ready: from denied or loading to ready it holds, from ready to
    // ready it does not, and neither does it when no earlier state is known.
    const bool turnedReady = kind == CalendarService::State::Kind::ready && m_upcomingKind && *m_upcomingKind != kind;
    // Stored before the request below, so a signal raised during that request is compared with the
    // new state and does not count as turning ready again.
    m_upcomingKind = kind;
    if (turnedReady && isVisible())
        requestEvents(false, true);
    relayout();
}

// Steps from the shown month, or from today's when none is browsed: -1 in March leads to 1
// February. When movedMonths() gives none, the tile stays where it is.
void CalendarWidgetView::moveMonth(int delta)
{
    const DayCalendar cal = widgetCalendar();
    const QDate base = shownMonth().value_or(cal.dayOf(m_now));
    const auto target = CalendarWidget::movedMonths(base, delta);
    if (target)
        setMonth(*target, delta > 0);
}

// Changes the browsed month and remembers the direction for the slide. The current month is stored
// as none rather than as a date, so the grid moves on by itself when today enters a new month.
void CalendarWidgetView::setMonth(const QDate& date, bool forward)
{
    const DayCalendar cal = widgetCalendar();
    const QDate today = cal.dayOf(m_now);
    m_monthStep = forward ? 1 : -1;
    const bool current = date.year() == today.year() && date.month() == today.month();
    // Other months are stored as their first day. Any date within the month then compares equal to
    // what is already browsed, and no needless request or layout follows.
    const std::optional<QDate> next = current ? std::nullopt : std::optional<QDate>(QDate(date.year(), date.month(), 1));
    if (next == m_browsedMonth)
        return;
    // Set before the request, because monthFilter() derives the interval to read from it through
    // shownMonth().
    m_browsedMonth = next;
    if (isVisible())
        requestEvents(false, true);
    relayout();
}

void CalendarWidgetView::setPointerDay(const std::optional<QDate>& day)
{
    // Mouse moves arrive far more often than the day changes; without this check each of them
    // would lay the whole tile out again.
    if (day == m_pointerDay)
        return;
    m_pointerDay = day;
    relayout();
}

void CalendarWidgetView::pressChip()
{
    if (!interactive() || !service())
        return;
    if (deniedLive())
        service()->openPrivacySettings();
    else
        service()->allowAccess();
}

void CalendarWidgetView::pressDay(const QDate& day)
{
    if (interactive())
        platform::CalendarDayOpener::shared().open(day);
}

// Finds the day whose cell holds a point in tile coordinates, using the days and frames of the
// last layout. The gaps between cells and the blank cells give none.
std::optional<QDate> CalendarWidgetView::dayAt(const QPointF& point) const
{
    for (const QDate& d : m_cellDays)
        if (const auto f = m_layout.frame(dayID(d)); f && f->contains(point))
            return d;
    return std::nullopt;
}

void CalendarWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    // Taken before m_env is replaced, because both filters depend on it. The comparison further
    // down then shows whether the new environment needs other readings, for example after a switch
    // to another calendar.
    const auto before = std::make_pair(calendarFilter(), monthFilter());
    m_env = environment;
    followEnvironment(m_motion, m_env);
    if (m_env.pinnedTime)
        m_now = *m_env.pinnedTime;
    follow();
    readHoverSwitch();
    if (isVisible() && std::make_pair(calendarFilter(), monthFilter()) != before)
        requestEvents(true, true);
    relayout();
}

void CalendarWidgetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CalendarWidgetView::mouseMoveEvent(QMouseEvent* event)
{
    // Three cases follow: over a cell its day is taken, in a gap within the grid the last day
    // stays so that the card does not flicker, and outside the grid the day is cleared. Without a
    // grid frame the empty rectangle contains no point, which also clears it.
    const auto day = dayAt(event->position());
    // Moving between cells hands the day over at once; a gap keeps the last day.
    if (day)
        setPointerDay(day);
    else if (m_pointerDay && !m_layout.frame(kGrid).value_or(QRectF()).contains(event->position()))
        setPointerDay(std::nullopt);
    TileView::mouseMoveEvent(event);
}

void CalendarWidgetView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    setPointerDay(std::nullopt);
}

void CalendarWidgetView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    readHoverSwitch();
    // Requests are skipped while the tile is hidden, so it asks for both readings as soon as it is
    // shown.
    requestEvents(true, true);
    relayout();
}

void CalendarWidgetView::readHoverSwitch()
{
    // Pictures are drawn without ever being shown: read on the first chance.
    if (!m_env.snapshotMode || m_hoverSeedRead)
        return;
    // Marked as read whatever the outcome, so the switch sets the pointer day once and later calls
    // cannot put it back. No layout is started here: the constructor, setEnvironment() and
    // showEvent() each lay out right after calling this.
    m_hoverSeedRead = true;
    if (const auto day = CalendarWidget::movedDays(widgetCalendar().dayOf(m_now), hoverFromEnvironment()))
        m_pointerDay = day;
}

// Moves the click areas onto the frames of the layout just run. An area gets an empty rectangle
// when its id was not laid out or when the tile is not interactive, so pictures and demos have
// nothing to press.
void CalendarWidgetView::placeButtons()
{
    const bool live = interactive();
    const auto place = [&](DrawnButtonArea* b, const QString& id) {
        b->place(live ? m_layout.frame(id).value_or(QRectF()) : QRectF());
    };
    place(m_previous, kPrevious);
    place(m_next, kNext);
    place(m_return, kReturn);
    place(m_chip, kChip);
    place(m_grid, kGrid);
    // Controls drawn over the grid take their clicks before it.
    for (DrawnButtonArea* b : {m_previous, m_next, m_return, m_chip})
        b->raise();
}

// Rebuilds the tile from the current state: fills a CalLayout, runs the layout, then moves the
// click areas and requests a repaint. The frames, m_cellDays and m_nextChange are renewed together
// here, so hit tests and the tick's early return match what is drawn.
void CalendarWidgetView::relayout()
{
    const DayCalendar cal = widgetCalendar();
    CalLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.whitePlate = m_env.solidWhiteTile;
    l.now = m_now;
    l.cal = cal;
    const ThemeStore* store = m_env.themeStore;
    const std::optional<Theme> widgetTheme = m_env.widgetTheme;
    // The closure lives on in the painted tree, so the theme is captured as a copy. The store is
    // held as a plain pointer and has to outlive that tree; without a store colours pass through
    // unchanged.
    l.tint = [store, widgetTheme](const QColor& c) {
        return store ? store->tint(c, 0, widgetTheme ? &*widgetTheme : nullptr) : c;
    };
    l.agenda = isAgenda();
    l.needsChip = needsAccessChip();
    l.denied = deniedLive();
    l.accessNote = accessNote();
    l.agendaSource = l.agenda ? agendaSource() : Source{};
    const QDate today = cal.dayOf(m_now);
    const auto shown = shownMonth();
    l.browsing = shown.has_value();
    l.shownMonth = shown.value_or(QDate(today.year(), today.month(), 1));
    l.hovered = hoveredDay();
    const bool grid = !l.agenda && m_size != WidgetSize::small && m_size != WidgetSize::wide;
    if (grid) {
        l.monthEvents = monthEvents(l.shownMonth);
        if (CalendarWidget::hasColumn(m_size))
            l.columnSource = columnSource();
        l.motion = &m_motion;
        // Turns the step into a side of the screen. A later month comes in from the right, and in
        // a right-to-left layout the sign flips so that it comes from the left.
        l.slideSide = m_monthStep * (layoutDirection() == Qt::RightToLeft ? -1 : 1);
    }
    // A layout of its own each time: one kept would hold the tree it measured,
    // which shares its views with the body, past the body's first paint.
    l.heightOf = [](const View& v, double width) {
        kit::Layout measure;
        // Fixing the vertical size within a practically unlimited height yields the view's natural
        // height at that width, not the height it would stretch to.
        measure.run(v.fixedSize(Axes::Vertical), QSizeF(width, 1e6));
        return measure.rootRect().height();
    };
    l.frames = &m_layout;
    // Lists the days that have cells in this layout, for dayAt(). It is emptied first, so a tile
    // that has switched to a size or view without a grid no longer finds days under the pointer.
    m_cellDays.clear();
    if (grid)
        for (const auto& d : CalendarWidget::monthDays(l.shownMonth, cal.firstWeekday))
            if (d)
                m_cellDays << *d;
    m_laidDay = today;
    // Finds the next moment at which an event on the tile starts or ends; ticks before it on the
    // same day skip the layout. At 10:00, with events from 9:30 to 10:30 and from 11:00 to 12:00,
    // it is 10:30. Lists this layout does not use are empty and add nothing.
    m_nextChange = {};
    for (const QList<CalendarEventItem>* events : {&l.agendaSource.events, &l.monthEvents, &l.columnSource.events})
        for (const CalendarEventItem& e : *events)
            // A zero-length event shows only at its instant: it goes a moment later.
            for (const QDateTime& at : {e.startDate, e.endDate, e.endDate > e.startDate ? QDateTime() : e.startDate.addMSecs(1)})
                if (at.isValid() && at > m_now && (!m_nextChange.isValid() || at < m_nextChange))
                    m_nextChange = at;
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    m_layout.run(l.body(w, h).frame(w, h), size());
    // Has to follow the run above, since the click areas are placed from the frames it has just
    // recorded.
    placeButtons();
    updateIfChanged();
}

} // namespace qv
