#pragma once

#include "model/WidgetSize.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>

namespace qv::LockPaneGeometry {

// The lock screen's design pitch: one 96-point cell and one 12-point gap.
inline constexpr double cell = 96;
inline constexpr double gap = 12;
inline constexpr double pitch = cell + gap;

// The design size fitted into `frame` and centred; the whole frame when any
// side of either is not positive.
QRectF stage(const QSizeF& frame, const QSizeF& design);
// Editor points per design point.
double editorScale(const QRectF& stage, const QSizeF& design);
// The grid lines over the stage: none on its own edges nor within half a point
// of the far ones, none at all when the step is 4 editor points or less.
QList<QLineF> gridLines(const QRectF& stage, double scale);
// A tile of `size` at tile scale `k`, in design points.
QSizeF tilePoints(WidgetSize size, double k);
// The pixel ratio a tile's still is drawn at: never below one pixel per point.
double stillRatio(double displayRatio, double scale);
QSize stillPixels(const QSizeF& points, double displayRatio, double scale);
// Sizes by cell count, equal counts in the given order.
QList<WidgetSize> sortedSizes(const QList<WidgetSize>& allowed);
// A size chip's miniature: 9 points per cell.
QSizeF miniTile(WidgetSize size);

} // namespace qv::LockPaneGeometry
