/*
 * Builds one shared definition on the first call: the metadata plus factories for the tile and the
 * settings view, both made without a parent, so the caller must take ownership.
 */
#include "widgets/simpleclock/SimpleClockWidget.h"

#include "widgets/simpleclock/SimpleClockSettingsView.h"
#include "widgets/simpleclock/SimpleClockView.h"

namespace qv {

const WidgetDefinition& SimpleClockWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new SimpleClockView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new SimpleClockSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
