#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Crypto tile's options: the coin and the currency of its price.
struct CryptoOptions {
    static const WidgetOption& coin();     // "coin": a coin id, "bitcoin" by default
    static const WidgetOption& currency(); // "currency": "usd" (default) or "eur"
    static const WidgetSchema& declared();
};

} // namespace qv
