#pragma once

#include "widgets/companion/CompanionWidget.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace qv {

// One pose of the animal, in figure units (see CompanionRenderer).
struct CompanionPose {
    double breath = 0; // -1…1
    double blink = 0;  // 0 open … 1 shut
    double lookX = 0;  // -1…1, towards the front
    double lookY = 0;  // -1…1, downwards
    double joy = 0;    // 0…1; above 0.5 the eyes are happy arcs
    bool sleeping = false;
    double chew = 0; // 0…1
    double wag = 0;  // -1…1
    double hop = 0;  // 0…1: lifted by 26 units
    double facing = 1;
    double phase = 0; // step and flutter phase, radians
    bool walking = false;
    double tilt = 0; // head rotation, radians
    CompanionWidget::Accessory accessory = CompanionWidget::Accessory::none;
};

// Draws one animal from ellipses, triangles and curves in figure units: the
// origin is the ground under its middle, x grows to its front, y downwards;
// the head centre is at 1.2 × breath − 70.
namespace CompanionRenderer {

struct Palette {
    QColor body, belly, blush, ink, accent;
};
Palette palette(CompanionWidget::Species species);

// The figure with its soft drop shadow, standing on `ground`, `unit` points a
// unit. A `still` frame keeps its blurred shadow for the next paint.
void draw(QPainter& p, CompanionWidget::Species species, const CompanionPose& pose, QPointF ground, double unit,
          bool still = false);
// The figure alone, in figure units, into a painter already placed.
void drawFigure(QPainter& p, CompanionWidget::Species species, const CompanionPose& pose);

} // namespace CompanionRenderer
} // namespace qv
