#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Reading List's one option, its queue, and the seeds scripted films set.
struct ReadingListOptions {
    static const WidgetOption& links();      // "readingLinks": the queue as compact JSON
    static const WidgetOption& addedSeed();  // "_added": a third sample, as if just dropped
    static const WidgetOption& readSeed();   // "_read": the first sample finished
    static const WidgetOption& overSeed();   // "_over": the drop ring shown
    static const WidgetOption& pressSeed();  // "_press": "open" or "done" drawn pressed
    static const WidgetSchema& declared();
};

} // namespace qv
