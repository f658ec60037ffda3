#include "widgets/WidgetViews.h"

#include "model/WidgetRegistry.h"
#include "widgets/clock/ClockWidget.h"

namespace qv {

void registerBuiltInWidgetViews()
{
    const auto install = [](const WidgetDefinition& d) {
        WidgetRegistry::installViews(d.kind(), d.makeView, d.makeSettingsView);
    };
    install(ClockWidget::definition());
}

} // namespace qv
