#include "WidgetPlacementStart.h"

#include "desktop/DesktopPlacement.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"

namespace qv::WidgetPlacementStart {

bool begin(const WidgetInstance& instance, GridStore& grid, ThemeStore& theme, const QPointF& at, bool dragging,
           Placed placed)
{
    if (!WidgetRegistry::definition(instance.kind))
        return false;
    if (grid.instanceCount(instance.kind) >= WidgetRegistry::maxInstances(instance.kind))
        return false;
    // The session places the copy taken now, whatever the page changes meanwhile.
    const WidgetInstance copy = instance;
    return DesktopPlacement::shared().begin(copy, grid, theme, at, dragging,
                                            [copy, placed = std::move(placed)](const QPointF& topLeft) {
                                                if (placed)
                                                    placed(copy, topLeft);
                                            });
}

std::optional<WidgetInstance> add(GridStore& grid, const WidgetInstance& copy, const QPointF& origin)
{
    auto added = grid.addFree(copy.kind, copy.size, copy.settings.value_or(WidgetSettings{}), origin);
    if (added)
        grid.highlight(added->id);
    return added;
}

} // namespace qv::WidgetPlacementStart
