/*
 * Turns an App Time tile's stored options into checked values and supplies the texts, colours, row
 * counts and sample data that go with them. Stored text that is not recognised falls back to a
 * default, so callers get a usable range, goal or interval without checking again. Durations pass
 * through bounded() before they are rounded to whole numbers. The category rows of demo() and
 * visibleName() share one convention: an appID starting with "cat:" and a raw category as the
 * name. The functions keep no state between calls apart from constant tables built on first use.
 */
#include "widgets/appusage/AppUsageWidget.h"

#include "look/ThemeStore.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/appusage/AppUsageOptions.h"
#include "widgets/appusage/AppUsageSettingsView.h"
#include "widgets/appusage/AppUsageView.h"
#include "widgets/common/LauncherExamples.h"

#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& AppUsageWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new AppUsageView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new AppUsageSettingsView(instance, chrome); },
    };
    return definition;
}

const QStringList& AppUsageWidget::intervals()
{
    static const QStringList list = {QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("60")};
    return list;
}

const QStringList& AppUsageWidget::goalHourChoices()
{
    static const QStringList list = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")};
    return list;
}

// The text has to match a listed entry exactly, so "15" or a missing value gives 30, and toInt()
// sees nothing but listed numbers.
int AppUsageWidget::refreshMinutes(const std::optional<QString>& value)
{
    return value && intervals().contains(*value) ? value->toInt() : 30;
}

// "3" gives 3 * 3600 = 10800 seconds. The fallback of 7200 equals the choice "2".
double AppUsageWidget::goalSeconds(const std::optional<QString>& value)
{
    return value && goalHourChoices().contains(*value) ? value->toInt() * 3600.0 : 7200.0;
}

AppUsageRange AppUsageWidget::range(const WidgetInstance* instance)
{
    return AppUsageRanges::fromRaw(AppUsageOptions::range().text(instance)).value_or(AppUsageRange::last24Hours);
}

bool AppUsageWidget::byCategory(const WidgetInstance* instance)
{
    return AppUsageOptions::group().is(instance, QStringLiteral("categories"));
}

// Text other than "focus" and "limit" means no goal, so an unknown stored value hides the goal
// instead of failing.
AppUsageGoal AppUsageWidget::goal(const WidgetInstance* instance)
{
    const QString g = AppUsageOptions::goal().text(instance);
    if (g == QLatin1String("focus"))
        return AppUsageGoal::focus;
    if (g == QLatin1String("limit"))
        return AppUsageGoal::limit;
    return AppUsageGoal::off;
}

QString AppUsageWidget::headerTitle(AppUsageRange range)
{
    switch (range) {
    case AppUsageRange::today: return L(QStringLiteral("appusage.top.today"), QStringLiteral("Most used \u00B7 today"));
    case AppUsageRange::last7Days: return L(QStringLiteral("appusage.top.week"), QStringLiteral("Most used \u00B7 7 days"));
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumeration a title.
    case AppUsageRange::last24Hours: break;
    }
    return L(QStringLiteral("appusage.top"), QStringLiteral("Most used \u00B7 24 h"));
}

QString AppUsageWidget::smallCaption(AppUsageRange range)
{
    switch (range) {
    case AppUsageRange::today: return L(QStringLiteral("appusage.top.small.today"), QStringLiteral("Top \u00B7 today"));
    case AppUsageRange::last7Days: return L(QStringLiteral("appusage.top.small.week"), QStringLiteral("Top \u00B7 7 days"));
    case AppUsageRange::last24Hours: break;
    }
    return L(QStringLiteral("appusage.top.small"), QStringLiteral("Top \u00B7 24 h"));
}

