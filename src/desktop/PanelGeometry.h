#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace qv {

struct WidgetInstance;
class ScreenProvider;

// Size and place of a desktop panel: the tile outset by a 22-point margin.
// Rectangles are global points with y growing upward (minY is the bottom edge);
// screens are passed as their visible frames, in the platform's order.
namespace PanelGeometry {

inline constexpr double margin = 22;

QSizeF tileSize(const WidgetInstance& instance);
QSizeF windowSize(const WidgetInstance& instance);

// The panel's bottom-left origin: the free position, else the grid cell, else a
// cascade place (PlacementGeometry), with the tile kept inside its display's
// visible frame; without a main display the fallback screen stands in.
QPointF origin(const WidgetInstance& instance, const QSizeF& size, const std::optional<QRectF>& mainVisibleFrame,
               const QList<QRectF>& visibleFrames);

// The same, with the main display and the displays of a screen provider.
QPointF origin(const WidgetInstance& instance, const QSizeF& size, const ScreenProvider& screens);
QList<QRectF> visibleFrames(const ScreenProvider& screens);

// The visible frame of the display a tile at this top-left corner belongs to:
// the largest overlap, else the nearest display; nothing without displays.
std::optional<QRectF> visibleFrame(const QPointF& topLeft, const QSizeF& tileSize, const QList<QRectF>& visibleFrames);

// The bounds a panel is kept in: its display's visible frame, else the main
// display's, else the first display's, else unbounded.
QRectF resolveBounds(const std::optional<QRectF>& panelVisibleFrame, const std::optional<QRectF>& mainVisibleFrame,
                     const QList<QRectF>& visibleFrames);

// The tile inside a panel frame, and the stored position (tile's top-left) of a panel frame.
QRectF tileFrame(const QRectF& panelFrame);
QPointF storedPosition(const QRectF& panelFrame);

} // namespace PanelGeometry
} // namespace qv
