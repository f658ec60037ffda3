/*
 * Paints one animal from a pose, built from simple filled shapes and strokes laid back to front.
 * drawFigure sets that order: back parts, feet, body and belly, then head, face and accessory,
 * with colours from palette. It works in figure units with the ground at y = 0, and H, the head
 * centre, is computed once and handed on so face and accessory follow the breathing. draw places,
 * scales, mirrors and lifts the figure on the canvas, and gives the same drawing routine to the
 * shadow helper before running it for the visible animal.
 */
#include "widgets/companion/CompanionRenderer.h"

#include "kit/Drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace qv::CompanionRenderer {

namespace {

using Sp = CompanionWidget::Species;
using Acc = CompanionWidget::Accessory;

QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// Moves red, green and blue the fraction f of the way from a to b but keeps the alpha of a. A body
// red of 0.96 mixed with white at 0.19 gives 0.96 + 0.04 × 0.19, about 0.968.
QColor mix(const QColor& a, const QColor& b, double f)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f), float(a.alphaF()));
}

// Scales the existing alpha instead of replacing it, and works on a copy, so the palette entry
// stays unchanged.
QColor faded(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// x and y are the top left corner of the bounding box, not the centre. The pen stays off and the
// brush stays changed afterwards, so code that outlines something later must set its own.
void ellipse(QPainter& p, double x, double y, double w, double h, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(QRectF(x, y, w, h));
}

void triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.fillPath(path, color);
}

// A triangle and its mirror image across the figure's middle.
void triangles(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color)
{
    triangle(p, a, b, c, color);
    auto m = [](QPointF q) { return QPointF(-q.x(), q.y()); };
    triangle(p, m(a), m(b), m(c), color);
}

// Round caps turn very short lines, such as the cat's tail tip, into round ends. The round join is
// for the two-curve mouth, whose curves meet in a sharp cusp that a miter join would draw as a
// spike.
QPen roundPen(const QColor& color, double width, bool roundJoin = false)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, roundJoin ? Qt::RoundJoin : Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void stroke(QPainter& p, const QPainterPath& path, const QPen& pen)
{
    p.strokePath(path, pen);
}

void line(QPainter& p, QPointF a, QPointF b, const QPen& pen)
{
    QPainterPath path(a);
    path.lineTo(b);
    p.strokePath(path, pen);
}

// Light at the centre, plain body colour halfway out, and a rim moved 18 % towards the ink.
// Callers put the centre above and beside the middle of the shape, which makes it look round.
QBrush shading(const Palette& c, QPointF centre, double radius)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, mix(c.body, Qt::white, 0.19));
    g.setColorAt(0.5, c.body);
    g.setColorAt(1, mix(c.body, c.ink, 0.18));
    return QBrush(g);
}