namespace {

// Seconds as counted, within what a ledger can hold (not a number: none), so
// no figure overflows a whole number.
double bounded(double seconds) { return std::isfinite(seconds) ? std::clamp(seconds, -1e12, 1e12) : 0; }

qint64 wholeMinutes(double seconds)
{
    // Halves away from zero.
    return qint64(std::round(bounded(seconds) / 60));
}

QString durationText(double seconds, bool isShort)
{
    const qint64 minutes = wholeMinutes(seconds);
    // The test follows the rounding: 29 seconds round to 0 and read "under 1 min", while 30
    // seconds already count as 1 minute. Negative and non-finite input ends here too.
    if (minutes < 1)
        return isShort ? L(QStringLiteral("appusage.lt1.short"), QStringLiteral("<1 min"))
                       : L(QStringLiteral("appusage.lt1"), QStringLiteral("under 1 min"));
    // Hours are split from the rounded minutes, so 3599 seconds become 60 minutes and read "1 h 0
    // min", not "60 min". 5400 seconds give 90 minutes, hence 1 and 30.
    if (minutes >= 60)
        return isShort ? L(QStringLiteral("appusage.short.hm"), QStringLiteral("%1$d h %2$d min"), minutes / 60, minutes % 60)
                       : L(QStringLiteral("appusage.hm"), QStringLiteral("%1$d h %2$d min"), minutes / 60, minutes % 60);
    return L(QStringLiteral("appusage.m"), QStringLiteral("%d min"), minutes);
}

} // namespace

QString AppUsageWidget::duration(double seconds) { return durationText(seconds, false); }

QString AppUsageWidget::shortDuration(double seconds) { return durationText(seconds, true); }

QString AppUsageWidget::hoursText(double seconds)
{
    const double s = bounded(seconds);
    // 360 seconds are a tenth of an hour: 5400 / 360 = 15 tenths, which is 1.5 hours.
    const double hours = std::round(s / 360) / 10;
    const QString text = Formatters::trimmed(hours, 1, true);
    // If the formatter returns no text, the whole hours are shown, cut off rather than rounded.
    return text.isEmpty() ? QString::number(qint64(s / 3600)) : text;
}

QString AppUsageWidget::goalProgressText(const GoalProgress& progress)
{
    // The target is shown in whole hours, while the progress before the slash keeps one decimal.
    const qint64 targetHours = qint64(std::round(bounded(progress.target) / 3600));
    return hoursText(progress.seconds) + QStringLiteral(" / ") + L(QStringLiteral("appusage.hours"), QStringLiteral("%d h"), targetHours);
}

// Reaching the target is good for a focus goal and bad for a limit, so the same state gives green
// in one and red in the other. A limit of 7200 seconds turns amber from about 5760. Meeting the
// target exactly counts as reached.
AppUsageWidget::GoalColor AppUsageWidget::goalColor(const GoalProgress& p)
{
    const QColor green = QColor::fromRgbF(0.36f, 0.80f, 0.55f);
    const bool reached = p.seconds >= p.target;
    QColor c;
    if (p.goal == AppUsageGoal::focus)
        c = reached ? green : palette()[1];
    else if (reached)
        c = QColor::fromRgbF(0.95f, 0.35f, 0.35f);
    else if (p.seconds >= 0.8 * p.target)
        c = QColor::fromRgbF(0.96f, 0.70f, 0.25f);
    else
        c = green;
    return {c, reached ? 2 : 0};
}

