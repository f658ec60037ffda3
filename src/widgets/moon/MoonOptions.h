#pragma once

#include "model/WidgetOption.h"

#include <QList>

namespace qv {

// The Moon's two switches, declared once for the tile and its settings view;
// only the exact text "on" counts as on. The place keys are the sky widgets'
// shared ones (WidgetPlace).
struct MoonOptions {
    static const WidgetOption& stars();   // "stars": the sky and the veil behind the Moon
    static const WidgetOption& animate(); // "animate": the sky, veil and halo move
    static const QList<const WidgetOption*>& schema();
    static const WidgetOption& days(); // "_days": the day a picture shows, counted from today
    // Every option the kind reads, as it installs them with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
