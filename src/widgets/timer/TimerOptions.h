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
};

} // namespace qv
