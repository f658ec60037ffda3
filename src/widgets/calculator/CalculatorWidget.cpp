#include "widgets/calculator/CalculatorWidget.h"

#include "widgets/calculator/CalculatorSettingsView.h"
#include "widgets/calculator/CalculatorView.h"

namespace qv {

const WidgetDefinition& CalculatorWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new CalculatorView(size, environment); },
        [](const WidgetInstanceBinding& instance) -> QWidget* { return new CalculatorSettingsView(instance); },
    };
    return definition;
}

} // namespace qv
