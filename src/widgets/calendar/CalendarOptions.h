#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Calendar tile's options and the seeds scripted pictures set.
struct CalendarOptions {
    static const WidgetOption& calendar();   // a calendar's id; empty or absent: every calendar
    static const WidgetOption& view();       // "month" (default) or "agenda"
    static const WidgetOption& weekStart();  // "mon" (default) or "sun"; any other value is Sunday
    static const WidgetOption& monthSeed();  // "_month": months away from the current one
    static const WidgetOption& hoverSeed();  // "_hoverDay": days from today of the hovered day
    static const WidgetSchema& declared();
};

} // namespace qv
