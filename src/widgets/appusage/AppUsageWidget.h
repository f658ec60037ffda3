#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/appusage/AppUsageLedger.h"

#include <QColor>
#include <QStringList>
#include <array>
#include <optional>

namespace qv {

class Theme;
class ThemeStore;

// The "appusage" kind (App Time): which applications, or kinds of use, were
// in front longest over a range, with an optional daily goal. The counting is
// the app-usage service's; the tile only asks it for summaries.
struct AppUsageWidget {
    AppUsageWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static const QStringList& intervals();       // "10", "30", "60"
    static const QStringList& goalHourChoices(); // "1", "2", "3", "4", "6", "8"
    // Minutes between reloads: a listed interval, else 30.
    static int refreshMinutes(const std::optional<QString>& value);
    // The goal's length: a listed choice of hours, else 2 hours.
    static double goalSeconds(const std::optional<QString>& value);
    // The options as the tile reads them from an instance.
    static AppUsageRange range(const WidgetInstance* instance);
    static bool byCategory(const WidgetInstance* instance); // "group" exactly "categories"
    static AppUsageGoal goal(const WidgetInstance* instance);

    static QString headerTitle(AppUsageRange range);
    static QString smallCaption(AppUsageRange range);
    // "under 1 min", "5 min", "1 h 30 min"; the short form says "<1 min".
    static QString duration(double seconds);
    static QString shortDuration(double seconds);
    // Hours to one decimal in the interface language ("1.5").
    static QString hoursText(double seconds);

    struct GoalProgress {
        AppUsageGoal goal = AppUsageGoal::focus;
        double seconds = 0;
        double target = 0;
    };
    static QString goalProgressText(const GoalProgress& progress); // "1.5 / 2 h"
    // The goal's colour before tinting and the shade it is tinted with.
    struct GoalColor {
        QColor color;
        int shade = 0;
    };
    static GoalColor goalColor(const GoalProgress& progress);

    // Fixed sample data of pictures and previews.
    static AppUsageSummary demo(AppUsageRange range, bool byCategory);
    static const std::array<QColor, 6>& palette();
    // Palette colour `index` mod 6, tinted with shade (index mod 6) mod 3.
    static QColor accent(int index, const ThemeStore* store, const Theme* widgetTheme);

    // Rows a size shows with and without the goal row.
    static int rowsShown(WidgetSize size, bool goalRow);
    // Whether a size has room for the goal row.
    static bool showsGoal(WidgetSize size);
    // A row's visible name: a kind of use by its localised title.
    static QString visibleName(const AppUsageRow& row);
    // The symbol of a kind-of-use row's plate, and its colour index.
    static QString categorySymbol(AppCategory category);
    static int categoryIndex(AppCategory category);
};

} // namespace qv
