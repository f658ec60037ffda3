#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The companion's options; its tile and settings view read them here.
struct CompanionOptions {
    static const WidgetOption& species();   // "species": an animal, "cat" by default
    static const WidgetOption& accessory(); // "acc": none, bow, hat or glasses
    static const WidgetOption& name();      // "name": free text
    static const WidgetOption& night();     // "night": sleeps at night unless exactly "0"
    static const WidgetOption& hunger();    // "hunger": gets hungry unless exactly "0"
    static const WidgetOption& growth();    // "growth": grows with focus only when exactly "1"
    static const WidgetSchema& declared();
};

} // namespace qv
