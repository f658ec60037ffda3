#include "widgets/system/SystemWidget.h"

#include "widgets/system/SystemSettingsView.h"
#include "widgets/system/SystemView.h"

namespace qv {

const WidgetDefinition& SystemWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SystemView(size, environment); },
        [](const WidgetInstanceBinding& instance) -> QWidget* { return new SystemSettingsView(instance); },
    };
    return definition;
}

} // namespace qv
