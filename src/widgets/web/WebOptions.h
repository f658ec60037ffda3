#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The "web" settings keys: the address as typed, the zoom, the reload choice
// and whether clicks follow links.
struct WebOptions {
    static const WidgetOption& url();
    static const WidgetOption& zoom();
    static const WidgetOption& reload();
    static const WidgetOption& interactive();
    static const WidgetSchema& declared();
};

} // namespace qv
