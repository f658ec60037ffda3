/*
 * Pairs the kind's metadata with two factories, one making its tile view and one its settings
 * view.
 */
#include "widgets/system/SystemWidget.h"

#include "widgets/system/SystemSettingsView.h"
#include "widgets/system/SystemView.h"

namespace qv {

const WidgetDefinition& SystemWidget::definition()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SystemView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new SystemSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
