#pragma once

#include "custom/document/CustomElement.h"
#include "model/WidgetSize.h"

#include <QSizeF>
#include <QString>
#include <cmath>

namespace qv {

// The fixed numbers custom widget tiles are drawn with, by tile size.
namespace CustomTileMetrics {

double sizeFactor(WidgetSize size);
// The tile's points less 20 on each axis.
QSizeF tileRoom(WidgetSize size);
double rowGap(WidgetSize size);     // 3 × size factor
double elementGap(WidgetSize size); // 6 × size factor
int slotAllowance(WidgetSize size); // 12.5 × size factor, rounded
// Halves away from zero.
inline double roundHalfAway(double v) { return std::round(v); }

double baseFontSize(CustomTextStyle style);
// The element's text size in half points, never below 6.5.
double fontSize(const std::optional<CustomTextStyle>& style, WidgetSize size, double fit, const std::optional<double>& scale);
// An element's `scale` as a factor: absent 1, at most 2, at least 0.5.
double scaleFactor(const std::optional<double>& scale);

// A finite number within ±limit, or none: wild numbers count as absent.
std::optional<double> sane(const std::optional<double>& v, double limit = 100000);

} // namespace CustomTileMetrics
} // namespace qv
