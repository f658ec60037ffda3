#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The parked list and the seeds scripted pictures set.
struct DropZoneOptions {
    static const WidgetOption& items();     // "items": the parked files as JSON
    static const WidgetOption& countSeed(); // "_count": how many samples a demo shows
    static const WidgetOption& overSeed();  // "_over": a drag hovers over the tile
    static const WidgetOption& liftSeed();  // "_lift": the sample being dragged out
    static const WidgetSchema& declared();
};

} // namespace qv
