#include "WidgetDetailPane.h"

#include "model/WidgetRegistry.h"

namespace qv {

WidgetSize WidgetDetailPane::previewSize(const QString& kind)
{
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(kind);
    if (!definition)
        return WidgetSize::large;
    if (kind == QLatin1String("timer") || kind == QLatin1String("stopwatch"))
        return WidgetSize::small;
    if (kind == QLatin1String("simpleclock") || kind == QLatin1String("pomodoro"))
        return WidgetSize::wide;
    if (kind == QLatin1String("weather"))
        return WidgetSize::grand;
    if (definition->metadata.allowedSizes.contains(WidgetSize::large))
        return WidgetSize::large;
    return definition->metadata.defaultSize;
}

} // namespace qv
