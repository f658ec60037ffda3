/*
 * Builds the day option and the schema once each, on first use, and hands out references to those
 * statics. The schema lists the day option before the place options.
 */
#include "widgets/sun/SunOptions.h"

#include "widgets/common/WidgetPlace.h"
#include "widgets/sun/SunWidget.h"

namespace qv {

const WidgetOption& SunOptions::days()
{
    static const WidgetOption option{.key = QStringLiteral("_days"), .label = QStringLiteral("Days from today"),
                                     .type = WidgetOptionType::wholeNumber};
    return option;
}

const WidgetSchema& SunOptions::declared()
{
    static const WidgetSchema schema(SunWidget::kind, QList<WidgetOption>{days()} + WidgetPlace::options());
    return schema;
}

} // namespace qv
