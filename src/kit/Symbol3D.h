#pragma once

#include "kit/View.h"

#include <QBrush>
#include <QImage>
#include <QString>

class QPainter;

namespace qv::kit {

// A symbol as a small lit relief in the foreground's colour: below 12 points,
// or without a picture, the flat glyph. Laid out in 1.15 s × 1.05 s; the
// picture fills a centred square of s / 0.62 (the glyph's em is 0.62 of it).
// In `multicolor` the symbol keeps its own colours: its colour picture
// ("<name>~mc"), else its plain picture untinted, else its flat colour form
// (below 12 points too), else the flat glyph in the foreground.
View Symbol3D(const QString& name, qreal size, bool multicolor = false);

namespace Symbol3DPictures {
constexpr qreal kSmallest = 12;
constexpr qreal kEmShare = 0.62;
// Whether `name` has a picture, without decoding it.
bool has(const QString& name);
// The picture ":/Symbols3D/<name>.png", or null; decoded on each call (paint
// keeps the reliefs it makes, not their pictures).
QImage image(const QString& name);
// Black with the picture's darkness as its opacity; made on each call.
QImage shade(const QString& name);
// Draws `name` at `size` points centred on `box`: the relief when it applies,
// else the flat glyph in `box` (for views that paint their own controls).
void paint(QPainter& painter, const QString& name, qreal size, const QRectF& box, const QBrush& foreground);
// The same in the symbol's own colours, as Symbol3D draws with `multicolor`;
// `size` 0 draws the flat colour form in `box`.
void paintInColour(QPainter& painter, const QString& name, qreal size, const QRectF& box, const QBrush& foreground);
// The name of a symbol's colour picture.
QString colourName(const QString& name);
} // namespace Symbol3DPictures

} // namespace qv::kit
