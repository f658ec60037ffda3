/*
 * Declares the one hidden-style text option that picks a demo state, and the schema that holds it.
 */
#include "widgets/sensoruse/SensorUseOptions.h"

#include "widgets/sensoruse/SensorUseWidget.h"

namespace qv {

const WidgetOption& SensorUseOptions::stateSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_state"), .label = QStringLiteral("Demo state"), .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& SensorUseOptions::declared()
{
    // Built on first use, when the kind string is normally initialised.
    static const WidgetSchema schema(SensorUseWidget::kind, {stateSeed()});
    return schema;
}

} // namespace qv
