#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <optional>
#include <utility>

class QPainter;

namespace qv {

// One day of the sun's altitude as a curve over a horizon line: solid and
// softly filled while the sun is up, dashed while it is down, with a glowing
// disc at the current moment. Knows nothing of places or dates.
struct SunPathCurve {
    QVector<double> heights;          // degrees, evenly spaced over the day
    std::optional<double> now;        // fraction of the day of the marker
    std::pair<double, double> window{0, 1}; // the part of the day shown across the width
    QColor tint;
    QColor ink;
    double lineWidth = 2;
    double discSize = 11;

    // The visible sample range, clamped to the samples; none without samples.
    struct Span {
        int lo = 0;
        int hi = 0;
    };
    std::optional<Span> visible() const;
    double horizonY(double height) const { return 0.78 * height; }
    // Where sample i stands in an area of `size`.
    QPointF point(int i, QSizeF size) const;
    // The marker's centre and altitude, when it is drawn.
    std::optional<std::pair<QPointF, double>> marker(QSizeF size) const;

    void paint(QPainter& painter, const QRectF& rect) const;

private:
    struct Scale {
        Span span;
        double top = 1, bottom = -1;
    };
    Scale scale() const;
    double x(const Scale& s, int i, double w) const;
    double y(const Scale& s, double h, double ht) const;
};

} // namespace qv
