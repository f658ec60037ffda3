#pragma once

#include "model/WidgetOption.h"
#include "widgets/simpleclock/SimpleClockStyle.h"

#include <QList>

namespace qv {

// The Simple Clock's options, declared once for the tile and its settings view.
struct SimpleClockOptions {
    SimpleClockStyle faceStyle = SimpleClockStyle::outline; // "style": a style id, else outline
    bool is24h = true;                                  // "format": "24h" (default) or "12h"
    bool showDate = true;                               // "date": "show" (default) or "hide"
    bool accentTime = false;                            // "timeColor": "white" (default) or "accent"

    static const WidgetOption& style();
    static const WidgetOption& format();
    static const WidgetOption& date();
    static const WidgetOption& timeColor();
    // The rows under the style grid, in order.
    static const QList<const WidgetOption*>& rows();
    // Every option the kind reads, as it installs them with its traits.
    static const WidgetSchema& declared();

    static SimpleClockOptions read(const WidgetInstance* instance);
};

} // namespace qv
