#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Terminal's options and the seeds a scripted film sets.
struct TerminalOptions {
    static const WidgetOption& mode();     // "shell" (default) or "monitor"
    static const WidgetOption& command();  // the monitored command, default "uptime"
    static const WidgetOption& interval(); // "5", "30" (default), "60" or "300" seconds
    // "1" while a command that came with a setup picked from outside waits
    // for the user's approval (WidgetTraits::commandHeldKey).
    static const WidgetOption& held();
    static const WidgetOption& ranSeed();   // "_ran": a third sample command
    static const WidgetOption& typedSeed(); // "_typed": the prompt's text
    static const WidgetOption& focusSeed(); // "_focus": the focus ring
    static const WidgetOption& pressSeed(); // "_press": "prompt" draws it pressed
    static const WidgetSchema& declared();
};

} // namespace qv
