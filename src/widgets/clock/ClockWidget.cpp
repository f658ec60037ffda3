/*
 * Joins the kind's metadata to two factories, in a definition built once on first use; each
 * factory call makes a new view without a parent, for the caller to own.
 */
#include "widgets/clock/ClockWidget.h"

#include "widgets/clock/ClockSettingsView.h"
#include "widgets/clock/ClockWidgetView.h"

namespace qv {

const WidgetDefinition& ClockWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new ClockWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new ClockSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
