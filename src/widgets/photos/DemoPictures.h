#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <array>

class QPainter;

namespace qv {

// The sample photo of previews and pictures: a cat, aspect-filled with its
// face towards the right, and from 180 x 180 points a hand-written "My Cat :D"
// with an arrow at it. Never the user's pictures.
struct CatPortrait {
    CatPortrait() = delete;

    // The sample photo, drawn once per process (the program carries no
    // photo of its own); 1200 x 900 pixels.
    static const QImage& image();

    // Where the photo and its label go in a frame of `frame` points.
    struct Geometry {
        QSizeF drawn;        // the photo's drawn size (aspect fill)
        QPointF offset;      // its top-left corner, never inside the frame
        bool label = false;  // from 180 x 180 points
        double margin = 0;   // left margin of the label
        double top = 0;      // top margin of the label
        double fontSize = 0; // the label's size
        double lineWidth = 0;
        QPointF arrowFrom;
        QPointF arrowTo;     // 74 % across and 36 % down the drawn photo
    };
    static Geometry geometry(QSizeF frame, QSizeF photo);

    // Draws the portrait filling `frame` (origin at the painter's origin),
    // kept as pixels per size and scale.
    static void paint(QPainter& painter, QSizeF frame);
};

// The curved arrow the portrait's label points with: a quadratic curve
// bowing up, and two head strokes 0.5 radians either side of where it arrives.
QPainterPath pictureArrow(QPointF from, QPointF to, double width);

// A landscape drawn from nothing, for the demo film: sky, sun and three
// rolling hills in one of three palettes (1, 2, any other number).
struct FilmPicture {
    FilmPicture() = delete;

    struct Palette {
        QColor skyTop, skyBottom, sun;
        QPointF sunCentre; // fractions of the width and height
        std::array<QColor, 3> hills; // back to front
    };
    static Palette palette(int index);
    // The sun's radius for a picture of `size`.
    static double sunRadius(QSizeF size);
    // The ridge of hill `hill` (0...2) at `u` (0...1) across, for picture `index` and height h.
    static double ridge(int hill, int index, double u, double h);

    static void paint(QPainter& painter, QSizeF size, int index);
};

} // namespace qv