void drawFace(QPainter& p, Sp species, const CompanionPose& pose, const Palette& c, double H)
{
    // Face patches.
    if (species == Sp::dog)
        ellipse(p, -20, H, 40, 28, c.belly);
    if (species == Sp::fox) {
        ellipse(p, -37, H + 2, 40, 24, c.belly);
        ellipse(p, -3, H + 2, 40, 24, c.belly);
    }
    // Each patch is drawn about the origin so that it turns round its own centre. QPainter::rotate
    // takes degrees, so 0.5 radians becomes about 28.6, and the sign of side makes the two tops
    // lean towards each other.
    if (species == Sp::panda) {
        for (double side : {-1.0, 1.0}) {
            p.save();
            p.translate(17 * side, H - 2);
            p.rotate(-0.5 * side * 180 / M_PI);
            ellipse(p, -9.5, -12.5, 19, 25, c.ink);
            p.restore();
        }
    }
    if (species != Sp::frog) {
        const QColor blush = faded(c.blush, 0.28 + 0.5 * pose.joy);
        ellipse(p, -36, H + 6.5, 14, 9, blush);
        ellipse(p, 22, H + 6.5, 14, 9, blush);
    }
    // Eyes.
    const bool frog = species == Sp::frog;
    // The panda's eyes lie on ink patches, so eye and highlight swap colours to stay visible.
    const QColor eye = species == Sp::panda ? QColor(Qt::white) : c.ink;
    const QColor shine = species == Sp::panda ? c.ink : QColor(Qt::white);
    // Sleep wins over joy, and joy over the open eye, so blink and look have no effect in the
    // first two cases. The eye centres, 17 out and 2 up or 27 out and 30 up for the frog, are
    // repeated in drawAccessory for the glasses and must change together.
    for (double side : {-1.0, 1.0}) {
        const double x = side * (frog ? 27 : 17);
        const double y = frog ? H - 30 : H - 2;
        if (pose.sleeping) {
            QPainterPath arc(QPointF(x - 6, y));
            arc.quadTo(x, y + 5, x + 6, y);
            stroke(p, arc, roundPen(eye, 2.4));
        } else if (pose.joy > 0.5) {
            QPainterPath arc(QPointF(x - 6, y + 3));
            arc.quadTo(x, y - 7, x + 6, y + 3);
            stroke(p, arc, roundPen(eye, 2.6));
        } else {
            if (frog)
                ellipse(p, x - 10, y - 10, 20, 20, Qt::white);
            const double halfWidth = frog ? 5 : 6;
            // A full blink leaves a slit of 2 × 8 × 0.08 = 1.28 units instead of making the eye
            // vanish. The highlight goes once the eye is half shut, because it would stick out
            // above the narrowed pupil.
            const double open = std::max(1 - pose.blink, 0.08);
            const double halfHeight = (frog ? 6.5 : 8) * open;
            const double px = x + 3.2 * pose.lookX, py = y + 2.6 * pose.lookY;
            ellipse(p, px - halfWidth, py - halfHeight, 2 * halfWidth, 2 * halfHeight, eye);
            if (open > 0.5)
                ellipse(p, px - 0.2, py - 4.7, 4.4, 4.4, shine);
        }
    }
    // Nose or beak.
    switch (species) {
    case Sp::chick: {
        // Only the control point of the lower edge moves with chew. The middle of a quadratic
        // curve follows its control point by half, so a full chew lowers the tip by 2 units, from
        // H + 13.5 to H + 15.5.
        QPainterPath beak(QPointF(-8, H + 7));
        beak.quadTo(0, H + 2, 8, H + 7);
        beak.quadTo(0, H + 20 + 4 * pose.chew, -8, H + 7);
        beak.closeSubpath();
        p.fillPath(beak, c.accent);
        return; // the beak is its mouth
    }
    case Sp::panda: ellipse(p, -6, H + 3.8, 12, 8.4, c.ink); break;
    case Sp::dog: ellipse(p, -6.5, H + 3.2, 13, 9.6, c.ink); break;
    case Sp::bunny: ellipse(p, -4, H + 5, 8, 6, c.blush); break;
    case Sp::cat:
    case Sp::fox: {
        triangle(p, {-4, H + 7}, {4, H + 7}, {0, H + 12}, species == Sp::cat ? c.blush : c.ink);
        const QPen whisker = roundPen(faded(c.ink, 0.45), 1.1);
        line(p, {-26, H + 10}, {-42, H + 5.6}, whisker);
        line(p, {-26, H + 15}, {-44, H + 16.6}, whisker);
        line(p, {26, H + 10}, {42, H + 5.6}, whisker);
        line(p, {26, H + 15}, {44, H + 16.6}, whisker);
        break;
    }
    case Sp::frog:
    case Sp::ghost: break;
    }
    // Mouth.
    if (pose.chew > 0.05) {
        // The mouth opens evenly about H + 17. At chew 1 it is 18 units high and ends at H + 26,
        // while the tongue is centred on H + 23 with a half height of 2.4, so it stays inside.
        const double mh = 6 * pose.chew + 3;
        ellipse(p, -5.5, H + 17 - mh, 11, 2 * mh, c.ink);
        const double th = 2.4 * pose.chew;
        ellipse(p, -3.2, H + 19 + 4 * pose.chew - th, 6.4, 2 * th, c.blush);
    } else if (frog) {
        QPainterPath smile(QPointF(-24, H + 12));
        smile.quadTo(0, H + 24 + 4 * pose.joy, 24, H + 12);
        stroke(p, smile, roundPen(c.ink, 2.2));
    } else if (species == Sp::ghost) {
        ellipse(p, -4, H + 12, 8, 10, faded(c.ink, 0.85));
    } else {
        QPainterPath mouth(QPointF(-7, H + 16));
        mouth.quadTo(-3.5, H + 19 + 3 * pose.joy, 0, H + 16);
        mouth.quadTo(3.5, H + 19 + 3 * pose.joy, 7, H + 16);
        stroke(p, mouth, roundPen(faded(c.ink, species == Sp::panda ? 0.9 : 0.7), 1.8, true));
    }
}

