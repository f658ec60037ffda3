/*
 * Holds the kind's rules: how far a moment is into its year, month, week or day, and how that
 * becomes a percentage, a number of segments or the choice of four rows. definition() ties the
 * kind to its tile and settings view. The calculations keep no state between calls, so whoever
 * asks twice pays for the calendar twice.
 */
#include "widgets/yearprogress/YearProgressWidget.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/yearprogress/YearProgressSettingsView.h"
#include "widgets/yearprogress/YearProgressView.h"

#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& YearProgressWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            // Made without a parent, so whoever calls this factory has to take ownership.
            return new YearProgressView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new YearProgressSettingsView(instance, chrome); },
    };
    return definition;
}

QString YearProgressWidget::name(Span span)
{
    switch (span) {
    case Span::year: return QStringLiteral("year");
    case Span::month: return QStringLiteral("month");
    case Span::week: return QStringLiteral("week");
    case Span::day: return QStringLiteral("day");
    }
    return QStringLiteral("year");
}

YearProgressWidget::Span YearProgressWidget::span(const QString& text)
{
    // The comparison minds case: "month" gives month, but "Month" falls through to year.
    for (Span s : allSpans)
        if (name(s) == text)
            return s;
    return Span::year;
}

QString YearProgressWidget::title(Span span)
{
    switch (span) {
    case Span::year: return L(QStringLiteral("span.year"), QStringLiteral("Year"));
    case Span::month: return L(QStringLiteral("span.month"), QStringLiteral("Month"));
    case Span::week: return L(QStringLiteral("span.week"), QStringLiteral("Week"));
    case Span::day: return L(QStringLiteral("span.day"), QStringLiteral("Day"));
    }
    return {};
}

QString YearProgressWidget::stepTitle(Span span)
{
    return span == Span::day ? L(QStringLiteral("unit.hours"), QStringLiteral("hours"))
                             : L(QStringLiteral("unit.days"), QStringLiteral("days"));
}

std::optional<YearProgressWidget::Progress> YearProgressWidget::progress(Span span, const QDateTime& at,
                                                                         const QTimeZone& zone,
                                                                         Qt::DayOfWeek firstWeekday)
{
    const auto interval = CalendarInterval::containing(span, at, zone, firstWeekday);
    if (!interval)
        return std::nullopt;
    // This is elapsed time, not clock time: on a day of 23 hours, 11.5 hours in gives 0.5. An
    // interval of no length is turned away before it becomes the divisor.
    const qint64 duration = interval->start.msecsTo(interval->end);
    if (duration <= 0)
        return std::nullopt;
    Progress p;
    p.fraction = std::clamp(double(interval->start.msecsTo(at)) / double(duration), 0.0, 1.0);
    p.total = std::max(interval->totalUnits(span), 1);
    p.done = std::max(interval->unitsUntil(at, span), 0);
    return p;
}

bool YearProgressWidget::showsAll(const QString& style, WidgetSize size)
{
    // "bar" becomes four rows on large and wideTall, "ring" stays a ring at every size, and an
    // unknown style stays a single bar even on a large tile.
    const bool roomy = size != WidgetSize::small && size != WidgetSize::wide && size != WidgetSize::banner;
    if (style == QLatin1String("all"))
        return roomy;
    return style == QLatin1String("bar") && (size == WidgetSize::large || size == WidgetSize::wideTall);
}

QString YearProgressWidget::percent(double fraction, bool small)
{
    // A fraction that is not finite reads as 0. Small tiles round to whole percents, so 0.996
    // already shows as 100 there.
    const double f = std::isfinite(fraction) ? fraction : 0.0;
    const QString number = small ? Formatters::decimal(std::round(f * 100), 0) : Formatters::decimal(f * 100, 1);
    return number + QStringLiteral(" %");
}

// On a small tile 365 days give 26 segments, 31 days also 26, 24 hours 24 and a week 7. Elsewhere
// a total up to 60 keeps one segment per unit, with at least 7, and a year gets 52.
int YearProgressWidget::barSegments(int total, bool small)
{
    if (small)
        return std::clamp(total, 7, 26);
    return total >= 61 ? 52 : std::max(total, 7);
}

} // namespace qv
