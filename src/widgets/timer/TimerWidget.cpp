#include "widgets/timer/TimerWidget.h"

#include "model/WidgetRegistry.h"
#include "widgets/timer/TimerSettingsView.h"
#include "widgets/timer/TimerWidgetView.h"

namespace qv {

const QString TimerWidget::kind = QStringLiteral("timer");

const WidgetMetadata& TimerWidget::metadata()
{
    static const WidgetMetadata metadata = [] {
        const auto def = WidgetRegistry::definition(kind);
        return def ? def->metadata : WidgetMetadata();
    }();
    return metadata;
}

WidgetTraits TimerWidget::traits()
{
    const auto existing = WidgetRegistry::traits(kind);
    return existing;
}

const WidgetDefinition& TimerWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new TimerWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance) -> QWidget* { return new TimerSettingsView(instance); },
    };
    return definition;
}

} // namespace qv
