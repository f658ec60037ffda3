#pragma once

#include <QColor>
#include <QRectF>
#include <optional>

class QPainter;

namespace qv {

// A battery drawn as a glass cell of coloured liquid whose surface sways,
// with bubbles rising while it charges, optional ticks and a gloss line.
// The caller passes every value in, and the animation time `t`.
struct LiquidBattery {
    enum class Orientation { vertical, horizontal };

    int percent = -1;
    bool isCharging = false;
    bool hasBattery = true;
    QColor tint;
    Orientation orientation = Orientation::vertical;
    bool showTicks = false;
    bool reduceMotion = false;

    // 0.035…1 of the level; a sliver when unknown or nearly empty.
    double level() const;
    bool full() const { return level() >= 0.985; }
    bool low() const { return hasBattery && percent >= 0 && percent <= 10 && !isCharging; }
    // Whether the cell moves with time at all.
    bool moves() const { return !reduceMotion && hasBattery; }

    struct Geometry {
        QRectF body, terminal;
        double corner = 0;
    };
    // The cell in a canvas of `size`; none when the body would be 8 pt or less either way.
    std::optional<Geometry> geometry(QSizeF size) const;
    // The liquid's inner box; none when it is 4 pt or less either way.
    static std::optional<QRectF> inner(const QRectF& body);
    // How many bubbles a span shows, and the span (the liquid's width in a cell lying down).
    int bubbleCount(const QRectF& inner) const;
    double bubbleSpan(const QRectF& inner) const;
    // Whether bubbles are drawn.
    bool bubbles() const { return isCharging && !reduceMotion && hasBattery && percent > 0; }

    void paint(QPainter& painter, const QRectF& rect, double t) const;
};

} // namespace qv
