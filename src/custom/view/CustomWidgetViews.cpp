/*
 * Registers with the widget store a factory in two steps: the outer call fixes the kind, the inner
 * one builds a tile for a size and environment, reading the store and runtime from that
 * environment each time.
 */
#include "CustomWidgetViews.h"

#include "CustomWidgetView.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "host/ViewEnvironment.h"

namespace qv::CustomWidgetViews {

void install()
{
    CustomWidgetStore::setViewFactory([](const QString& kind) -> TileViewFactory {
        return [kind](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            CustomWidgetView::Sources sources;
            CustomWidgetStore* store = environment.services.customWidgets;
            sources.store = store;
            // Only live tiles fetch: previews and captures draw what the runtime already holds.
            sources.runtime = environment.services.customRuntime;
            // Captures the store pointer, not a definition; without a store the lookup finds
            // nothing.
            sources.definition = [store](const QString& k) -> std::optional<CustomWidgetDefinition> {
                return store ? store->definitionForKind(k) : std::nullopt;
            };
            return new CustomWidgetView(kind, size, environment, std::move(sources));
        };
    });
}

} // namespace qv::CustomWidgetViews
