#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The focus timer's options: its plan (phase lengths, rounds, going on by
// itself, the sound), the run state it keeps and the seeds of its pictures.
// Its engine, tile and settings view read them here.
struct PomodoroOptions {
    static const WidgetOption& work();       // "work": focus minutes, 25 by default
    static const WidgetOption& shortBreak(); // "short": break minutes, 5 by default
    static const WidgetOption& longBreak();  // "long": long break minutes, 15 by default
    static const WidgetOption& rounds();     // "rounds": focus rounds before the long break, 4 by default
    static const WidgetOption& autoNext();   // "auto": "on" (default) or "off"
    static const WidgetOption& sound();      // "sound": a sound's raw value, "glass" by default
    static const WidgetOption& phase();      // "pomoPhase": the phase under way
    static const WidgetOption& done();       // "pomoDone": focus rounds done
    static const WidgetOption& ends();       // "pomoEnds": when the running phase ends (seconds since 1970)
    static const WidgetOption& left();       // "pomoLeft": the seconds left of a paused phase
    static const WidgetOption& seedPhase();  // "_phase": the phase a picture shows
    static const WidgetOption& seedDone();   // "_done": the rounds a picture shows done
    static const WidgetOption& run();        // "_run": a picture shows the timer running

    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
