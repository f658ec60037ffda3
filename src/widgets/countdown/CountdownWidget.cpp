#include "widgets/countdown/CountdownWidget.h"

#include "model/WidgetRegistry.h"
#include "widgets/countdown/CountdownSettingsView.h"
#include "widgets/countdown/CountdownWidgetView.h"

namespace qv {

const QString CountdownWidget::kind = QStringLiteral("countdown");

const WidgetMetadata& CountdownWidget::metadata()
{
    static const WidgetMetadata metadata = [] {
        const auto def = WidgetRegistry::definition(kind);
        return def ? def->metadata : WidgetMetadata();
    }();
    return metadata;
}

WidgetTraits CountdownWidget::traits()
{
    // Its content keys and the title as copy label are the model's table entry.
    const WidgetTraits* known = WidgetTraits::fallback(kind);
    return known ? *known : WidgetTraits();
}

const WidgetDefinition& CountdownWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new CountdownWidgetView(size, environment);
        },
        [](const WidgetInstanceBinding& instance) -> QWidget* { return new CountdownSettingsView(instance); },
    };
    return definition;
}

} // namespace qv
