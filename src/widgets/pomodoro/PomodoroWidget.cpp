/*
 * Pairs the pomodoro metadata with two factories, one for the tile and one for its settings view,
 * in a single definition built on the first call.
 */
#include "widgets/pomodoro/PomodoroWidget.h"

#include "widgets/pomodoro/PomodoroSettingsView.h"
#include "widgets/pomodoro/PomodoroView.h"

namespace qv {

const WidgetDefinition& PomodoroWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new PomodoroView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new PomodoroSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
