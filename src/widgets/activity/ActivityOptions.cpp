/*
 * Declares the tile's option and the schema that holds it. Both are function-local statics built
 * at the first call, so declared() does not read ActivityWidget::kind, a QString from another
 * source file, before it is asked for.
 */
#include "widgets/activity/ActivityOptions.h"

#include "widgets/activity/ActivityWidget.h"

namespace qv {

const WidgetOption& ActivityOptions::processes()
{
    static const WidgetOption option{
        QStringLiteral("processes"),
        QStringLiteral("on"),
        {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("activity.processes"),
        QStringLiteral("Program list"),
    };
    return option;
}

const WidgetSchema& ActivityOptions::declared()
{
    static const WidgetSchema schema(ActivityWidget::kind, QList<WidgetOption>{processes()});
    return schema;
}

} // namespace qv
