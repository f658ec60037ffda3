#pragma once

#include "CaptureResult.h"

namespace qv {

struct LiveCaptureRequest;

namespace Snapshot {

// The widget added to the capture's arrangement and run in a frameless window
// of its own over the wallpaper: the larger of its capture and resize frames
// plus 48 points each way, the tile at the top-left. After the settle passes
// (and, with a resize target, a resize and the passes again) the window's
// content is written at its device pixel ratio. Fails, writing nothing, for a
// kind the catalogue does not know.
CaptureResult renderWidgetLive(const LiveCaptureRequest& request);

} // namespace Snapshot
} // namespace qv
