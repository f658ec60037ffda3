#include "widgets/clock/ClockWidget.h"

#include "model/WidgetRegistry.h"
#include "widgets/clock/ClockSettingsView.h"
#include "widgets/clock/ClockWidgetView.h"

namespace qv {

const QString ClockWidget::kind = QStringLiteral("clock");

const WidgetMetadata& ClockWidget::metadata()
{
    static const WidgetMetadata metadata = [] {
        const auto def = WidgetRegistry::definition(kind);
        return def ? def->metadata : WidgetMetadata();
    }();
    return metadata;
}

WidgetTraits ClockWidget::traits()
{
    WidgetTraits t;
    t.copyLabel = WidgetTraits::zoneName(QStringLiteral("zone"));
    t.showsOnLockScreen = true;
    return t;
}

const WidgetDefinition& ClockWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new ClockWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance) -> QWidget* { return new ClockSettingsView(instance); },
    };
    return definition;
}

} // namespace qv
