/*
 * Joins the timer's metadata, tile and settings page in one definition, built on first use and
 * then shared; passing no player makes the settings page use the system's.
 */
#include "widgets/timer/TimerWidget.h"

#include "widgets/timer/TimerSettingsView.h"
#include "widgets/timer/TimerWidgetView.h"

namespace qv {

const WidgetDefinition& TimerWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new TimerWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new TimerSettingsView(instance, nullptr, chrome); },
    };
    return definition;
}

} // namespace qv
