#pragma once

#include "model/WidgetOption.h"

#include <QList>

namespace qv {

// The clock's four options: declared once here, read by the tile on every
// pass and offered by the settings view in this order.
struct ClockOptions {
    bool isAnalog = true;    // "style": "analog" (default) or "digital"
    bool is24h = true;       // "format": "24h" (default) or "12h"
    bool showSeconds = true; // "seconds": "show" (default) or "hide"
    bool showDate = true;    // "date": "show" (default) or "hide"

    static const WidgetOption& style();
    static const WidgetOption& format();
    static const WidgetOption& seconds();
    static const WidgetOption& date();
    static const QList<const WidgetOption*>& schema();
    static const WidgetOption& zone(); // "zone": a zone id, the copy's label
    // Every option the kind reads, as it installs them with its traits.
    static const WidgetSchema& declared();

    // Any stored text but the default's names the other choice.
    static ClockOptions read(const WidgetInstance* instance);
    friend bool operator==(const ClockOptions&, const ClockOptions&) = default;
};

} // namespace qv