// Positions hang from the head centre H. The bow sits off the middle at x = 26, so it changes
// sides on screen when draw mirrors the figure.
void drawAccessory(QPainter& p, Acc accessory, Sp species, double H)
{
    switch (accessory) {
    case Acc::none: return;
    case Acc::bow: {
        const double y = H - 30;
        const QColor bow = rgb(0.98, 0.42, 0.62);
        triangle(p, {26, y}, {11, y - 9}, {11, y + 9}, bow);
        triangle(p, {26, y}, {41, y - 9}, {41, y + 9}, bow);
        ellipse(p, 21.5, y - 4.5, 9, 9, rgb(0.92, 0.30, 0.52));
        return;
    }
    case Acc::hat: {
        const double y = H - 33;
        triangle(p, {-15, y}, {0, y - 38}, {15, y}, rgb(0.45, 0.52, 0.98));
        line(p, {-9, y - 12}, {9, y - 12}, roundPen(rgb(1, 1, 1, 0.85), 3.5));
        ellipse(p, -4.5, y - 43.5, 9, 9, rgb(1, 0.82, 0.30));
        return;
    }
    case Acc::glasses: {
        // l is the distance from the middle to an eye. The bridge spans the gap between the inner
        // rims, from -5 to 5 at 17 and from -15 to 15 at the frog's 27.
        const double l = species == Sp::frog ? 27 : 17;
        const double y = species == Sp::frog ? H - 30 : H - 2;
        const QColor frame = rgb(0.16, 0.17, 0.22);
        p.setPen(QPen(frame, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(-12 - l, y - 11, 24, 22));
        p.drawEllipse(QRectF(l - 12, y - 11, 24, 22));
        p.setPen(QPen(frame, 2));
        p.drawLine(QPointF(12 - l, y), QPointF(l - 12, y));
        p.setPen(Qt::NoPen);
        return;
    }
    }
}

} // namespace

// Colours are matched to the struct by position: body, belly, blush, ink, accent. Reordering the
// fields would swap colours without a compile error. Blush also colours inner ears, the tongue and
// some noses, so changing it affects more than the cheeks.
Palette palette(Sp species)
{
    switch (species) {
    case Sp::cat: return {rgb(0.96, 0.67, 0.38), rgb(1, 0.91, 0.80), rgb(1, 0.70, 0.74), rgb(0.20, 0.15, 0.17), rgb(0.85, 0.50, 0.24)};
    case Sp::dog: return {rgb(0.87, 0.70, 0.50), rgb(1, 0.94, 0.84), rgb(0.96, 0.72, 0.70), rgb(0.21, 0.15, 0.14), rgb(0.56, 0.38, 0.25)};
    case Sp::fox: return {rgb(0.96, 0.48, 0.20), rgb(1, 0.96, 0.92), rgb(1, 0.92, 0.88), rgb(0.24, 0.14, 0.12), rgb(0.32, 0.19, 0.16)};
    case Sp::bunny: return {rgb(0.97, 0.96, 0.98), rgb(1, 1, 1), rgb(1, 0.74, 0.80), rgb(0.22, 0.18, 0.22), rgb(0.88, 0.85, 0.92)};
    case Sp::panda: return {rgb(0.98, 0.98, 0.98), rgb(1, 1, 1), rgb(0.96, 0.72, 0.74), rgb(0.16, 0.16, 0.19), rgb(0.16, 0.16, 0.19)};
    case Sp::chick: return {rgb(1, 0.86, 0.32), rgb(1, 0.94, 0.62), rgb(1, 0.62, 0.55), rgb(0.24, 0.18, 0.10), rgb(1, 0.56, 0.20)};
    case Sp::frog: return {rgb(0.46, 0.79, 0.41), rgb(0.83, 0.94, 0.62), rgb(1, 0.66, 0.66), rgb(0.12, 0.22, 0.14), rgb(0.32, 0.62, 0.30)};
    case Sp::ghost: return {rgb(0.94, 0.95, 1), rgb(1, 1, 1), rgb(1, 0.72, 0.82), rgb(0.22, 0.20, 0.32), rgb(0.78, 0.80, 0.96)};
    }
    // Reached only for a value outside the cases above. The call ends there, since the cat case
    // returns directly.
    return palette(Sp::cat);
}

