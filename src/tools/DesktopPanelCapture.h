#pragma once

#include "CaptureResult.h"

#include <QString>
#include <functional>

namespace qv {

struct LiveCaptureRequest;

namespace Snapshot {

// The widget added as a free-standing desktop widget to the capture's
// arrangement and shown by a desktop controller in its real panel, next to
// the panels of the starter arrangement. After the settle passes (and a
// resize, when asked) it says through `say` how the panel and its tile are
// sized, or that the widget got no panel, and writes the panel's content with
// its transparent margin. Fails, showing nothing, for an unknown kind.
CaptureResult renderDesktopPanel(const LiveCaptureRequest& request, const std::function<void(const QString&)>& say);

} // namespace Snapshot
} // namespace qv
