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
        [](const WidgetInstanceBinding& instance) -> QWidget* { return new PomodoroSettingsView(instance); },
    };
    return definition;
}

} // namespace qv
