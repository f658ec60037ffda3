#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QColor;
class QDateTime;
class QPainter;

namespace qv {

// How a kind's badge looks, as the kind's folder draws it: its colour, the
// symbol it shows in place of its catalogue symbol, a second colour, and its
// miniature art. The badge code in the kit asks the registry for it; a kind
// that declares nothing gets the generic badge (its catalogue symbol on its
// category's colour).
struct WidgetBadge {
    struct Rgb {
        double r = 0, g = 0, b = 0;
    };
    // Draws the art for a badge of side `size`; the painter's origin is the
    // badge's centre, or its top-left corner when `artOnCanvas` is set.
    using Art = std::function<void(QPainter& painter, double size, const QColor& tile, const QDateTime& now)>;
    // What of `now` the art shows: equal texts draw alike; empty when it reads nothing.
    using ClockStamp = std::function<QString(const QDateTime& now)>;

    std::optional<Rgb> color;
    QString symbol;                            // empty: the catalogue symbol
    std::optional<std::pair<Rgb, Rgb>> twoTone; // primary and secondary colour of the symbol
    Art art;
    bool artOnCanvas = false;
    ClockStamp clockStamp;
    // The 3D picture is drawn anew as the art changes instead of read from the program.
    bool live = false;
};

} // namespace qv