void drawFigure(QPainter& p, Sp species, const CompanionPose& pose)
{
    const Palette c = palette(species);
    // Breathing moves the head centre between -71.2 and -68.8. Ears measured from H rise and fall
    // with it, while torso and feet keep fixed heights.
    const double H = 1.2 * pose.breath - 70;
    const double wag = pose.wag;
    // Used only to place highlights. draw mirrors x by the same factor, so the two cancel and the
    // light stays on the left of the screen: at -1 the body's -11.2 becomes 11.2, which is
    // mirrored back to -11.2.
    const double f = pose.facing;
    p.save();
    p.setPen(Qt::NoPen);
    if (pose.walking)
        p.translate(0, -2.5 * std::abs(std::sin(pose.phase)));

    // Back parts.
    switch (species) {
    case Sp::cat: {
        QPainterPath tail(QPointF(-28, -14));
        // The end of the tail and the accent tip below use the same 8 × wag offset, so the tip
        // stays attached as the tail sways.
        tail.cubicTo(-66, -18, 6 * wag - 62, -50, 8 * wag - 44, -66);
        stroke(p, tail, roundPen(c.body, 10));
        line(p, {8 * wag - 44, -62}, {8 * wag - 44, -66}, roundPen(c.accent, 10));
        triangles(p, {-12, H - 28}, {-30, H - 66}, {-42, H - 20}, c.body);
        triangles(p, {-18, H - 29}, {-30, H - 56}, {-37, H - 24}, c.blush);
        break;
    }
    case Sp::dog:
        line(p, {-28, -20}, {6 * wag - 46, -4 * std::abs(wag) - 44}, roundPen(c.accent, 9));
        for (double side : {-1.0, 1.0}) {
            p.save();
            p.translate(42 * side, H - 6);
            p.rotate((side < 0 ? 0.05 * wag + 0.35 : -0.35 - 0.05 * wag) * 180 / M_PI);
            ellipse(p, -13, -25, 26, 50, c.accent);
            p.restore();
        }
        break;
    case Sp::fox:
        p.save();
        // The origin moves to the middle of the tail, so body and pale tip turn together. At rest
        // it leans back about 40 degrees, and wag swings it about 10 degrees either way.
        p.translate(-40, -26);
        p.rotate((0.18 * wag - 0.7) * 180 / M_PI);
        ellipse(p, -11, -28, 22, 56, c.body);
        ellipse(p, -9, -31, 18, 18, c.belly);
        p.restore();
        triangles(p, {-12, H - 28}, {-30, H - 74}, {-42, H - 20}, c.body);
        triangles(p, {-18, H - 29}, {-30, H - 63}, {-37, H - 24}, c.blush);
        triangles(p, {-25, H - 55}, {-30, H - 74}, {-34, H - 52}, c.accent);
        break;
    case Sp::bunny: {
        ellipse(p, -40, -23, 18, 18, Qt::white);
        const double m = 0.05 * std::sin(0.5 * pose.phase);
        for (double side : {-1.0, 1.0}) {
            p.save();
            p.translate(17 * side, H - 56);
            p.rotate((side < 0 ? m - 0.1 : 0.1 - m) * 180 / M_PI);
            ellipse(p, -11, -34, 22, 68, c.body);
            ellipse(p, -6.05, -19.04, 12.1, 46.24, c.blush);
            p.restore();
        }
        break;
    }
    case Sp::panda:
        ellipse(p, -39, -24, 16, 16, c.body);
        ellipse(p, -49, H - 45, 28, 28, c.ink);
        ellipse(p, 21, H - 45, 28, 28, c.ink);
        break;
    case Sp::chick:
        line(p, {-28, -24}, {-40, 3 * wag - 32}, roundPen(c.accent, 4));
        line(p, {-28, -20}, {-42, 3 * wag - 22}, roundPen(c.accent, 4));
        break;
    case Sp::frog:
        ellipse(p, -42, H - 45, 30, 30, c.body);
        ellipse(p, 12, H - 45, 30, 30, c.body);
        break;
    case Sp::ghost: {
        // Head, torso and hem are one outline here, which is why the later checks skip the
        // separate body and head for the ghost. The hem's control points lie in turn below and
        // above y = -8, and d shifts them all by up to 2 units to make it ripple.
        QPainterPath body(QPointF(-44, H));
        body.cubicTo(-44, H - 42, 44, H - 42, 44, H);
        body.lineTo(44, -8);
        const double d = 2 * std::sin(0.8 * pose.phase + 1);
        body.quadTo(33, d + 6, 22, -8);
        body.quadTo(11, d - 12, 0, -8);
        body.quadTo(-11, d + 6, -22, -8);
        body.quadTo(-33, d - 12, -44, -8);
        body.closeSubpath();
        p.fillPath(body, shading(c, {-18.56 * f, H - 22.04}, 89.9));
        break;
    }
    }

    if (species != Sp::ghost) {
        // Feet, body and belly.
        const double s = pose.walking ? std::sin(pose.phase) : 0;
        const QColor feet = species == Sp::fox || species == Sp::panda ? c.ink : c.accent;
        ellipse(p, -28 + 4 * s, -12.5 - 4 * std::max(s, 0.0), 24, 15, feet);
        ellipse(p, 4 - 4 * s, -12.5 - 4 * std::max(-s, 0.0), 24, 15, feet);
        ellipse(p, -35, -55, 70, 54, shading(c, {-11.2 * f, -41.3}, 54.25));
        ellipse(p, -22, -44, 44, 36, c.belly);
    }
    // The head turns about its centre.
    p.translate(0, H);
    // Moving the origin to H and back makes this a turn about the head centre. Ears and other back
    // parts are already painted and do not tilt; for the ghost only face and accessory do.
    p.rotate(pose.tilt * 180 / M_PI);
    p.translate(0, -H);
    if (species != Sp::ghost)
        ellipse(p, -44, H - 38, 88, 76, shading(c, {-14.08 * f, H - 16.72}, 68.2));
    drawFace(p, species, pose, c, H);
    drawAccessory(p, pose.accessory, species, H);
    p.restore();
}

