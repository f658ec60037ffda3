/*
 * Supplies the weather widget's definition: one object built on the first call and shared by later
 * calls, whose two factories create the tile view and the settings view.
 */
#include "widgets/weather/WeatherWidget.h"

#include "widgets/weather/WeatherSettingsView.h"
#include "widgets/weather/WeatherWidgetView.h"

namespace qv {

const WidgetDefinition& WeatherWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new WeatherWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new WeatherSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
