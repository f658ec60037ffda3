#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Smart Home kind's options: four keys per button ("t1"..."t6" target,
// "k1"..."k6" kind, "l1"..."l6" label, "i1"..."i6" symbol) and the seeds
// scripted pictures set.
struct SmartHomeOptions {
    static const WidgetOption& target(int n);
    static const WidgetOption& kind(int n);
    static const WidgetOption& label(int n);
    static const WidgetOption& icon(int n);
    static const WidgetOption& toggledSeed(); // "_toggled": buttons whose sample state is flipped, by number
    static const WidgetOption& ranSeed();     // "_ran": the shortcut button drawn as running
    static const WidgetOption& pressSeed();   // "_press": a control drawn pressed
    static const WidgetSchema& declared();
};

} // namespace qv
