/*
 * Builds the widget's options as function-local statics, each made on its first call and then
 * shared by reference. Choices list their allowed values, while hours carry a numeric range
 * instead. schema() gathers only the two choices, and declared() joins them with the hours under
 * DayProgressWidget::kind. Fallbacks are text, even for hours.
 */
#include "widgets/dayprogress/DayProgressOptions.h"
#include "widgets/dayprogress/DayProgressWidget.h"

namespace qv {

const WidgetOption& DayProgressOptions::span()
{
    // Filled by position: the two empty values are minimum and maximum, since a choice has no
    // range.
    static const WidgetOption option{
        QStringLiteral("span"),
        QStringLiteral("day"),
        {{QStringLiteral("day"), QStringLiteral("dayprogress.span.day"), QStringLiteral("Whole day")},
         {QStringLiteral("custom"), QStringLiteral("dayprogress.span.custom"), QStringLiteral("My hours")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("dayprogress.span"),
        QStringLiteral("Counts"),
    };
    return option;
}

const WidgetOption& DayProgressOptions::palette()
{
    static const WidgetOption option{
        QStringLiteral("palette"),
        QStringLiteral("sky"),
        {{QStringLiteral("sky"), QStringLiteral("dayprogress.palette.sky"), QStringLiteral("Sky")},
         {QStringLiteral("theme"), QStringLiteral("dayprogress.palette.theme"), QStringLiteral("Theme")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("dayprogress.palette"),
        QStringLiteral("Colours"),
    };
    return option;
}

const QList<const WidgetOption*>& DayProgressOptions::schema()
{
    // Storing addresses is sound because span() and palette() return statics, which outlive the
    // call.
    static const QList<const WidgetOption*> all{&span(), &palette()};
    return all;
}


const WidgetOption& DayProgressOptions::start()
{
    // Designated initialisers must keep WidgetOption's member order. The maximum is 23, the last
    // hour that can still begin within the day.
    static const WidgetOption option{.key = QStringLiteral("start"), .fallback = QStringLiteral("9"), .minimum = 0,
                                     .maximum = 23, .labelKey = QStringLiteral("dayprogress.from"),
                                     .label = QStringLiteral("From"), .type = WidgetOptionType::wholeNumber};
    return option;
}

const WidgetOption& DayProgressOptions::end()
{
    // Reaches 24, unlike start, so the hours can run to midnight; the fallbacks 9 and 17 span
    // eight hours.
    static const WidgetOption option{.key = QStringLiteral("end"), .fallback = QStringLiteral("17"), .minimum = 0,
                                     .maximum = 24, .labelKey = QStringLiteral("dayprogress.to"),
                                     .label = QStringLiteral("Until"), .type = WidgetOptionType::wholeNumber};
    return option;
}

const WidgetOption& DayProgressOptions::atHour()
{
    // Sets no fallback, so that member keeps its default; without a readable hour, the model shows
    // the present moment.
    static const WidgetOption option{.key = QStringLiteral("atHour"), .minimum = 0, .maximum = 24,
                                     .label = QStringLiteral("Hour shown")};
    return option;
}

const WidgetSchema& DayProgressOptions::declared()
{
    static const WidgetSchema schema(DayProgressWidget::kind, {span(), palette(), start(), end(), atHour()});
    return schema;
}

} // namespace qv
