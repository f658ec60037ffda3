/*
 * Declares the kind's two stored options with their choices and label keys, each built on first
 * use and handed out by reference. declared() joins them into the schema, while styleFor() returns
 * a copy of the style option trimmed to a tile's size.
 */
#include "widgets/yearprogress/YearProgressOptions.h"
#include "widgets/yearprogress/YearProgressWidget.h"

namespace qv {

const WidgetOption& YearProgressOptions::span()
{
    // The stored values have to match YearProgressWidget::name(); one added here without a name
    // there would read back as year.
    static const WidgetOption option{
        QStringLiteral("span"),
        QStringLiteral("year"),
        {{QStringLiteral("year"), QStringLiteral("span.year"), QStringLiteral("Year")},
         {QStringLiteral("month"), QStringLiteral("span.month"), QStringLiteral("Month")},
         {QStringLiteral("week"), QStringLiteral("span.week"), QStringLiteral("Week")},
         {QStringLiteral("day"), QStringLiteral("span.day"), QStringLiteral("Day")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("yearprogress.span"),
        QStringLiteral("Span"),
    };
    return option;
}

const WidgetOption& YearProgressOptions::style()
{
    static const WidgetOption option{
        QStringLiteral("style"),
        QStringLiteral("bar"),
        {{QStringLiteral("bar"), QStringLiteral("style.bar"), QStringLiteral("Bar")},
         {QStringLiteral("ring"), QStringLiteral("style.ring"), QStringLiteral("Ring")},
         {QStringLiteral("all"), QStringLiteral("style.all"), QStringLiteral("All four")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("yearprogress.style"),
        QStringLiteral("Style"),
    };
    return option;
}

WidgetOption YearProgressOptions::styleFor(WidgetSize size)
{
    WidgetOption option = style();
    // Drops "all", which therefore has to stay the last choice in style(). The sizes are those
    // showsAll() does not count as roomy, and the shared declaration stays whole because `option`
    // is a copy.
    if (size == WidgetSize::small || size == WidgetSize::wide || size == WidgetSize::banner)
        option.values.removeLast();
    return option;
}


const WidgetSchema& YearProgressOptions::declared()
{
    static const WidgetSchema schema(YearProgressWidget::kind, {span(), style()});
    return schema;
}

} // namespace qv
