/*
 * Ties the flip clock kind to its two views: the definition pairs the kind's metadata with one
 * factory for the tile and one for its settings page.
 */
#include "widgets/flipclock/FlipClockWidget.h"

#include "widgets/flipclock/FlipClockSettingsView.h"
#include "widgets/flipclock/FlipClockView.h"

namespace qv {

const WidgetDefinition& FlipClockWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            // Made without a parent, so whoever calls the factory has to take ownership of the
            // tile.
            return new FlipClockView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new FlipClockSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
