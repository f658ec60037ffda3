/*
 * Turns an instant and a UTC offset into hand angles, paints the dial in layers, and runs the fade
 * between day and night. The painting functions keep no state: sizes and positions come from the
 * square passed in, and the face must go down before the hands, and the hands before the cap.
 * DayNightFade is the stateful part. Its setDay records where a change starts and ends, dayAt
 * eases between the two, and paintAt hands the result as `day` to the stored callback, which may
 * paint a face or a glyph.
 */
#include "widgets/worldclock/MiniDial.h"

#include "kit/Drawing.h"
#include "kit/Kit.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace qv {

using TileTheme::withOpacity;

// Adds the offset to the seconds since the epoch, which began at midnight UTC, so plain remainders
// give the wall clock. At 15:30:00 wall time the hour remainder is 3.5 of 12, or 105 degrees, and
// the minute 30 of 60, or 180. The values keep their fractions, so hands creep between marks. An
// invalid time leaves all three at 0.
MiniDial::Angles MiniDial::angles(const QDateTime& now, int offsetSeconds)
{
    if (!now.isValid())
        return {};
    const double s = double(now.toMSecsSinceEpoch()) / 1000.0 + offsetSeconds;
    const auto turn = [](double value, double period) {
        // fmod keeps the sign of its first operand, so an instant before 1970 needs one period
        // added: -1 s becomes 59 of 60, or 354 degrees.
        const double r = std::fmod(value, period);
        return (r < 0 ? r + period : r) / period * 360.0;
    };
    return {turn(s / 3600.0, 12), turn(s / 60.0, 60), turn(s, 60)};
}

namespace {

// White at 0.14 by day, black at 0.2 by night, blended in between.
QColor faceFill(double day)
{
    const QColor dayFill = withOpacity(Qt::white, 0.14);
    const QColor nightFill = withOpacity(Qt::black, 0.2);
    if (day >= 1)
        return dayFill;
    if (day <= 0)
        return nightFill;
    // Alpha is blended like the colour channels: halfway, the fill is mid grey at an opacity of
    // 0.17.
    const auto mix = [day](double a, double b) { return a + (b - a) * day; };
    return QColor::fromRgbF(float(mix(nightFill.redF(), dayFill.redF())), float(mix(nightFill.greenF(), dayFill.greenF())),
                            float(mix(nightFill.blueF(), dayFill.blueF())), float(mix(nightFill.alphaF(), dayFill.alphaF())));
}

} // namespace

namespace {

void paintFaceInPlace(QPainter& p, const QRectF& square, double day, const MiniDial::Colors& colors)
{
    const double d = std::min(square.width(), square.height());
    const QPointF c = square.center();
    const double r = d / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(faceFill(day));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(colors.secondary, 0.35), 1, Qt::SolidLine, Qt::FlatCap));
    // A stroke is centred on its path, so half a point less radius keeps the ring's outer edge on
    // the face's edge. The highlight, another point in, then lies just inside the ring.
    p.drawEllipse(c, r - 0.5, r - 0.5);
    QLinearGradient shine(c - QPointF(r, r), c + QPointF(r, r));
    shine.setColorAt(0, withOpacity(Qt::white, 0.3));
    shine.setColorAt(1, withOpacity(Qt::white, 0.02));
    p.setPen(QPen(QBrush(shine), 1));
    p.drawEllipse(c, r - 1.5, r - 1.5);
    for (int i = 0; i < 12; ++i) {
        // Angle 0 points to 3 o'clock here, not 12. The ticks repeat every quarter turn, so the
        // long ones still land on 12, 3, 6 and 9.
        const double a = i / 12.0 * 2 * M_PI;
        const bool major = i % 3 == 0;
        const QPointF dir(std::cos(a), std::sin(a));
        p.setPen(QPen(withOpacity(colors.secondary, major ? 0.65 : 0.3), 1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + (r - 1.5) * dir, c + (r - 1.5 - r * (major ? 0.14 : 0.08)) * dir);
    }
    p.restore();
}

} // namespace

