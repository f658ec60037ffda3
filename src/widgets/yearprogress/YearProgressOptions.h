#pragma once

#include "model/WidgetOption.h"
#include "model/WidgetSize.h"

#include <QList>

namespace qv {

// The year progress tile's two options, declared once for the tile and its
// settings view.
struct YearProgressOptions {
    // "span": "year" (default), "month", "week" or "day"; other text reads as year.
    static const WidgetOption& span();
    // "style": "bar" (default), "ring" or "all"; other text draws as a bar.
    static const WidgetOption& style();
    // The style choices a tile of `size` offers: "all" only where four rows fit.
    static WidgetOption styleFor(WidgetSize size);
    // Every option the kind reads, as it installs them with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
