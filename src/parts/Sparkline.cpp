/*
 * Turns a list of prices and a baseline into chart coordinates, and those into a drawing with an
 * optional scrub label. The factory filters the input once, so the geometry can divide and scale
 * without testing single values. Painting and hit testing both go through the same geometry, which
 * yields one point per value; an index found from the pointer therefore names the same entry in
 * the points and in the values. The text helpers feed the label that painting adds for a hovered
 * point. Nothing is cached: points are computed again for each paint and each hover query.
 */
#include "parts/Sparkline.h"

#include "kit/Font.h"
#include "kit/Layout.h"
#include "parts/PlateMaterial.h"
#include "settings/Formatters.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

std::optional<Sparkline> Sparkline::make(const QVector<double>& values, double baseline, const QColor& tint,
                                         std::optional<QString> currency, bool whitePlate)
{
    if (!std::isfinite(baseline))
        return std::nullopt;
    Sparkline s;
    // Dropped values close up, so a later index counts the kept values, not the caller's list: 5,
    // NaN, 7 leaves 7 at index 1.
    s.values.reserve(values.size());
    for (double v : values)
        if (std::isfinite(v))
            s.values << v;
    s.baseline = baseline;
    s.tint = tint;
    s.currency = std::move(currency);
    s.whitePlate = whitePlate;
    return s;
}

Sparkline::Geometry Sparkline::geometry(QSizeF size) const
{
    const double w = size.width(), h = size.height();
    // Capping the padding at half the size keeps the inner width and height from going negative in
    // a tiny frame.
    const double padX = std::min(w / 2, 4.0), padY = std::min(h / 2, 4.0);
    double lo = values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
    double hi = values.isEmpty() ? 1 : *std::max_element(values.begin(), values.end());
    // The baseline joins the range so that its dashed line stays inside the padded area even when
    // every price lies on one side of it.
    lo = std::min(lo, baseline);
    hi = std::max(hi, baseline);
    const double range = hi - lo;
    // Counting at least two values avoids a division by zero; a single value lands at the left
    // padding. With a width of 108 and five values the step is 100 / 4 = 25, giving x = 4, 29, 54,
    // 79, 104.
    const double step = (w - 2 * padX) / double(std::max<qsizetype>(values.size(), 2) - 1);
    // Screen y grows downwards, hence the subtraction: with h = 48, lo = 10 and hi = 20, a value
    // of 15 gives 44 - 40 * 5 / 10 = 24. A flat series on its baseline, or a range that overflows
    // to infinity, sits at mid-height instead.
    auto y = [&](double v) { return range > 0 && std::isfinite(range) ? (h - padY) - (h - 2 * padY) * (v - lo) / range : h / 2; };
    Geometry g;
    g.points.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        g.points << QPointF(padX + double(i) * step, y(values[i]));
    g.baselineY = y(baseline);
    return g;
}

QPainterPath Sparkline::smooth(const QVector<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    if (points.size() == 1)
        return path;
    // Each sample is the control point of a curve that ends halfway to the next one, so the line
    // runs through the midpoints and only near the inner samples. The first segment is straight
    // because its control point is its own start.
    for (qsizetype i = 1; i < points.size(); ++i)
        path.quadTo(points[i - 1], (points[i - 1] + points[i]) / 2);
    // The curves stop at the last midpoint; this stretch brings the line to the newest value,
    // where the resting dot is drawn.
    path.lineTo(points.last());
    return path;
}