void MiniDial::paintFace(QPainter& p, const QRectF& square, double day, const Colors& colors)
{
    paintFaceInPlace(p, square, day, colors);
}

namespace {

// Draws the hand upright with its pivot at the origin, reaching up to -length, and lets the
// painter's rotation turn it clockwise. The dark underlay and the glow are drawn inside that
// rotation too, so the underlay's half-point shift runs along the hand, whatever its angle.
void miniHand(QPainter& p, const QPointF& c, double angle, double width, double length, const QColor& color,
              std::optional<QColor> glow = std::nullopt)
{
    p.save();
    p.translate(c);
    p.rotate(angle);
    const QRectF body(-width / 2, -length, width, length);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(Qt::black, 0.25));
    p.drawRoundedRect(body.translated(0, 0.5), width / 2, width / 2);
    if (glow) {
        p.setBrush(withOpacity(*glow, 0.25));
        p.drawRoundedRect(body.adjusted(-1, -1, 1, 1), width / 2 + 1, width / 2 + 1);
    }
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, TileTheme::mix(color, Qt::white, 0.2));
    g.setColorAt(1, color);
    p.setBrush(g);
    p.drawRoundedRect(body, width / 2, width / 2);
    p.restore();
}

} // namespace

void MiniDial::paintHands(QPainter& p, const QRectF& square, const QDateTime& now, int offsetSeconds,
                          bool withSeconds, const Colors& colors)
{
    paintHandsOnly(p, square, now, offsetSeconds, withSeconds, colors);
    paintCap(p, square, colors);
}

void MiniDial::paintCap(QPainter& p, const QRectF& square, const Colors& colors)
{
    const QPointF c = square.center();
    Sphere3D::paint(p, QRectF(c - QPointF(1.75, 1.75), QSizeF(3.5, 3.5)), colors.accent);
}

void MiniDial::paintHandsOnly(QPainter& p, const QRectF& square, const QDateTime& now, int offsetSeconds,
                              bool withSeconds, const Colors& colors)
{
    const Angles a = angles(now, offsetSeconds);
    paintHand(p, square, Hand::hour, a.hour, colors);
    paintHand(p, square, Hand::minute, a.minute, colors);
    if (withSeconds)
        paintHand(p, square, Hand::second, a.second, colors);
}

// Lengths scale with the dial while widths stay fixed: at 44 points the hands are 10.56, 14.96 and
// 17.6 long. Only the second hand passes a glow.
void MiniDial::paintHand(QPainter& p, const QRectF& square, Hand hand, double angle, const Colors& colors)
{
    const double d = std::min(square.width(), square.height());
    const QPointF c = square.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (hand) {
    case Hand::hour:
        miniHand(p, c, angle, 2.4, 0.24 * d, colors.primary);
        break;
    case Hand::minute:
        miniHand(p, c, angle, 1.7, 0.34 * d, colors.primary);
        break;
    case Hand::second:
        miniHand(p, c, angle, 1.0, 0.4 * d, colors.accent, colors.accent);
        break;
    }
    p.restore();
}

namespace {

// The day/night symbol at 2r points, filled top to bottom: the 3D glyph where
// it applies (12 points and up), else the flat one.
void paintGlyph(QPainter& p, const QString& name, const QPointF& c, double r, const QColor& top, const QColor& bottom)
{
    const double box = 2 * r * SymbolLibrary::kBoxPerPoint;
    QLinearGradient g(c - QPointF(0, box / 2), c + QPointF(0, box / 2));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    kit::Symbol3DPictures::paint(p, name, 2 * r, QRectF(c - QPointF(box / 2, box / 2), QSizeF(box, box)), QBrush(g));
}

void paintSun(QPainter& p, const QPointF& c, double r)
{
    paintGlyph(p, QStringLiteral("sun.max.fill"), c, r, QColor::fromRgbF(1, 0.86f, 0.4f), QColor::fromRgbF(1, 0.62f, 0.16f));
}

void paintMoon(QPainter& p, const QPointF& c, double r)
{
    paintGlyph(p, QStringLiteral("moon.fill"), c, r, QColor::fromRgbF(0.78f, 0.84f, 1),
               QColor::fromRgbF(0.48f, 0.58f, 0.96f));
}

} // namespace

