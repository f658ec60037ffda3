/*
 * Pairs the starfield metadata with two factories, one for the tile and one for its settings view,
 * in a single definition built on the first call and shared by later callers.
 */
#include "widgets/starfield/StarfieldWidget.h"

#include "widgets/starfield/StarfieldSettingsView.h"
#include "widgets/starfield/StarfieldWidgetView.h"

namespace qv {

const WidgetDefinition& StarfieldWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new StarfieldWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new StarfieldSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
