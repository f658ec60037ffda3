#pragma once

#include "CaptureResult.h"
#include "model/WidgetSize.h"

#include <QString>
#include <optional>

namespace qv {

namespace Snapshot {

// A kind's film as one strip of stills on black: a map cell (the tile with a
// tenths grid and each beat's number on its point), then one cell per moment
// of the film with its pointer frozen there. Written at scale 1.5. A kind
// without a film gives the map cell alone; an unknown kind writes nothing.
CaptureResult renderInteractionDemo(const QString& path, const QString& kind, std::optional<WidgetSize> size);

} // namespace Snapshot

} // namespace qv
