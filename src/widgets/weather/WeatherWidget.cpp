#include "widgets/weather/WeatherWidget.h"

#include "widgets/weather/WeatherWidgetView.h"

namespace qv {

const WidgetDefinition& WeatherWidget::definition()
{
    // The settings view comes with the weather settings; until then none.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new WeatherWidgetView(size, environment);
        },
        {},
    };
    return definition;
}

} // namespace qv
