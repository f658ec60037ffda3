/*
 * Fills the shared draft-tile hooks with functions that build, update and inspect a custom widget
 * view. A tile spec passes through one conversion into a render context, both when the tile is
 * made and when it is updated, so the two can't drift apart. The hooks stay in place until they
 * are cleared.
 */
#include "CustomDrawing.h"

#include "custom/view/CustomWidgetView.h"
#include "host/ViewEnvironment.h"
#include "ui/custom/CustomDraftTile.h"

namespace qv::CustomDrawing {

namespace {

CustomRenderContext renderContext(const CustomDraftTileSpec& spec)
{
    CustomRenderContext c;
    c.customWidgetDraft = spec.draft;
    c.customEditorCanvas = spec.canvas;
    c.canvasReport = spec.rowReport;
    c.canvasAreaReport = spec.areaReport;
    c.customFilmRows = spec.filmRows;
    c.customHeldSourcesOnly = spec.heldSourcesOnly;
    return c;
}

} // namespace

void install(CustomWidgetRuntime* runtime)
{
    CustomDraftTiles& tiles = CustomDraftTiles::installed();
    // The raw runtime pointer is captured here, so a runtime that isn't null must outlive the
    // installed hook.
    tiles.make = [runtime](const CustomDraftTileSpec& spec, const ViewEnvironment& environment) -> TileView* {
        CustomWidgetView::Sources sources;
        sources.runtime = runtime;
        sources.stores = environment.services.custom;
        // The definition handed in, whatever the store holds under its id.
        const CustomWidgetDefinition draft = spec.draft;
        // The lambda owns a copy of the draft and ignores the id it is asked for, so the view
        // doesn't depend on the spec staying alive.
        sources.definition = [draft](const QString&) -> std::optional<CustomWidgetDefinition> { return draft; };
        return new CustomWidgetView(spec.draft.kind(), spec.size, environment, std::move(sources), renderContext(spec));
    };
    tiles.update = [](TileView* tile, const CustomDraftTileSpec& spec) {
        // A tile of another class is left alone. Only the render context is passed on; the size
        // and the sources stay those given when the tile was made.
        if (auto* view = qobject_cast<CustomWidgetView*>(tile))
            view->setRenderContext(renderContext(spec));
    };
    tiles.cutLabels = [](const TileView* tile) {
        const auto* view = qobject_cast<const CustomWidgetView*>(tile);
        return view ? view->cutButtonLabels() : QStringList();
    };
}

// Assigning an empty value drops all the hooks at once, and with them the captured runtime
// pointer.
void uninstall() { CustomDraftTiles::installed() = {}; }

} // namespace qv::CustomDrawing
