#pragma once

namespace qv {

class CustomWidgetRuntime;

// The one way to draw a custom widget definition, stored or not, as the
// desktop's tile: the custom widget view handed to the settings window's
// layer (CustomDraftTiles::installed), for its previews, scenes, films and
// store pictures. `runtime` (may be null: pictures only) answers the sources
// of tiles that are not pictures.
namespace CustomDrawing {
void install(CustomWidgetRuntime* runtime);
void uninstall();
} // namespace CustomDrawing

} // namespace qv
