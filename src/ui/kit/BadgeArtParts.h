#pragma once

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "ui/kit/BadgeArt.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QPainter;

namespace qv::badgeart {

// The strokes the badges' miniature drawings are made of, shared by the
// kit's drawings and those the kinds' folders hand to the registry.
QColor white(double a = 1);
using kit::rgb;
QColor faded(const QColor& c, double a);
// A w x h box centred on `centre`.
QRectF box(qreal w, qreal h, QPointF centre = {});
void fillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& brush);
void fillCapsule(QPainter& p, const QRectF& r, const QBrush& brush);
void fillCircle(QPainter& p, QPointF c, qreal d, const QBrush& brush);
QPen strokePen(const QBrush& brush, qreal width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin);
// A circle's outline from fraction a to b of its length, starting at its
// rightmost point and running clockwise on screen, turned clockwise by `turn` degrees.
QPainterPath trimmedCircle(QPointF c, qreal radius, double a, double b, double turn = 0);
// The text centred in `rect`, shrunk down to `minScale` when it is too wide.
void drawText(QPainter& p, const QString& text, const kit::Font& font, const QColor& color, const QRectF& rect,
              qreal minScale = 1);
// A four-pointed star: the outer radius on the axes, 0.24 of it on the diagonals.
QPainterPath starPath(qreal radius, QPointF at);
// A capsule `w` x `len` starting at the centre and pointing up, turned by `degrees`.
void hand(QPainter& p, qreal w, qreal len, double degrees, const QColor& color);
// A white dial of diameter d with ticks at 12, 3, 6 and 9 o'clock, their
// centres `reach` diameters from the middle.
void dialFace(QPainter& p, qreal d, qreal reach, const QColor& ticks);

} // namespace qv::badgeart
