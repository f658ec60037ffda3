#pragma once

#include "model/WidgetOption.h"

namespace qv {

// What the Photos tile and its settings read: the folder, fill or fit, the
// advance interval, shuffle, the caption and what it shows; and two seeds.
struct PhotosOptions {
    static const WidgetOption& folder();      // an absolute path; empty: none chosen
    static const WidgetOption& fit();         // exactly "fit" fits; anything else fills
    static const WidgetOption& interval();    // exactly "10", "30" or "120" seconds; anything else: no advancing
    static const WidgetOption& shuffle();     // exactly "on" shuffles
    static const WidgetOption& caption();     // exactly "on" shows the caption
    static const WidgetOption& captionMode(); // exactly "date" shows the capture date; anything else the name
    static const WidgetOption& stateSeed();   // "_state": "unset", "loading" or "empty" in pictures
    static const WidgetOption& photoSeed();   // "_photo": the film's picture (0...3)
    static const WidgetSchema& declared();
};

} // namespace qv
