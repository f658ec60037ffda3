#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Sticky Note's options: its pages (read through StickyNotes), its look,
// paper colour and font, and the seeds scripted films set.
struct StickyNoteOptions {
    static const WidgetOption& color();     // "color": a paper's raw value, "yellow" by default
    static const WidgetOption& textSeed();  // "_text": the text a film shows
    static const WidgetOption& typingSeed(); // "_typing": a film draws the caret and the ring
    static const WidgetSchema& declared();
};

} // namespace qv
