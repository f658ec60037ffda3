/*
 * Declares the unit and fan options and joins them into the schema of the sensors kind. Each is a
 * function-local static, built on the first call and then returned by reference, so the traits,
 * the settings view and the tile all read the same objects.
 */
#include "widgets/sensors/SensorsOptions.h"

#include "widgets/sensors/SensorsWidget.h"

namespace qv {

const WidgetOption& SensorsOptions::unit()
{
    static const WidgetOption option{
        QStringLiteral("unit"),
        QStringLiteral("auto"),
        {{QStringLiteral("auto"), QStringLiteral("unit.auto"), QStringLiteral("Auto")},
         // The symbols read the same in every language.
         {QStringLiteral("celsius"), QString(), QStringLiteral("\u00B0C")},
         {QStringLiteral("fahrenheit"), QString(), QStringLiteral("\u00B0F")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("sensors.unit"),
        QStringLiteral("Unit"),
    };
    return option;
}

// SensorsView::relayout() compares the stored text with "show", so that value must stay the same
// in both places.
const WidgetOption& SensorsOptions::fans()
{
    static const WidgetOption option{
        QStringLiteral("fans"),
        QStringLiteral("show"),
        {{QStringLiteral("show"), QStringLiteral("common.show"), QStringLiteral("Show")},
         {QStringLiteral("hide"), QStringLiteral("common.hide"), QStringLiteral("Hide")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("sensors.fans.title"),
        QStringLiteral("Fan speed"),
    };
    return option;
}

const WidgetSchema& SensorsOptions::declared()
{
    // Built on first use because SensorsWidget::kind is a global of another source file, and C++
    // does not fix the order in which such globals are constructed across files.
    static const WidgetSchema schema(SensorsWidget::kind, {unit(), fans()});
    return schema;
}

} // namespace qv
