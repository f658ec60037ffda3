/*
 * Joins the kind's metadata with two factories, one for the tile and one for the settings page, in
 * a definition built on first use.
 */
#include "widgets/stopwatch/StopwatchWidget.h"

#include "widgets/stopwatch/StopwatchSettingsView.h"
#include "widgets/stopwatch/StopwatchView.h"

namespace qv {

const WidgetDefinition& StopwatchWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            // No parent is passed, so the caller has to take ownership.
            return new StopwatchView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new StopwatchSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
