#pragma once

#include <QTransform>

namespace qv {

// Where the two flaps stand at a flip progress: the upper flap falls from 0
// to −90° over the first half (ease-in), the lower from 90° to 0 over the
// second (ease-out); exactly one of them is drawn.
struct FlipFold {
    double topAngle = 0;
    double bottomAngle = 90;
    bool showsTop = true;
    bool showsBottom = false;

    // Progress below 0 or not a number counts as 0; above 1 as 1.
    static FlipFold at(double progress);
};

// A card's halves snapped to device pixels so the seam stays sharp.
struct FlipCardGeometry {
    double pixel = 1; // one device pixel in points
    double seam = 0;
    double topHeight = 0;
    double bottomHeight = 0;
    double radius = 0;

    // A scale that is not a positive number counts as 1.
    static FlipCardGeometry of(double width, double height, double scale);
    // The turn of a flap by `degrees` about the horizontal line y = `hingeY`,
    // seen in perspective from in front of a card `width` × `height`.
    static QTransform turn(double degrees, double hingeY, double width, double height);
};

} // namespace qv