AppUsageSummary AppUsageWidget::demo(AppUsageRange range, bool byCategory)
{
    // Scales the 24-hour sample to the range: 15600 seconds of work become 10920 for today and
    // 78000 for 7 days.
    const double c = range == AppUsageRange::today ? 0.7 : range == AppUsageRange::last7Days ? 5 : 1;
    AppUsageSummary s;
    if (byCategory) {
        const std::pair<AppCategory, double> rows[] = {
            {AppCategory::work, 15600},         {AppCategory::web, 7500},     {AppCategory::communication, 6480},
            {AppCategory::entertainment, 3120}, {AppCategory::creative, 1500}, {AppCategory::other, 720},
        };
        for (const auto& [category, seconds] : rows) {
            const QString raw = AppCategories::raw(category);
            // The raw category goes in as the name, not its title, because visibleName() parses it
            // back to find the localised one.
            s.rows.append({QStringLiteral("cat:") + raw, raw, seconds * c});
            s.total += seconds * c;
        }
        return s;
    }
    const auto& examples = LauncherExamples::shortcuts();
    // Each pair is an index into the launcher examples and a number of minutes. The list must hold
    // at least six entries, since at() does not allow an index past the end.
    const std::pair<int, int> rows[] = {{1, 192}, {0, 125}, {2, 70}, {4, 38}, {3, 25}, {5, 12}};
    // The total starts above zero, so it exceeds the sum of the rows: for 24 hours, 2400 + 462 *
    // 60 = 30120 seconds.
    s.total = 2400 * c;
    for (const auto& [index, minutes] : rows) {
        const AppShortcut& e = examples.at(index);
        s.rows.append({e.path, e.name, minutes * 60 * c});
        s.total += minutes * 60 * c;
    }
    return s;
}

const std::array<QColor, 6>& AppUsageWidget::palette()
{
    static const std::array<QColor, 6> colours = {
        QColor::fromRgbF(0.50f, 0.52f, 0.97f), QColor::fromRgbF(0.36f, 0.68f, 0.96f), QColor::fromRgbF(0.32f, 0.78f, 0.72f),
        QColor::fromRgbF(0.96f, 0.70f, 0.30f), QColor::fromRgbF(0.94f, 0.50f, 0.50f), QColor::fromRgbF(0.72f, 0.54f, 0.94f),
    };
    return colours;
}

QColor AppUsageWidget::accent(int index, const ThemeStore* store, const Theme* widgetTheme)
{
    // The remainder of a negative number is negative in C++, so 6 is added before the second
    // remainder: -1 becomes 5 and stays a valid palette index.
    const int k = ((index % 6) + 6) % 6;
    const QColor c = palette()[size_t(k)];
    return store ? store->tint(c, k % 3, widgetTheme) : c;
}

// Where there is room for a goal row, it costs one list row. The four sizes that ignore goalRow
// are the ones showsGoal() refuses, so the two functions have to change together.
int AppUsageWidget::rowsShown(WidgetSize size, bool goalRow)
{
    switch (size) {
    case WidgetSize::small: return 1;
    case WidgetSize::tall: return 6;
    case WidgetSize::wide: return 3;
    case WidgetSize::banner: return 4;
    case WidgetSize::large: return goalRow ? 3 : 4;
    case WidgetSize::wideTall: return goalRow ? 4 : 5;
    default: return goalRow ? 5 : 6;
    }
}

bool AppUsageWidget::showsGoal(WidgetSize size)
{
    return size != WidgetSize::small && size != WidgetSize::tall && size != WidgetSize::wide && size != WidgetSize::banner;
}

QString AppUsageWidget::visibleName(const AppUsageRow& row)
{
    // Both the prefix and a name that parses as a category are needed; otherwise the name is shown
    // as it stands.
    if (row.appID.startsWith(QLatin1String("cat:")))
        if (const auto c = AppCategories::fromRaw(row.name))
            return AppCategories::title(*c);
    return row.name;
}

QString AppUsageWidget::categorySymbol(AppCategory category)
{
    switch (category) {
    case AppCategory::work: return QStringLiteral("briefcase.fill");
    case AppCategory::communication: return QStringLiteral("bubble.left.and.bubble.right.fill");
    case AppCategory::web: return QStringLiteral("safari.fill");
    case AppCategory::creative: return QStringLiteral("paintbrush.pointed.fill");
    case AppCategory::entertainment: return QStringLiteral("play.rectangle.fill");
    case AppCategory::other: break;
    }
    return QStringLiteral("square.grid.2x2.fill");
}

// The colour index is the position in the enumeration, so reordering AppCategory would change the
// colours.
int AppUsageWidget::categoryIndex(AppCategory category) { return int(category); }

} // namespace qv
