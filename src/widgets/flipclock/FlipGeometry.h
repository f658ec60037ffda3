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
    // The tilt's shade over the flap at a progress, in levels of 255.
    static int shade(double progress);
    // Whether a frame at progress `to` shows what the frame at `from` does not,
    // on a card `width` × `height` points at `scale`: the flap's free edge one
    // device pixel away or more, its shade 8 levels or more, the other flap, or
    // the flip's end. Where the flap moves less, its frame is not worth drawing.
    static bool showsAnew(double from, double to, double width, double height, double scale);
    // The card's rows (top, bottom, in its points) that the flap drawn at a
    // progress covers, with the tilt's shade on it: a frame of the flip
    // changes nothing else of the card.
    static QPointF flapRows(double progress, double width, double height, double scale);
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
