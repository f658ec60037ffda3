#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Reminders tile's options and the seeds scripted pictures and films set.
struct RemindersOptions {
    static const WidgetOption& scope();         // "all" (default) or "list"
    static const WidgetOption& listID();        // the list shown while "scope" is "list"
    static const WidgetOption& sort();          // "due" (default) or "priority"
    static const WidgetOption& showCompleted(); // "off" (default) or "on"
    static const WidgetOption& stateSeed();     // "_state": loading, denied, consent or error, in pictures
    static const WidgetOption& doneSeed();      // "_done": sample ids drawn done, in films
    static const WidgetOption& goneSeed();      // "_gone": sample ids left out, in films
    static const WidgetSchema& declared();
};

} // namespace qv
