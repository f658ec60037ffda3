#pragma once

#include "model/WidgetOption.h"
#include "services/revenue/RevenueModel.h"

namespace qv {

// The Revenue kind's options. RevenueChoice reads them (with its own rules
// for lists, codes and links); the schema declares each key once.
struct RevenueOptions {
    static const WidgetOption& provider(); // "revenueProvider"
    static const WidgetOption& period();   // "revenuePeriod"
    static const WidgetOption& metrics();  // "revenueMetrics"
    static const WidgetOption& currency(); // "revenueCurrency"
    static const WidgetOption& link(RevenueMetric metric); // "revenueLink.<metric>"
    static const WidgetOption& stateSeed(); // "_state": a scripted status in pictures
    static const WidgetSchema& declared();
};

} // namespace qv
