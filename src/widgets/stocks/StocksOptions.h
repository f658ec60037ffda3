#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Stocks tile's options: the ticker symbol and whether the day chart shows.
struct StocksOptions {
    static const WidgetOption& symbol(); // "symbol": as typed, "AAPL" by default
    static const WidgetOption& spark();  // "spark": "show" (default) or "hide"
    static const WidgetSchema& declared();
};

} // namespace qv
