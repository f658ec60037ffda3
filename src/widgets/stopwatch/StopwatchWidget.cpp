#include "widgets/stopwatch/StopwatchWidget.h"

#include "model/WidgetRegistry.h"
#include "widgets/stopwatch/StopwatchSettingsView.h"
#include "widgets/stopwatch/StopwatchView.h"

namespace qv {

const QString StopwatchWidget::kind = QStringLiteral("stopwatch");

const WidgetMetadata& StopwatchWidget::metadata()
{
    static const WidgetMetadata metadata = [] {
        const auto def = WidgetRegistry::definition(kind);
        return def ? def->metadata : WidgetMetadata();
    }();
    return metadata;
}

WidgetTraits StopwatchWidget::traits()
{
    return WidgetRegistry::traits(kind);
}

const WidgetDefinition& StopwatchWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new StopwatchView(size, environment);
        },
        [](const WidgetInstanceBinding& instance) -> QWidget* { return new StopwatchSettingsView(instance); },
    };
    return definition;
}

} // namespace qv
