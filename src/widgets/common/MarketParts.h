#pragma once

#include "kit/View.h"
#include "parts/InsettableShape.h"

#include <QColor>

namespace qv {

class ViewEnvironment;

// Pieces the market tiles (currencies, coins, shares) share.
namespace MarketParts {

// A plate of `shape` over the whole frame, raised unless `depth` is 0.
kit::View plate(const InsettableShape& shape, const QColor& fill, double depth, double strength = 1);
// A widget's own colour through the theme store (a shade of the accent with uniform colours on).
QColor tint(const ViewEnvironment& environment, const QColor& color, int shade);

} // namespace MarketParts
} // namespace qv
