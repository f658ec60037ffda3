#pragma once

#include "kit/View.h"
#include "parts/InsettableShape.h"

#include <QColor>

class QLabel;
class QWidget;

namespace qv {

class Theme;
class ViewEnvironment;

// Pieces the market tiles (currencies, coins, shares) and their settings share.
namespace MarketParts {

// A plate of `shape` over the whole frame, raised unless `depth` is 0.
kit::View plate(const InsettableShape& shape, const QColor& fill, double depth, double strength = 1);
// A widget's own colour through the theme store (a shade of the accent with uniform colours on).
QColor tint(const ViewEnvironment& environment, const QColor& color, int shade);

// A settings title in the row font and the chrome's primary ink.
QLabel* settingsTitle(const QString& text, const Theme& chrome, QWidget* parent);
// "rgba(r,g,b,a)" of a colour at `opacity`, for a style sheet.
QString cssColor(const QColor& color, double opacity);

} // namespace MarketParts
} // namespace qv
