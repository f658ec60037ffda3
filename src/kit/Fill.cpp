/*
 * Builds fills and turns them into brushes. The factories clean stops, points and radii as they
 * store them, so painting and hashing read finite positions in order. Geometry stays relative to a
 * view until `brush` lays it over actual bounds, which lets one fill serve views of any size.
 */
#include "kit/Fill.h"

#include "kit/Drawing.h"

#include <cmath>

namespace qv::kit {

namespace {

qreal finiteOrFallback(qreal v, qreal fallback)
{
    return std::isfinite(v) ? v : fallback;
}

QPointF finiteUnit(QPointF p, QPointF fallback)
{
    return QPointF(finiteOrFallback(p.x(), fallback.x()), finiteOrFallback(p.y(), fallback.y()));
}

// Stops that are not finite are dropped before the sort, since a NaN would break its ordering; the
// rest are clamped, so 1.2 becomes 1. The sort is stable: stops sharing a position keep their
// given order.
QGradientStops cleanStops(const QGradientStops& stops)
{
    QGradientStops out;
    out.reserve(stops.size());
    for (const auto& s : stops) {
        if (!std::isfinite(s.first))
            continue;
        out.append({std::clamp(s.first, 0.0, 1.0), s.second});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

} // namespace

Fill::Fill(const QColor& color) : m_kind(Kind::Color), m_color(color) {}

Fill::Fill(Qt::GlobalColor color) : Fill(QColor(color)) {}

QGradientStops evenStops(std::initializer_list<QColor> colors)
{
    QGradientStops stops;
    const auto n = qsizetype(colors.size());
    qsizetype i = 0;
    for (const QColor& c : colors) {
        // Three colours land at 0, 0.5 and 1; a lone colour takes 0, which avoids dividing by
        // zero.
        stops.append({n > 1 ? qreal(i) / qreal(n - 1) : 0.0, c});
        ++i;
    }
    return stops;
}

Fill Fill::linear(const QGradientStops& stops, QPointF start, QPointF end)
{
    Fill f;
    f.m_kind = Kind::Linear;
    f.m_stops = cleanStops(stops);
    f.m_a = finiteUnit(start, Unit::Top);
    f.m_b = finiteUnit(end, Unit::Bottom);
    return f;
}

Fill Fill::linear(std::initializer_list<QColor> colors, QPointF start, QPointF end)
{
    return linear(evenStops(colors), start, end);
}

Fill Fill::radial(const QGradientStops& stops, QPointF center, qreal startRadius, qreal endRadius)
{
    Fill f;
    f.m_kind = Kind::Radial;
    f.m_stops = cleanStops(stops);
    f.m_a = finiteUnit(center, Unit::Center);
    f.m_r0 = std::max(0.0, finiteOrFallback(startRadius, 0));
    // Never below the start radius, so 30 and 10 become 30 and 30, and the ratio taken in `brush`
    // stays at most 1.
    f.m_r1 = std::max(f.m_r0, finiteOrFallback(endRadius, 0));
    return f;
}

Fill Fill::conic(const QGradientStops& stops, QPointF center, qreal startDegrees)
{
    Fill f;
    f.m_kind = Kind::Conic;
    f.m_stops = cleanStops(stops);
    f.m_a = finiteUnit(center, Unit::Center);
    // A conic fill has no radii: this field holds its turn in degrees instead.
    f.m_r0 = finiteOrFallback(startDegrees, 0);
    return f;
}

Fill Fill::opacity(qreal factor) const
{
    // A factor that is not finite leaves the alphas as they are.
    const qreal k = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 1.0;
    Fill f = *this;
    f.m_color.setAlphaF(float(f.m_color.alphaF() * k));
    for (auto& s : f.m_stops)
        s.second.setAlphaF(float(s.second.alphaF() * k));
    return f;
}

// Positions are cut to millionths, points and radii to ten-thousandths, so fills closer than that
// can share a key though `==` tells them apart.
quint64 Fill::hashKey() const
{
    quint64 h = quint64(m_kind) * 0x9e3779b97f4a7c15ull ^ m_color.rgba64();
    auto mix = [&h](quint64 v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (const auto& s : m_stops) {
        mix(quint64(s.first * 1e6));
        mix(s.second.rgba64());
    }
    mix(quint64(qint64(m_a.x() * 1e4)) ^ quint64(qint64(m_a.y() * 1e4)) << 20);
    mix(quint64(qint64(m_b.x() * 1e4)) ^ quint64(qint64(m_b.y() * 1e4)) << 20);
    mix(quint64(qint64(m_r0 * 1e4)) ^ quint64(qint64(m_r1 * 1e4)) << 24);
    return h;
}

QBrush Fill::brush(const QRectF& r) const
{
    // Over bounds at (10, 20) sized 100 by 50, the unit point (0.5, 1) becomes (60, 70).
    auto at = [&](QPointF u) { return QPointF(r.x() + u.x() * r.width(), r.y() + u.y() * r.height()); };
    switch (m_kind) {
    case Kind::None:
        return QBrush(Qt::NoBrush);
    case Kind::Color:
        return QBrush(m_color);
    case Kind::Linear: {
        QLinearGradient g(at(m_a), at(m_b));
        g.setStops(m_stops);
        return QBrush(g);
    }
    case Kind::Radial: {
        // Qt's stops span 0...endRadius; shift them so they start at the start radius.
        QRadialGradient g(at(m_a), std::max(m_r1, 0.001));
        if (m_r1 > 0 && m_r0 > 0) {
            QGradientStops shifted;
            // With radii 10 and 40 this is 0.25, and a stop at 0.5 moves to 0.625: 25 points out,
            // halfway between the radii.
            const qreal f0 = m_r0 / m_r1;
            for (const auto& s : m_stops)
                shifted.append({f0 + s.first * (1 - f0), s.second});
            // Holds the first colour from the centre out to the start radius.
            if (!shifted.isEmpty())
                shifted.prepend({0.0, shifted.first().second});
            g.setStops(shifted);
        } else {
            g.setStops(m_stops);
        }
        return QBrush(g);
    }
    case Kind::Conic:
        return QBrush(conicGradient(at(m_a), m_stops, m_r0));
    }
    return QBrush(Qt::NoBrush);
}

} // namespace qv::kit
