#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The News tile's options, read by the tile and its settings only through here.
struct NewsOptions {
    static const WidgetOption& feeds();    // "feeds": addresses, one a line; missing: the language's defaults
    static const WidgetOption& only();     // "only": comma-separated words a headline must hold one of
    static const WidgetOption& hide();     // "hide": comma-separated words no headline shown holds
    static const WidgetOption& read();     // "read": "dim" or "hide" for opened headlines
    static const WidgetOption& images();   // "images": "on" or "off"
    static const WidgetOption& interval(); // "interval": seconds between two ticker headlines
    static const WidgetOption& offsetSeed(); // "_offset": the ticker's step and the list's start in pictures
    static const WidgetOption& readSeed();   // "_read": a demo film draws the first row read
    static const WidgetSchema& declared();

    static bool showsImages(const WidgetInstance* instance);
    static bool hidesRead(const WidgetInstance* instance);
    // The ticker's step in seconds: the whole number stored, 10 when none, at least 4.
    static int step(const WidgetInstance* instance);
};

} // namespace qv
