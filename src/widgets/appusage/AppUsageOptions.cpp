/*
 * Declares the choices a user can make for App Time and gathers them into one schema. Each
 * accessor builds its option on the first call and then returns the same object, so references to
 * it stay valid. The settings page builds its selectors from these options, and the view reads the
 * stored values through them.
 */
#include "widgets/appusage/AppUsageOptions.h"

#include "widgets/appusage/AppUsageWidget.h"

namespace qv {

namespace {

// The texts are read as Latin-1, one byte per character, so a literal with characters outside that
// set would come out garbled.
WidgetOptionValue v(const char* value, const char* key, const char* label)
{
    return {QString::fromLatin1(value), QString::fromLatin1(key), QString::fromLatin1(label)};
}

// The fallback has to be one of the listed values, as "24h" is for the range; otherwise the
// default would match no choice.
WidgetOption choice(const char* key, const char* fallback, QList<WidgetOptionValue> values, const char* labelKey, const char* label)
{
    return WidgetOption{QString::fromLatin1(key), QString::fromLatin1(fallback), std::move(values), std::nullopt, std::nullopt,
                        QString::fromLatin1(labelKey), QString::fromLatin1(label)};
}

} // namespace

const WidgetOption& AppUsageOptions::range()
{
    static const WidgetOption o = choice("range", "24h",
                                         {v("24h", "appusage.range.24h", "24 hours"), v("today", "appusage.range.today", "Today"),
                                          v("7d", "appusage.range.7d", "7 days")},
                                         "appusage.range", "Look back");
    return o;
}

const WidgetOption& AppUsageOptions::group()
{
    static const WidgetOption o = choice("group", "apps",
                                         {v("apps", "appusage.group.apps", "Apps"), v("categories", "appusage.group.categories", "Kinds of use")},
                                         "appusage.group", "Show");
    return o;
}

const WidgetOption& AppUsageOptions::goal()
{
    static const WidgetOption o = choice("goal", "off",
                                         {v("off", "appusage.goal.option.off", "Off"), v("focus", "appusage.goal.option.focus", "Focus"),
                                          v("limit", "appusage.goal.option.limit", "Limit")},
                                         "appusage.goal", "Goal for today");
    return o;
}

// The keys are empty because these labels are not looked up one by one. The settings page takes
// its choices from AppUsageWidget::goalHourChoices(), so the two lists have to agree.
const WidgetOption& AppUsageOptions::goalHours()
{
    // The settings view words each choice with "%d h".
    static const WidgetOption o = choice("goalHours", "2",
                                         {v("1", "", "1 h"), v("2", "", "2 h"), v("3", "", "3 h"), v("4", "", "4 h"), v("6", "", "6 h"),
                                          v("8", "", "8 h")},
                                         "appusage.goal.hours", "Hours");
    return o;
}

const WidgetOption& AppUsageOptions::every()
{
    static const WidgetOption o = choice("every", "30",
                                         {v("10", "appusage.every.10", "10 min"), v("30", "appusage.every.30", "30 min"),
                                          v("60", "appusage.every.60", "1 hour")},
                                         "appusage.every", "Update list");
    return o;
}

const WidgetSchema& AppUsageOptions::declared()
{
    // Calling the five accessors here builds any option that does not exist yet, so no caller has
    // to prepare them first.
    static const WidgetSchema schema(AppUsageWidget::kind, {range(), group(), goal(), goalHours(), every()});
    return schema;
}

} // namespace qv
