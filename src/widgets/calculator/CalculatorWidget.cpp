/*
 * Joins the calculator's metadata to two factories, one making its tile view and one its settings
 * view, in a single definition built on the first call and shared afterwards.
 */
#include "widgets/calculator/CalculatorWidget.h"

#include "widgets/calculator/CalculatorSettingsView.h"
#include "widgets/calculator/CalculatorView.h"

namespace qv {

const WidgetDefinition& CalculatorWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new CalculatorView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new CalculatorSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