void draw(QPainter& p, Sp species, const CompanionPose& pose, QPointF ground, double unit, bool still)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative units.
    if (!(unit > 0) || !std::isfinite(unit))
        return;
    const double lift = 26 * pose.hop * unit;
    // Shared by the shadow and the visible figure so that their outlines match. A negative facing
    // mirrors x. The lift is in canvas points: hop 0.5 at unit 2 raises the animal by 26.
    const auto figure = [&](QPainter& q) {
        q.save();
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(ground.x(), ground.y() - lift);
        q.scale(unit * pose.facing, unit);
        drawFigure(q, species, pose);
        q.restore();
    };
    // The figure's drop shadow: the whole figure, ears, tail, hem and
    // accessory, blurred (black at 28 %, radius 3 units, 1.5 units down).
    // A still frame keeps its blurred shadow; a moving one blurs afresh.
    const QRectF reach(ground.x() - 95 * unit, ground.y() - lift - 175 * unit, 190 * unit, 200 * unit);
    quint64 key = 0;
    if (still) {
        // Holds each pose field plus species, unit and ground. A new pose field must be added
        // here, or a still frame could show the shadow of an earlier pose. The final | 1 keeps the
        // key from being 0, the value passed for moving frames.
        const double parts[] = {pose.breath, pose.blink, pose.lookX, pose.lookY, pose.joy, pose.chew, pose.wag, pose.hop,
                                pose.facing, pose.phase, pose.tilt, unit, ground.x(), ground.y(),
                                double(int(species)), double(int(pose.accessory)), pose.sleeping ? 1.0 : 0.0,
                                pose.walking ? 1.0 : 0.0};
        key = qHashBits(parts, sizeof parts, 0x7a11) | 1;
    }
    // The shadow goes down first so the figure covers it. The rectangle passed reaches 95 units to
    // each side, 175 above the lifted ground point and 25 below, so taller shapes need a larger
    // one.
    kit::drawContentShadow(p, reach, figure, QColor(0, 0, 0, 71), 3 * unit, QPointF(0, 1.5 * unit), key, true);
    figure(p);
}

} // namespace qv::CompanionRenderer