namespace {

void paintGlyphInPlace(QPainter& p, const QRectF& square, double day)
{
    const QPointF c = square.center();
    // The 4 points taken off are a margin of 2 on each side: an 11.5 square gives r = 3.75, a 7.5
    // point glyph.
    const double r = (std::min(square.width(), square.height()) - 4) / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (day >= 1) {
        paintSun(p, c, r);
    } else if (day <= 0) {
        paintMoon(p, c, r);
    } else {
        // The leaving glyph fades out and shrinks to 0.55 while the other grows.
        const auto fading = [&](double shown, auto draw) {
            p.save();
            // Multiplied in, so an opacity the caller has set still counts. At day 0.25 the moon
            // has 0.75 of it at scale 0.8875, the sun 0.25 at scale 0.6625.
            p.setOpacity(p.opacity() * shown);
            const double scale = 0.55 + 0.45 * shown;
            p.translate(c);
            p.scale(scale, scale);
            p.translate(-c);
            draw(p, c, r);
            p.restore();
        };
        fading(1 - day, paintMoon);
        fading(day, paintSun);
    }
    p.restore();
}

} // namespace

void DayNightGlyph::paint(QPainter& p, const QRectF& square, double day)
{
    paintGlyphInPlace(p, square, day);
}

// The callback is replaced even when the state is the same, so new colours show at the next paint.
// The early return then leaves a running fade alone: calling this on every rebuild doesn't restart
// it.
void DayNightFade::setDay(bool day, Paint paint)
{
    m_paint = std::move(paint);
    const double to = day ? 1 : 0;
    if (m_set && to == m_to)
        return;
    const double t = now();
    // The first state, and every state while motion is held, shows at once.
    const bool moves = m_set && motionAllowed();
    // Must be read before the target, start and length change, as dayAt uses all three. Starting
    // from the value now shown lets a change reversed midway turn back without a jump.
    m_from = m_set ? dayAt(t) : to;
    m_to = to;
    m_set = true;
    m_start = t;
    m_length = moves ? duration : 0;
    if (moves)
        startMoving();
}

bool DayNightFade::movingAt(double t) const { return m_length > 0 && t >= m_start && t < m_start + m_length; }

double DayNightFade::dayAt(double t) const
{
    // Outside the span the target itself is returned, so a length of 0 shows the new state at
    // once. Inside, 0.2 s into a fade from 0 to 1 is progress 0.25, eased to 0.125.
    if (!movingAt(t))
        return m_to;
    static const QEasingCurve easeInOut(QEasingCurve::InOutQuad);
    return m_from + (m_to - m_from) * easeInOut.valueForProgress((t - m_start) / m_length);
}

kit::View DayNightFade::resting() const
{
    // Captures copies of the callback and the target, so this view shows the end state even if the
    // fade is still running.
    return kit::Canvas([paint = m_paint, day = m_to](QPainter& p, const QRectF& r) {
        if (paint)
            paint(p, r, day);
    });
}

void DayNightFade::paintAt(QPainter& painter, const QRectF& rect, const kit::Env&, double t) const
{
    if (m_paint)
        m_paint(painter, rect, dayAt(t));
}

kit::View DayNightFade::view(kit::Motion* motion, const QString& id, bool day, Paint paint)
{
    // A loose part is new at each call and so has no earlier state: setDay shows its day at once,
    // without a fade.
    const auto part = motion ? motion->part<DayNightFade>(id) : std::make_shared<DayNightFade>();
    part->setDay(day, std::move(paint));
    return kit::Animated(part);
}

} // namespace qv
