/*
 * Declares the calendar tile's settings as static objects, each built on its first call, and
 * gathers all five into one schema. The settings view, the tile's logic and the film meet through
 * these key and value strings, so renaming one cuts it off from values already stored.
 */
#include "widgets/calendar/CalendarOptions.h"

#include "widgets/calendar/CalendarWidget.h"

namespace qv {

const WidgetOption& CalendarOptions::calendar()
{
    static const WidgetOption o{.key = QStringLiteral("calendar"),
                                .fallback = QString(),
                                .labelKey = QStringLiteral("cal.sources"),
                                .label = QStringLiteral("Calendar source"),
                                .type = WidgetOptionType::text};
    return o;
}

// CalendarWidget::isAgenda() compares the stored value with the literal "agenda", so both places
// must change together.
const WidgetOption& CalendarOptions::view()
{
    static const WidgetOption o{
        QStringLiteral("view"),
        QStringLiteral("month"),
        {{QStringLiteral("month"), QStringLiteral("cal.view.month"), QStringLiteral("Month")},
         {QStringLiteral("agenda"), QStringLiteral("cal.view.agenda"), QStringLiteral("Agenda")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("cal.view"),
        QStringLiteral("View"),
    };
    return o;
}

// CalendarWidget::mondayFirst() tests for "mon" alone, which is why any other value means Sunday.
const WidgetOption& CalendarOptions::weekStart()
{
    static const WidgetOption o{
        QStringLiteral("weekStart"),
        QStringLiteral("mon"),
        {{QStringLiteral("mon"), QStringLiteral("cal.monday"), QStringLiteral("Monday")},
         {QStringLiteral("sun"), QStringLiteral("cal.sunday"), QStringLiteral("Sunday")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("cal.weekStart"),
        QStringLiteral("Week starts on"),
    };
    return o;
}

// The settings view has no control for this seed or for hoverSeed(); the film sets them.
const WidgetOption& CalendarOptions::monthSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_month"), .label = QStringLiteral("Months from now"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

const WidgetOption& CalendarOptions::hoverSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_hoverDay"), .label = QStringLiteral("Day pointed at"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

// A new option takes effect in the schema only once it is added to this list.
const WidgetSchema& CalendarOptions::declared()
{
    static const WidgetSchema schema(CalendarWidget::kind, {calendar(), view(), weekStart(), monthSeed(), hoverSeed()});
    return schema;
}

} // namespace qv
