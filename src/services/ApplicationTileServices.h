#pragma once

#include "model/TileServices.h"

namespace qv::ApplicationTileServices {

// What a preview, a picture or a capture hands its tiles: the services every
// tile reads, without an alarm, focus progress or the live weather reading.
TileServices forPreviews();
// What a placed tile is handed: the previews' services and the live ones.
TileServices forLiveTiles(Alarm* alarm, FocusCompanionProgress* focusProgress);

// The custom widget store every tile reads and the runtime live tiles keep
// current, installed once by the application or a capture mode.
void installCustomWidgets(CustomWidgetStore* store, CustomWidgetRuntime* runtime);

} // namespace qv::ApplicationTileServices
