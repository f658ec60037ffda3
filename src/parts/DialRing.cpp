/*
 * Draws the tick ring and its knob, and keeps the centre widget inside it. The static functions
 * derive each measure from the side and the fraction, and paint() combines them, so the ring can
 * also be drawn without a widget. The widget adds stored values and centres a square of m_side in
 * its own rectangle, both for painting and for placing the child.
 */
#include "parts/DialRing.h"

#include "host/GlassPaint.h"
#include "kit/Drawing.h"

#include <QPainter>
#include <QtMath>
#include <cmath>

namespace qv {

namespace {
// NaN is caught first because std::clamp would pass it through; infinities end up at 0 or 1.
double cleanFraction(double f)
{
    return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}
} // namespace

DialRing::DialRing(double side, double fraction, const QColor& color, const std::optional<QColor>& track,
                   bool whitePlate, double glow, QWidget* center, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_fraction(fraction)
    , m_color(color)
    , m_track(track)
    , m_whitePlate(whitePlate)
    , m_glow(glow)
    , m_center(center)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (center)
        center->setParent(this);
}

QSize DialRing::sizeHint() const
{
    const int s = int(std::ceil(m_side));
    return {s, s};
}

void DialRing::setFraction(double fraction)
{
    m_fraction = fraction;
    update();
}

DialRing::Geometry DialRing::geometry(double side)
{
    const double r0 = side / 2;
    Geometry g;
    g.tickWidth = std::max(1.4, 0.032 * r0);
    // 0.625 is half of the 1.25 width factor of the major ticks, so their round caps end exactly
    // at the edge. For a side of 200 the tick width is 3.2 and the radius 100 - 2 = 98; a major
    // tick is 4 wide and its cap adds the last 2.
    g.outerRadius = std::max(r0 - 0.625 * g.tickWidth, 0.0);
    g.tickLength = std::max(5.0, 0.15 * g.outerRadius);
    return g;
}

DialRing::Tick DialRing::tick(int i, double fraction, double side)
{
    const Geometry g = geometry(side);
    const double f = cleanFraction(fraction);
    const double lit = 60 * f;
    // Every 15th tick is major, which puts them at 12, 3, 6 and 9 o'clock.
    const bool major = i % 15 == 0;
    Tick t;
    t.width = major ? 1.25 * g.tickWidth : g.tickWidth;
    t.length = major ? 1.35 * g.tickLength : g.tickLength;
    // At a fraction of 0.5, lit is 30 and ticks 0 to 29 light up. Fractions up to 0.004 light
    // none, the same limit below which the knob is absent.
    t.lit = lit > i && fraction > 0.004;
    if (t.lit) {
        // Opacity climbs from 0.45 at tick 0; with lit = 30, tick 29 gets 0.45 + 0.55 * 29 / 30,
        // about 0.98. Below one lit tick the division is skipped.
        const double s = lit >= 1 ? i / lit : 0;
        t.opacity = 0.45 + 0.55 * s;
    }
    return t;
}

std::optional<double> DialRing::knobAngle(double fraction)
{
    // No knob at either end, where it would sit at 12 o'clock for both an empty and a full ring.
    // NaN fails both comparisons and gives none too.
    if (fraction > 0.004 && fraction < 0.999)
        return 360 * fraction;
    return std::nullopt;
}

QColor DialRing::trackColor(const std::optional<QColor>& track, bool whitePlate)
{
    if (track)
        return *track;
    return whitePlate ? GlassPaint::black(0.21) : GlassPaint::white(0.17);
}

void DialRing::paint(QPainter& painter, const QRectF& square, double fraction, const QColor& color,
                     const std::optional<QColor>& track, bool whitePlate, double glow)
{
    const double side = std::min(square.width(), square.height());
    const Geometry g = geometry(side);
    const QPointF c = square.center();
    const QColor unlit = trackColor(track, whitePlate);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        const Tick t = tick(i, fraction, side);
        // Subtracting 90 degrees moves the zero angle from 3 o'clock to 12; y grows downwards, so
        // angles run clockwise.
        const double a = qDegreesToRadians(6.0 * i - 90);
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF p0 = c + dir * (g.outerRadius - t.length);
        const QPointF p1 = c + dir * g.outerRadius;
        QColor ink = t.lit ? color : unlit;
        if (t.lit)
            ink.setAlphaF(float(ink.alphaF() * t.opacity));
        painter.setPen(QPen(ink, t.width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(p0, p1);
        // A thinner white line, shifted up and left in proportion to the tick width, serves as a
        // highlight.
        const QPointF shift(-0.12 * t.width, -0.18 * t.width);
        painter.setPen(QPen(GlassPaint::white(t.lit ? 0.45 : 0.14), 0.38 * t.width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(p0 + shift, p1 + shift);
    }
    if (const auto angle = knobAngle(fraction)) {
        const double d = std::max(4.0, 0.09 * g.outerRadius);
        const double a = qDegreesToRadians(*angle - 90);
        // The knob sits halfway along the length of an ordinary tick.
        const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * (g.outerRadius - g.tickLength / 2);
        QPainterPath knob;
        knob.addEllipse(at, d / 2, d / 2);
        QColor glowColor = color;
        // The halo keeps an opacity of 0.3 at zero glow and is full from 0.7 upwards.
        glowColor.setAlphaF(float(std::clamp(glow + 0.3, 0.0, 1.0)));
        kit::drawShapeShadow(painter, knob, glowColor, 4, QPointF(), quint64(std::llround(d * 64)) ^ 0xd1a1ull);
        painter.setPen(Qt::NoPen);
        painter.fillPath(knob, Qt::white);
    }
    painter.restore();
}

void DialRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRectF square(0, 0, m_side, m_side);
    square.moveCenter(QRectF(rect()).center());
    paint(painter, square, m_fraction, m_color, m_track, m_whitePlate, m_glow);
}

void DialRing::resizeEvent(QResizeEvent*)
{
    if (!m_center)
        return;
    QRectF square(0, 0, m_side, m_side);
    square.moveCenter(QRectF(rect()).center());
    // For a side of 100 the child gets the middle 70 x 70.
    const double p = 0.15 * m_side;
    m_center->setGeometry(square.adjusted(p, p, -p, -p).toRect());
}

} // namespace qv
