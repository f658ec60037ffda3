/*
 * Joins the countdown's metadata with two factories, one creating its tile and one its settings
 * view, in a single definition that is built on first call and returned by reference.
 */
#include "widgets/countdown/CountdownWidget.h"

#include "widgets/countdown/CountdownSettingsView.h"
#include "widgets/countdown/CountdownWidgetView.h"

namespace qv {

const WidgetDefinition& CountdownWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new CountdownWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new CountdownSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
