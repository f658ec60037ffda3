#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The word clock's options: its language and how strongly the unused letters
// show. Its tile and settings view read them here.
struct WordClockOptions {
    // "language": "german" or "english"; with none stored the interface
    // language decides, so it has no fixed default.
    static const WidgetOption& language();
    static const WidgetOption& rest(); // "rest": the unused letters' opacity, 0 to 0.4, "0.22" by default
    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
