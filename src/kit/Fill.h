#pragma once

#include <QtCore/QPointF>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QGradient>

namespace qv::kit {

// Unit points inside a view's bounds, (0,0) top-left to (1,1) bottom-right.
namespace Unit {
inline constexpr QPointF TopLeading{0, 0};
inline constexpr QPointF Top{0.5, 0};
inline constexpr QPointF TopTrailing{1, 0};
inline constexpr QPointF Leading{0, 0.5};
inline constexpr QPointF Center{0.5, 0.5};
inline constexpr QPointF Trailing{1, 0.5};
inline constexpr QPointF BottomLeading{0, 1};
inline constexpr QPointF Bottom{0.5, 1};
inline constexpr QPointF BottomTrailing{1, 1};
} // namespace Unit

// How a shape or a text is filled: a colour or a gradient laid over the bounds
// of the view it paints, resolved to a brush only when painting.
class Fill {
public:
    enum class Kind : quint8 { None, Color, Linear, Radial, Conic };

    Fill() = default;
    Fill(const QColor& color); // NOLINT: a colour is a fill
    Fill(Qt::GlobalColor color);

    // Stops run from the start to the end point (unit points of the bounds).
    static Fill linear(const QGradientStops& stops, QPointF start = Unit::Top, QPointF end = Unit::Bottom);
    static Fill linear(std::initializer_list<QColor> colors, QPointF start = Unit::Top, QPointF end = Unit::Bottom);
    // Radii in points; the centre is a unit point.
    static Fill radial(const QGradientStops& stops, QPointF center, qreal startRadius, qreal endRadius);
    // Runs clockwise from 12 o'clock, turned by startDegrees (clockwise).
    static Fill conic(const QGradientStops& stops, QPointF center = Unit::Center, qreal startDegrees = 0);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }
    QColor color() const { return m_color; }
    const QGradientStops& stops() const { return m_stops; }

    // The same fill with every colour's alpha multiplied by `factor` (clamped to 0...1).
    Fill opacity(qreal factor) const;

    QBrush brush(const QRectF& bounds) const;
    // Folds everything that changes the painted result into one number.
    quint64 hashKey() const;

    bool operator==(const Fill&) const = default;

private:
    Kind m_kind = Kind::None;
    QColor m_color;
    QGradientStops m_stops;
    QPointF m_a, m_b;
    qreal m_r0 = 0, m_r1 = 0;
};

// Evenly spaced stops from a list of colours.
QGradientStops evenStops(std::initializer_list<QColor> colors);

} // namespace qv::kit
