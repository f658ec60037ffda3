#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Currencies tile's options: its base and its targets.
struct CurrencyOptions {
    static const WidgetOption& base();    // "base": a code, "EUR" by default
    static const WidgetOption& targets(); // "targets": codes joined by ","
    static const WidgetSchema& declared();
};

} // namespace qv
