#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Shortcuts kind's options, every key once.
struct ShortcutsOptions {
    static const WidgetOption& name();  // "name": the main shortcut's file name
    static const WidgetOption& label(); // "label": its button text (empty: the name)
    static const WidgetOption& icon();  // "icon": its symbol
    static const WidgetOption& more();  // "more": the further shortcuts, one per line
    static const WidgetOption& ranSeed();   // "_ran": a film's grid button drawn as run
    static const WidgetOption& pressSeed(); // "_press": a film's control drawn pressed
    static const WidgetSchema& declared();
};

} // namespace qv
