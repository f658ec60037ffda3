/*
 * Supplies the factories for the Moon's tile and settings view, and turns day offsets, ages and
 * times into the dates and texts the tile shows. The tile keeps the browsed offset itself:
 * browse() limits it, and shownDate() turns it, or the number from daysSeed(), into the day to
 * draw.
 */
#include "widgets/moon/MoonWidget.h"
#include "widgets/moon/MoonOptions.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/moon/MoonSettingsView.h"
#include "widgets/moon/MoonView.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

const WidgetDefinition& MoonWidget::definition()
{
    // Both factories return a new widget without a parent, so the caller has to take ownership of
    // it.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new MoonView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new MoonSettingsView(instance, chrome); },
    };
    return definition;
}

QString MoonWidget::percent(double fraction)
{
    const double v = std::round(fraction * 100);
    // A NaN or infinite share shows as 0, since converting such a value to an integer is
    // undefined. A share of 0.516 becomes 51.6, then 52.
    return QString::number(std::isfinite(v) ? qint64(v) : 0) + QStringLiteral(" %");
}

QString MoonWidget::ageText(double ageDays)
{
    // Days count from 1: an age of 14.8 gives 14 + 1 = 15. A negative age counts as day 1, as does
    // one that is not finite.
    const int n = std::isfinite(ageDays) ? int(std::floor(std::clamp(ageDays, 0.0, 1000.0))) + 1 : 1;
    return L(QStringLiteral("moon.age"), QStringLiteral("Day %d of the lunar cycle"), n);
}

int MoonWidget::browse(int offset, int steps)
{
    // The sum is taken in 64 bits so that a huge step count cannot overflow before the clamp. From
    // 58, five steps give 63, held at 60.
    return int(std::clamp<qint64>(qint64(offset) + steps, earliestDay, latestDay));
}

std::optional<int> MoonWidget::daysSeed(const WidgetInstance* instance)
{
    const auto value = MoonOptions::days().wholeNumber(instance);
    // A number outside the range of int counts as none instead of being cut down to a wrong day.
    // The browsing range is not applied here.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

QString MoonWidget::browseText(const QDateTime& date, int offset)
{
    const QString distance = offset <= 0 ? L(QStringLiteral("moon.daysAgo"), QStringLiteral("%d days ago"), -offset)
                                         : L(QStringLiteral("moon.inDays"), QStringLiteral("in %d days"), offset);
    return dateText(QStringLiteral("EEE d MMM"), date) + QStringLiteral(" \u00B7 ") + distance;
}

QString MoonWidget::timeText(const std::optional<MoonMath::Times>& times, bool rise)
{
    const QString dash = QStringLiteral("\u2013");
    if (!times)
        return dash;
    // A known time wins over the two flags. If the Moon sets that day but does not rise, neither
    // flag holds and the rise shows the dash.
    if (const auto& at = rise ? times->rise : times->set)
        return dateText(QStringLiteral("HH:mm"), *at);
    if (times->alwaysUp)
        return L(QStringLiteral("moon.allDay"), QStringLiteral("Up all day"));
    if (times->alwaysDown)
        return L(QStringLiteral("moon.noneToday"), QStringLiteral("None today"));
    return dash;
}

QString MoonWidget::dateText(const QString& pattern, const QDateTime& at)
{
    return Formatters::date(pattern, QString::fromUtf8(QTimeZone::systemTimeZoneId()))->format(at);
}

QDateTime MoonWidget::shownDate(const QDateTime& now, int offset)
{
    const QDateTime shown = now.addDays(offset);
    return shown.isValid() ? shown : now;
}

} // namespace qv
