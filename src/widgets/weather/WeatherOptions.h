#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The weather tile's options, each key once: what its settings view offers,
// what the tile reads, the place it stands, and the seeds a picture is drawn
// with. Its tile, scene and settings view read them here.
struct WeatherOptions {
    static const WidgetOption& units();      // "units": "auto" (default), "c" or "f"
    static const WidgetOption& sky();        // "sky": "none" (default) or "fill"
    static const WidgetOption& dryWindow();  // "dryWindow": "off" (default) or "on"
    static const WidgetOption& animate();    // "animate": "always" (default) or "off"
    static const WidgetOption& sceneStyle(); // "sceneStyle": natural (default), glass, calm, classic
    static const WidgetOption& sceneLevel(); // "sceneLevel": "full", "soft" (default) or "off"
    static const WidgetOption& mode();       // "mode": "auto" (default) or "manual"
    static const WidgetOption& condition();  // "condition": the scene chosen by hand, "snow" by default
    static const WidgetOption& night();      // "night": "1" draws a chosen scene at night
    static const WidgetOption& city();       // "city": the name a picture shows
    // Seeds of pictures: the air reading, the hour and day pointed at, the
    // state shown and the strength of the rain or snow.
    static const WidgetOption& air();
    static const WidgetOption& scrub();
    static const WidgetOption& scrubDay();
    static const WidgetOption& state();
    static const WidgetOption& intensity();

    // Every option above and the place's, as the kind installs it.
    static const WidgetSchema& declared();
};

} // namespace qv
