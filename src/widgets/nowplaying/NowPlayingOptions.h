#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Now Playing tile's options and the seeds of scripted demos.
struct NowPlayingOptions {
    static const WidgetOption& mode();      // "auto" (default) follows the players; any other value shows the demo
    static const WidgetOption& source();    // the player shown when not following live: "spotify" (default), ...
    static const WidgetOption& brandTint(); // "cover", "on", any other value keeps the theme
    static const WidgetOption& tint();      // the older form: "off" keeps the theme, anything else is "on"
    static const WidgetOption& playingSeed(); // "_playing": the demo plays
    static const WidgetOption& nextSeed();    // "_next": the demo shows its second track
    static const WidgetOption& volumeSeed();  // "_volume": the demo volume in per cent
    static const WidgetSchema& declared();
};

} // namespace qv
