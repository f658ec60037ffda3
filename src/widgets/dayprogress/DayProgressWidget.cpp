/*
 * Joins the kind's metadata with two factories, one for its tile view and one for its settings
 * panel.
 */
#include "widgets/dayprogress/DayProgressWidget.h"

#include "widgets/dayprogress/DayProgressSettingsView.h"
#include "widgets/dayprogress/DayProgressWidgetView.h"

namespace qv {

const WidgetDefinition& DayProgressWidget::definition()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new DayProgressWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new DayProgressSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
