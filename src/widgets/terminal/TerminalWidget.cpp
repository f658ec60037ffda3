/*
 * Pairs the kind's metadata with factories for its view and settings in one definition, built on
 * first use; the factories return new widgets without a parent, so the caller must take ownership.
 */
#include "widgets/terminal/TerminalWidget.h"

#include "widgets/terminal/TerminalSettings.h"
#include "widgets/terminal/TerminalView.h"

namespace qv {

const WidgetDefinition& TerminalWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new TerminalView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new TerminalSettings(instance, chrome); },
    };
    return definition;
}

} // namespace qv
