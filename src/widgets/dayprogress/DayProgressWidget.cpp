#include "widgets/dayprogress/DayProgressWidget.h"

#include "model/WidgetRegistry.h"
#include "widgets/dayprogress/DayProgressSettingsView.h"
#include "widgets/dayprogress/DayProgressWidgetView.h"

namespace qv {

const QString DayProgressWidget::kind = QStringLiteral("dayprogress");

const WidgetMetadata& DayProgressWidget::metadata()
{
    static const WidgetMetadata metadata = [] {
        const auto def = WidgetRegistry::definition(kind);
        return def ? def->metadata : WidgetMetadata();
    }();
    return metadata;
}

WidgetTraits DayProgressWidget::traits()
{
    // Its content keys and the title as copy label are the model's table entry.
    const WidgetTraits* known = WidgetTraits::fallback(kind);
    return known ? *known : WidgetTraits();
}

const WidgetDefinition& DayProgressWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new DayProgressWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance) -> QWidget* { return new DayProgressSettingsView(instance); },
    };
    return definition;
}

} // namespace qv
