#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The quote tile's options; its tile and settings view read them here.
struct QuoteOptions {
    static const WidgetOption& collection(); // "collection": stoic, focus, wonder or own; "stoic" by default
    static const WidgetOption& cadence();    // "cadence": daily, hourly or launch; "daily" by default
    static const WidgetOption& own();        // "own": the user's lines, one a line; "" by default
    static const WidgetSchema& declared();
};

} // namespace qv