std::optional<int> Sparkline::hoverIndex(double x, QSizeF size) const
{
    if (!currency || values.size() < 2)
        return std::nullopt;
    const Geometry g = geometry(size);
    int best = 0;
    double bestDistance = std::fabs(g.points[0].x() - x);
    for (int i = 1; i < g.points.size(); ++i) {
        const double d = std::fabs(g.points[i].x() - x);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<int> Sparkline::hoverAt(const std::optional<Sparkline>& line, const std::optional<QRectF>& frame, QPointF pointer)
{
    if (!line || !frame || !frame->contains(pointer))
        return std::nullopt;
    // The pointer and the frame share one coordinate system; the index search wants x from the
    // chart's own left edge.
    return line->hoverIndex(pointer.x() - frame->left(), frame->size());
}

double Sparkline::labelCentre(double x, double width)
{
    // The upper bound is applied last and wins when the width is below 80: a width of 60 gives 20
    // for every x. std::clamp would be undefined there, its bounds being reversed.
    return std::min(std::max(x, 40.0), width - 40);
}

QString Sparkline::priceText(double value) const
{
    // The magnitude decides, so -1500 also drops its decimals. The plain decimal format steps in
    // when there is no currency, no formatter for it, or an empty result.
    const int decimals = std::fabs(value) >= 1000 ? 0 : 2;
    QString text;
    if (currency)
        if (const auto f = Formatters::currency(*currency, decimals))
            text = f->format(value);
    return text.isEmpty() ? Formatters::decimal(value, decimals, true) : text;
}

QString Sparkline::changeText(double value) const
{
    const double pct = baseline == 0 ? 0 : (value - baseline) / baseline * 100;
    const QString sign = pct > 0 ? QStringLiteral("+") : pct < 0 ? QStringLiteral("\u2212") : QString();
    // The sign is already chosen above, so the formatter gets the absolute value and adds no minus
    // of its own. Baseline 200 and value 199 give -0.5, shown with the typographic minus.
    return sign + Formatters::decimal(std::fabs(pct), 2, true) + QStringLiteral(" %");
}

void Sparkline::paint(QPainter& p, const QRectF& rect, std::optional<int> hovered) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const double w = rect.width(), h = rect.height();
    const QColor ink = whitePlate ? Qt::black : Qt::white;
    auto faded = [](QColor c, double a) {
        c.setAlphaF(float(c.alphaF() * a));
        return c;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The well takes the caller's coordinates, so it is painted before the translation; everything
    // after it counts from the chart's top left corner.
    ChartWell{8, p.device() ? p.device()->devicePixelRatioF() : 2, whitePlate}.paint(p, rect);
    p.translate(rect.topLeft());
    const Geometry g = geometry(rect.size());

    QPen dash(faded(ink, 0.32), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dash.setDashPattern({3, 3});
    p.setPen(dash);
    p.drawLine(QPointF(0, g.baselineY), QPointF(w, g.baselineY));

    if (!g.points.isEmpty()) {
        const QPainterPath line = smooth(g.points);
        QPainterPath fill = line;
        // The open line is carried down to the bottom edge and back under its first point, so the
        // fill covers only what lies below the line.
        fill.lineTo(g.points.last().x(), h);
        fill.lineTo(g.points.first().x(), h);
        fill.closeSubpath();
        QLinearGradient grad(0, 0, 0, h);
        grad.setColorAt(0, faded(tint, 0.38));
        grad.setColorAt(1, faded(tint, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(grad);
        p.drawPath(fill);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(tint, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(line);
    }

    auto marker = [&](QPointF c) {
        p.setPen(Qt::NoPen);
        p.setBrush(whitePlate ? QColor(Qt::white) : tint);
        // The ring's stroke reaches from 2.15 - 0.6 = 1.55 to 2.15 + 0.6 = 2.75, so its outer edge
        // meets that of the filled disc.
        p.drawEllipse(c, 2.75, 2.75);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(whitePlate ? tint : QColor(Qt::white), 1.2));
        p.drawEllipse(c, 2.15, 2.15);
    };
    // The index comes from the caller and may be out of date for these values; one out of range
    // falls through to the dot on the newest value.
    if (hovered && *hovered >= 0 && *hovered < g.points.size()) {
        const QPointF at = g.points[*hovered];
        p.setPen(QPen(faded(ink, 0.45), 1));
        p.drawLine(QPointF(at.x(), 0), QPointF(at.x(), h));
        marker(at);
        if (currency) {
            using namespace kit;
            const double value = values[*hovered];
            const Font font = Font::system(9, Weight::Bold).monospacedDigit();
            const View label = HStack({Text(priceText(value)).font(font).foreground(ink).lineLimit(1).fixedSize(),
                                       Text(changeText(value)).font(font).foreground(tint).lineLimit(1).fixedSize()})
                                   .spacing(4)
                                   .padding(EdgeInsets{2, 6, 2, 6})
                                   .background(Capsule().fill(faded(whitePlate ? QColor(Qt::white) : QColor(Qt::black), 0.55)))
                                   .fixedSize();
            const double cx = labelCentre(at.x(), w);
            // The box is 400 × 40 about (cx, 8), far larger than the label, so that it does not
            // squeeze the text.
            render(p, label, QRectF(cx - 200, 8 - 20, 400, 40));
        }
    } else if (!g.points.isEmpty()) {
        marker(g.points.last());
    }
    p.restore();
}

kit::View Sparkline::view(std::optional<int> hovered) const
{
    // The closure owns a copy, so it can still paint after this Sparkline has changed or gone.
    Sparkline copy = *this;
    return kit::Canvas([copy, hovered](QPainter& p, const QRectF& r) { copy.paint(p, r, hovered); });
}

} // namespace qv
