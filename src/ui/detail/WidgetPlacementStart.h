#pragma once

#include "model/WidgetInstance.h"

#include <QPointF>
#include <functional>
#include <optional>

namespace qv {

class GridStore;
class ThemeStore;

// Putting a widget on the desktop from the settings window, shared by a
// kind's page and the sidebar's drag: a placement session over a copy of the
// instance, and the commit that adds it where the user chose.
namespace WidgetPlacementStart {

using Placed = std::function<void(const WidgetInstance& copy, const QPointF& origin)>;

// Starts a session at a screen point (y up) for a copy of `instance`; false,
// and nothing starts, for an unknown kind, a kind at its limit or when no
// window is key. `placed` runs once with the copy and the chosen top-left.
bool begin(const WidgetInstance& instance, GridStore& grid, ThemeStore& theme, const QPointF& at, bool dragging,
           Placed placed);

// Adds the copy at a top-left corner (its kind, size and settings) and
// highlights it; none when the store refuses.
std::optional<WidgetInstance> add(GridStore& grid, const WidgetInstance& copy, const QPointF& origin);

} // namespace WidgetPlacementStart
} // namespace qv
