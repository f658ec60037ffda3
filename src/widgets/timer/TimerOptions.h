#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The timer's sound and ringing-length options, declared once for the engine
// (which reads them when the alarm starts) and the settings chips.
struct TimerOptions {
    static const WidgetOption& sound(); // "sound": WidgetSound raw values, "glass" by default
    static const WidgetOption& alarm(); // "alarm": AlarmLength raw values, "tenSeconds" by default
    // The stored value when it is offered, else the default.
    static QString read(const WidgetOption& option, const WidgetInstance* instance);
    static const WidgetOption& label();   // "label": the name shown under the time
    static const WidgetOption& minutes(); // "minutes": the length chosen, 1 to 120
    static const WidgetOption& endsAt();  // "endsAt": when a running timer ends (seconds since 1970)
    static const WidgetOption& paused();  // "paused": the seconds left of a paused timer
    static const WidgetOption& run();     // "_run": a picture shows the timer running
    static const WidgetOption& elapsed(); // "_elapsed": the seconds a picture shows gone
    // Every option the kind reads, as it installs them with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
