#include "widgets/dayprogress/DayProgressOptions.h"

namespace qv {

const WidgetOption& DayProgressOptions::span()
{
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
    static const QList<const WidgetOption*> all{&span(), &palette()};
    return all;
}

} // namespace qv
