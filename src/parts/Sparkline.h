#pragma once

#include "kit/View.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <optional>

class QPainter;

namespace qv {

// A small price chart: the series as a smoothed line with a soft fill, a
// dashed line at the baseline, a dot on the newest value and, while the
// pointer rests on it, a scrub line with the value and its change against the
// baseline. Values that are not finite never reach it: they are left out, and
// a baseline that is not finite gives no chart at all.
struct Sparkline {
    QVector<double> values; // oldest first, all finite
    double baseline = 0;
    QColor tint;
    std::optional<QString> currency; // none: the chart ignores the pointer
    bool whitePlate = false;

    // None when the baseline is not finite.
    static std::optional<Sparkline> make(const QVector<double>& values, double baseline, const QColor& tint,
                                         std::optional<QString> currency, bool whitePlate = false);

    struct Geometry {
        QVector<QPointF> points;
        double baselineY = 0;
    };
    Geometry geometry(QSizeF size) const;
    static QPainterPath smooth(const QVector<QPointF>& points);
    // The point nearest the pointer's x (a tie keeps the earlier one); none
    // without a currency or with fewer than two values.
    std::optional<int> hoverIndex(double x, QSizeF size) const;
    // The hovered index for a pointer over a chart laid out at `frame`; none off the chart.
    static std::optional<int> hoverAt(const std::optional<Sparkline>& line, const std::optional<QRectF>& frame, QPointF pointer);
    // The scrub label's centre: the point's x held within [40, w − 40].
    static double labelCentre(double x, double width);
    QString priceText(double value) const;
    QString changeText(double value) const; // "+1.00 %", "−0.50 %", "0.00 %" on a zero baseline

    void paint(QPainter& painter, const QRectF& rect, std::optional<int> hovered) const;
    kit::View view(std::optional<int> hovered) const;
};

} // namespace qv
