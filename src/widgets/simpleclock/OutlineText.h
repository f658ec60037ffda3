#pragma once

#include "widgets/simpleclock/SimpleClockStyle.h"

#include <QPainterPath>
#include <QRectF>

namespace qv {

// A text as the outline of its glyphs in a style's face, scaled uniformly to
// fit a rectangle and centred on it.
namespace OutlineText {

// The glyph outline at the font's size, baseline at y = 0 (y down, as Qt draws).
QPainterPath outline(const QString& text, const QFont& font);
// Empty when the text has no outline or the rectangle has no area. Built
// once per text, style and size (main thread), then moved into place.
QPainterPath path(const QString& text, SimpleClockStyle style, const QRectF& rect);
// How many paths were built so far (benchmarks and tests).
int builds();

} // namespace OutlineText

} // namespace qv
