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

// The glyph outlines of a text at the font's size 100 (each character's own
// contours, laid from kept ones; together the same as `outline`) and the ink
// box they fit by.
struct Glyphs {
    QPainterPath all;
    QList<QPainterPath> perCharacter;
    QList<QList<QPainterPath>> contours; // each character's, one a path, in its order
    QRectF box;
};
const Glyphs& glyphs(const QString& text, SimpleClockStyle style);
// The fit `path` gives `text` in a rectangle at the origin of `size`: size-100
// glyph points to the rectangle's. Not invertible when there is nothing to fit.
QTransform fit(const QRectF& box, const QSizeF& size);
// `glyphs` under `fit`, moved to `topLeft`: `path` is this with the text's own fit.
QPainterPath placed(const QPainterPath& glyphs, const QTransform& fit, const QPointF& topLeft);

} // namespace OutlineText

} // namespace qv
