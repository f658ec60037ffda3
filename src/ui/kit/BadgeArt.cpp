#include "ui/kit/BadgeArt.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/SymbolLibrary.h"
#include "time/MoonMath.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <functional>

namespace qv {

// Helpers of the drawings; a named namespace keeps them apart from other
// files of the library in a unity batch.
namespace badgeart {

QColor white(double a = 1) { return QColor::fromRgbF(1, 1, 1, float(a)); }
using kit::rgb;
QColor faded(const QColor& c, double a)
{
    QColor out = c.toRgb();
    out.setAlphaF(float(out.alphaF() * a));
    return out;
}

// A w x h box centred on `centre`.
QRectF box(qreal w, qreal h, QPointF centre = {}) { return {centre.x() - w / 2, centre.y() - h / 2, w, h}; }

void fillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& brush)
{
    p.fillPath(kit::continuousRoundedRect(r, radius), brush);
}
void fillCapsule(QPainter& p, const QRectF& r, const QBrush& brush)
{
    fillRounded(p, r, std::min(r.width(), r.height()) / 2, brush);
}
void fillCircle(QPainter& p, QPointF c, qreal d, const QBrush& brush)
{
    QPainterPath path;
    path.addEllipse(box(d, d, c));
    p.fillPath(path, brush);
}

QPen strokePen(const QBrush& brush, qreal width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin)
{
    QPen pen(brush, width, Qt::SolidLine, cap, join);
    pen.setMiterLimit(10);
    return pen;
}

// A circle's outline from fraction a to b of its length, starting at its
// rightmost point and running clockwise on screen, turned clockwise by `turn` degrees.
QPainterPath trimmedCircle(QPointF c, qreal radius, double a, double b, double turn = 0)
{
    QPainterPath path;
    const QRectF r = box(2 * radius, 2 * radius, c);
    const double start = -(turn + 360 * a);
    path.arcMoveTo(r, start);
    path.arcTo(r, start, -360 * (b - a));
    return path;
}

// The text centred in `rect`, shrunk down to `minScale` when it is too wide.
void drawText(QPainter& p, const QString& text, const kit::Font& font, const QColor& color, const QRectF& rect,
              qreal minScale = 1)
{
    const kit::ResolvedFont rf = kit::resolveFont(font);
    if (!rf.valid || !rf.font)
        return;
    qreal scale = rf.scale;
    const qreal advance = rf.metrics->horizontalAdvance(text) * scale;
    if (advance > rect.width() && advance > 0)
        scale *= std::max(minScale, rect.width() / advance);
    const qreal width = rf.metrics->horizontalAdvance(text) * scale;
    const qreal ascent = rf.metrics->ascent() * scale, descent = rf.metrics->descent() * scale;
    p.save();
    p.translate(rect.center().x() - width / 2, rect.center().y() - (ascent + descent) / 2 + ascent);
    p.scale(scale, scale);
    p.setFont(*rf.font);
    p.setPen(color);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

// A four-pointed star: the outer radius on the axes, 0.24 of it on the diagonals.
QPainterPath starPath(qreal radius, QPointF at)
{
    const qreal i = 0.24 * radius * std::cos(M_PI / 4);
    QPainterPath path;
    const QPointF pts[] = {{0, -radius}, {i, -i}, {radius, 0}, {i, i}, {0, radius}, {-i, i}, {-radius, 0}, {-i, -i}};
    path.moveTo(at + pts[0]);
    for (int k = 1; k < 8; ++k)
        path.lineTo(at + pts[k]);
    path.closeSubpath();
    return path;
}

// A capsule `w` x `len` starting at the centre and pointing up, turned by `degrees`.
void hand(QPainter& p, qreal w, qreal len, double degrees, const QColor& color)
{
    p.save();
    p.rotate(degrees);
    fillCapsule(p, QRectF(-w / 2, -len, w, len), color);
    p.restore();
}

// A white dial of diameter d with ticks at 12, 3, 6 and 9 o'clock, their
// centres `reach` diameters from the middle.
void dialFace(QPainter& p, qreal d, qreal reach, const QColor& ticks)
{
    fillCircle(p, {}, d, white());
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.rotate(90 * i);
        fillCapsule(p, box(0.05 * d, 0.1 * d, {0, -reach * d}), ticks);
        p.restore();
    }
}

// Everything below draws with the origin at the centre of the badge.
using Drawing = std::function<void(QPainter&, qreal s, const QColor& tile, const QDateTime& now)>;

void calendar(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    const qreal W = 0.6 * s, H = 0.64 * s;
    const QRectF page = box(W, H);
    const QPainterPath pageShape = kit::continuousRoundedRect(page, 0.1 * s);
    p.fillPath(pageShape, white());
    p.save();
    p.setClipPath(pageShape, Qt::IntersectClip);
    p.fillRect(QRectF(page.left(), page.top(), W, 0.25 * H), faded(tile, 0.88));
    p.restore();
    const qreal ringW = 0.045 * s, ringH = 0.11 * s, gap = 0.3 * W;
    for (int side : {-1, 1})
        fillCapsule(p, QRectF(side * (gap + ringW) / 2 - ringW / 2, page.top() - 0.035 * s, ringW, ringH), white(0.95));
    const QString day = QString::number(now.date().day());
    drawText(p, day, kit::Font::system(0.31 * s, kit::Weight::Bold, kit::Design::Rounded).monospacedDigit(), tile,
             QRectF(page.left(), page.top() + 0.25 * H, W, 0.75 * H));
}

void analogClock(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    const qreal F = 0.68 * s;
    dialFace(p, F, 0.39, faded(tile, 0.45));
    const BadgeArt::Hands h = BadgeArt::hands(now.time());
    hand(p, 0.085 * F, 0.27 * F, h.hour, tile);
    hand(p, 0.06 * F, 0.38 * F, h.minute, tile);
    fillCircle(p, {}, 0.13 * F, rgb(1, 0.32, 0.28));
}

void digitalClock(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    const QRectF plate = box(0.74 * s, 0.46 * s);
    fillRounded(p, plate, 0.11 * s, white());
    drawText(p, BadgeArt::digitalText(now.time()),
             kit::Font::system(0.27 * s, kit::Weight::Heavy, kit::Design::Rounded).monospacedDigit(), tile,
             plate.adjusted(0.04 * s, 0, -0.04 * s, 0), 0.6);
}

void moon(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    const qreal D = 0.62 * s, m = D / 2;
    const MoonMath::Illumination light = MoonMath::illumination(now);
    const BadgeArt::MoonShape shape = BadgeArt::moonShape(light.phase, light.fraction);
    QPainterPath disc;
    disc.addEllipse(box(D, D));
    p.fillPath(disc, QColor::fromRgbF(0, 0, 0, 0.28f));
    if (shape.form != BadgeArt::MoonForm::dark) {
        QPainterPath half;
        half.moveTo(0, -m);
        half.arcTo(box(D, D), 90, -180);
        half.closeSubpath();
        QPainterPath ellipse;
        const qreal e = m * shape.ellipse;
        ellipse.addEllipse(QRectF(-e, -m, 2 * e, D));
        QPainterPath lit = shape.form == BadgeArt::MoonForm::gibbous ? half.united(ellipse) : half.subtracted(ellipse);
        if (shape.mirrored)
            lit = QTransform::fromScale(-1, 1).map(lit);
        p.fillPath(lit, rgb(1, 0.97, 0.86));
    }
    p.save();
    p.setClipPath(disc, Qt::IntersectClip);
    fillCircle(p, {-0.16 * D, -0.12 * D}, 0.26 * D, faded(tile, 0.24));
    fillCircle(p, {0.14 * D, 0.1 * D}, 0.17 * D, faded(tile, 0.2));
    fillCircle(p, {-0.06 * D, 0.26 * D}, 0.11 * D, faded(tile, 0.16));
    p.restore();
    p.setPen(strokePen(white(0.35), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box(D - 0.5, D - 0.5));
    // The twinkle: a four-pointed star in the box the symbol takes at 0.16s.
    const qreal R = 0.08 * s;
    p.fillPath(starPath(R, {m - R + 0.12 * s, -m + R - 0.1 * s}), white(0.9));
}

void tomato(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const QColor leaf = rgb(0.36, 0.8, 0.42);
    const QRectF fruit = box(0.58 * s, 0.58 * s, {0, 0.05 * s});
    QLinearGradient body(fruit.topLeft(), fruit.bottomLeft());
    body.setColorAt(0, white());
    body.setColorAt(1, rgb(1, 0.88, 0.86));
    fillCircle(p, fruit.center(), fruit.width(), body);
    for (double a : {-34.0, 34.0, 0.0}) {
        p.save();
        p.translate(0.0032 * s * a, -0.185 * s);
        p.rotate(a);
        QPainterPath sepal;
        sepal.addEllipse(box(0.24 * s, 0.105 * s));
        p.fillPath(sepal, leaf);
        p.restore();
    }
    fillCapsule(p, box(0.055 * s, 0.12 * s, {0, -0.265 * s}), kit::mix(leaf, Qt::black, 0.18));
}

void battery(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal H = 0.36 * s, W = 0.68 * s, line = 0.055 * s;
    const qreal left = -(W + 0.02 * s + 0.05 * s) / 2 + 0.015 * s;
    const QRectF body(left, -H / 2, W, H);
    p.setPen(strokePen(white(), line));
    p.setBrush(Qt::NoBrush);
    p.drawPath(kit::continuousRoundedRect(body.adjusted(line / 2, line / 2, -line / 2, -line / 2), 0.3 * H - line / 2));
    fillCapsule(p, QRectF(body.right() + 0.02 * s, -0.2 * H, 0.05 * s, 0.4 * H), white(0.9));
    const qreal frame = W - 0.19 * s;
    fillRounded(p, QRectF(-frame / 2 + 0.015 * s, -(H - 0.19 * s) / 2, frame * 0.72, H - 0.19 * s), 0.14 * H, white());
    const qreal g = 0.24 * s * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, QStringLiteral("bolt.fill"), box(g, g, {-0.04 * s, 0}), tile);
}

// The canvas drawings below take the badge's top-left corner as their origin.
void weatherArt(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const QColor sun = rgb(1, 0.86, 0.3);
    const QPointF c(0.6 * s, 0.38 * s);
    const qreal r = 0.15 * s;
    p.setPen(strokePen(sun, std::max(0.04 * s, 1.0), Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const double t = i * M_PI / 4;
        const QPointF u(std::cos(t), std::sin(t));
        p.drawLine(c + (r + 0.045 * s) * u, c + (r + 0.115 * s) * u);
    }
    fillCircle(p, c, 2 * r, sun);
    const qreal base = 0.74 * s;
    const QRectF slab(0.18 * s, base - 0.17 * s, 0.56 * s, 0.17 * s);
    const QRectF puffA(0.18 * s + 0.07 * s, base - 0.31 * s, 0.26 * s, 0.26 * s);
    const QRectF puffB(0.18 * s + 0.22 * s, base - 0.38 * s, 0.3 * s, 0.3 * s);
    QPainterPath cloud = kit::continuousRoundedRect(slab, 0.085 * s);
    cloud.addEllipse(puffA);
    cloud.addEllipse(puffB);
    p.setPen(strokePen(faded(tile, 0.35), std::max(0.03 * s, 0.8)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cloud);
    cloud.setFillRule(Qt::WindingFill);
    p.fillPath(cloud.simplified(), white());
}

void airArt(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal x0 = 0.2 * s;
    struct Wind {
        double y, len, r, alpha;
    };
    for (const Wind& w : {Wind{0.38, 0.4, 0.055, 1}, Wind{0.56, 0.5, 0.05, 0.85}, Wind{0.73, 0.32, 0.045, 0.7}}) {
        const qreal y = w.y * s, len = w.len * s, r = w.r * s;
        QPainterPath path;
        path.moveTo(x0, y);
        path.lineTo(x0 + len, y);
        path.arcTo(box(2 * r, 2 * r, {x0 + len, y - r}), -90, 240);
        p.setPen(strokePen(white(w.alpha), std::max(0.06 * s, 1.2), Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    struct Dot {
        double x, y, r, alpha;
    };
    for (const Dot& d : {Dot{0.2, 0.25, 0.05, 0.9}, Dot{0.34, 0.8, 0.045, 0.8}, Dot{0.72, 0.47, 0.04, 0.75},
                         Dot{0.78, 0.66, 0.05, 0.9}, Dot{0.66, 0.3, 0.035, 0.7}})
        fillCircle(p, {d.x * s, d.y * s}, 2 * d.r * s, white(d.alpha));
}

void networkArt(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal a = 0.15 * s;
    const auto arrow = [&](qreal x, qreal from, qreal to, const QColor& color) {
        p.setPen(strokePen(color, std::max(0.08 * s, 1.4), Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(x, from), QPointF(x, to));
        const qreal back = to > from ? -a : a;
        QPainterPath head;
        head.moveTo(x - a, to + back);
        head.lineTo(x, to);
        head.lineTo(x + a, to + back);
        p.setBrush(Qt::NoBrush);
        p.drawPath(head);
    };
    arrow(0.36 * s, 0.22 * s, 0.78 * s, white());
    arrow(0.66 * s, 0.78 * s, 0.22 * s, white(0.6));
}

void catFace(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const auto triangle = [s](QPointF a, QPointF b, QPointF c) {
        QPainterPath path;
        path.moveTo(a * s);
        path.lineTo(b * s);
        path.lineTo(c * s);
        path.closeSubpath();
        return path;
    };
    for (int side : {-1, 1}) {
        const double k = side;
        p.fillPath(triangle({0.5 + 0.06 * k, 0.3}, {0.5 + 0.25 * k, 0.16}, {0.5 + 0.29 * k, 0.42}), white());
        p.fillPath(triangle({0.5 + 0.13 * k, 0.33}, {0.5 + 0.23 * k, 0.24}, {0.5 + 0.25 * k, 0.37}), faded(tile, 0.35));
    }
    QPainterPath head;
    head.addEllipse(box(0.62 * s, 0.52 * s, {0.5 * s, 0.57 * s}));
    p.fillPath(head, white());
    const qreal whisker = std::max(0.022 * s, 0.8);
    for (int side : {-1, 1}) {
        fillCapsule(p, box(0.07 * s, 0.1 * s, {0.5 * s + 0.12 * s * side, 0.545 * s}), tile);
        for (const auto& [turn, y] : {std::pair{8.0, 0.13}, std::pair{-8.0, 0.18}}) {
            p.save();
            p.translate(0.5 * s + 0.3 * s * side, 0.5 * s + y * s);
            p.rotate(turn * side);
            fillCapsule(p, box(0.17 * s, whisker), faded(tile, 0.45));
            p.restore();
        }
    }
    p.fillPath(triangle({0.46, 0.55}, {0.54, 0.55}, {0.5, 0.6}), rgb(1, 0.52, 0.56));
}

void skyArt(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    p.fillPath(starPath(0.27 * s, {0.42 * s, 0.58 * s}), white());
    p.fillPath(starPath(0.14 * s, {0.74 * s, 0.3 * s}), white(0.9));
    p.fillPath(starPath(0.09 * s, {0.76 * s, 0.74 * s}), white(0.75));
    fillCircle(p, {0.22 * s, 0.22 * s}, 0.05 * s, white(0.8));
    fillCircle(p, {0.5 * s, 0.18 * s}, 0.035 * s, white(0.6));
}

void timer(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal d = 0.56 * s, line = 0.08 * s;
    const QPointF c(0, 0.08 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(white(0.32), line));
    p.drawEllipse(box(d, d, c));
    p.setPen(strokePen(white(), line, Qt::RoundCap));
    p.drawPath(trimmedCircle(c, d / 2, 0, 0.68, -90));
    fillCircle(p, c, 0.09 * s, white());
    fillCapsule(p, box(0.17 * s, 0.07 * s, {0, -0.32 * s}), white());
}

void stopwatch(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal d = 0.58 * s;
    p.save();
    p.translate(0, 0.08 * s);
    dialFace(p, d, 0.38, faded(tile, 0.4));
    hand(p, 0.08 * d, 0.36 * d, 42, tile);
    fillCircle(p, {}, 0.15 * d, tile);
    p.restore();
    fillCapsule(p, box(0.15 * s, 0.07 * s, {0, -d / 2 + 0.035 * s - 0.065 * s}), white());
    p.save();
    p.translate(d / 2 - 0.05 * s + 0.025 * s, -d / 2 + 0.0275 * s - 0.01 * s);
    p.rotate(45);
    fillCapsule(p, box(0.1 * s, 0.055 * s), white());
    p.restore();
}

void hourglass(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal W = 0.4 * s, H = 0.58 * s, cx = s / 2, cy = s / 2, y0 = (s - H) / 2, y1 = y0 + H;
    const qreal xl = cx - W / 2, xr = cx + W / 2, e = 0.05 * s, n = 0.035 * s;
    QPainterPath glass;
    glass.moveTo(xl, y0 + e);
    glass.lineTo(xr, y0 + e);
    glass.quadTo(xr, cy - e, cx + n, cy);
    glass.quadTo(xr, cy + e, xr, y1 - e);
    glass.lineTo(xl, y1 - e);
    glass.quadTo(xl, cy + e, cx - n, cy);
    glass.quadTo(xl, cy - e, xl, y0 + e);
    glass.closeSubpath();
    p.fillPath(glass, white(0.92));
    const QColor sand = faded(tile, 0.85);
    QPainterPath upper;
    upper.moveTo(cx - 0.22 * W, cy - 0.045 * s);
    upper.lineTo(cx + 0.22 * W, cy - 0.045 * s);
    upper.lineTo(cx, cy - 0.5);
    upper.closeSubpath();
    p.fillPath(upper, sand);
    QPainterPath lower;
    lower.moveTo(cx - 0.4 * W, y1 - 0.07 * s);
    lower.lineTo(cx + 0.4 * W, y1 - 0.07 * s);
    lower.lineTo(cx, cy + 0.13 * s);
    lower.closeSubpath();
    p.fillPath(lower, sand);
    p.fillRect(QRectF(cx - 0.45, cy, 0.9, 0.12 * s), sand);
    fillRounded(p, QRectF(xl - 0.04 * s, y0, W + 0.08 * s, e), 0.02 * s, white());
    fillRounded(p, QRectF(xl - 0.04 * s, y1 - e, W + 0.08 * s, e), 0.02 * s, white());
}

void yearPie(QPainter& p, qreal s, const QColor&, const QDateTime& now)
{
    const qreal d = 0.62 * s;
    fillCircle(p, {}, d, white(0.3));
    const double f = BadgeArt::yearFraction(now.date());
    QPainterPath pie;
    pie.moveTo(0, 0);
    pie.arcTo(box(d, d), 90, -360 * f);
    pie.closeSubpath();
    p.fillPath(pie, white());
    const qreal line = 0.04 * s;
    p.setPen(strokePen(white(0.9), line));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box(d - line, d - line));
}

void dayArc(QPainter& p, qreal s, const QColor&, const QDateTime& now)
{
    const qreal r = 0.32 * s, line = 0.04 * s;
    QPen dashed = strokePen(white(0.55), line, Qt::RoundCap);
    dashed.setDashPattern({0.012 * s / line, 0.07 * s / line});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawPath(trimmedCircle({0, 0.13 * s}, r, 0.5, 1));
    fillCapsule(p, box(0.7 * s, 0.055 * s, {0, 0.15 * s}), white());
    const QColor sun = rgb(1, 0.88, 0.4);
    const QPointF at = BadgeArt::sunPosition(now.time(), s);
    fillCircle(p, at, 0.3 * s, faded(sun, 0.35));
    fillCircle(p, at, 0.18 * s, sun);
}

void flipClock(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    const auto [tens, ones] = BadgeArt::flipDigits(now.time().hour());
    const qreal w = 0.31 * s, h = 0.5 * s, gap = 0.05 * s;
    const kit::Font font = kit::Font::system(0.34 * s, kit::Weight::Heavy, kit::Design::Rounded);
    int index = 0;
    for (int digit : {tens, ones}) {
        const QRectF card = box(w, h, {(index++ == 0 ? -1 : 1) * (w + gap) / 2, 0});
        fillRounded(p, card, 0.07 * s, white());
        drawText(p, QString::number(digit), font, tile, card);
        const qreal fold = std::max(0.022 * s, 0.6);
        p.fillRect(QRectF(card.left(), card.center().y() - fold / 2, w, fold), faded(tile, 0.35));
    }
}

void wordGrid(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    static constexpr std::array<bool, 16> lit = {false, true, true, true, false, true, true, false,
                                                 false, true, true, true, true, true, false, false};
    const qreal cell = 0.115 * s, gap = 0.05 * s, start = -(4 * cell + 3 * gap) / 2;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            fillRounded(p, QRectF(start + c * (cell + gap), start + r * (cell + gap), cell, cell), 0.0345 * s,
                        white(lit[size_t(4 * r + c)] ? 1 : 0.35));
}

void globe(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal w = 0.64 * s, g = w / 2, L = std::max(0.032 * s, 0.7);
    fillCircle(p, {}, w, white());
    p.save();
    p.translate(-g, -g);
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, w, w));
    p.setClipPath(disc, Qt::IntersectClip);
    const QColor ink = faded(tile, 0.45);
    p.setBrush(Qt::NoBrush);
    const QPen thick = strokePen(ink, L), hair = strokePen(ink, 0);
    p.setPen(thick);
    p.drawEllipse(QRectF(g - 0.45 * g, 0, 0.9 * g, w));
    p.setPen(hair);
    p.drawRect(QRectF(g - L / 2, 0, L, w));
    p.setPen(thick);
    for (double k : {0.0, -0.45, 0.45})
        p.drawLine(QPointF(0, g + k * g), QPointF(w, g + k * g));
    p.setPen(hair);
    p.drawEllipse(QRectF(g - 0.9 * g, 0, 1.8 * g, w));
    p.restore();
    const QPointF pin(0.2 * s, -0.16 * s);
    const qreal pd = 0.12 * s, ring = std::max(0.03 * s, 0.8);
    fillCircle(p, pin, pd, rgb(1, 0.32, 0.28));
    p.setPen(strokePen(white(), ring));
    p.drawEllipse(box(pd - ring, pd - ring, pin));
}

void note(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal n = 0.62 * s, r = 0.07 * s;
    p.save();
    p.translate(-n / 2, -n / 2);
    const QPainterPath paper = kit::continuousRoundedRect(QRectF(0, 0, n, n), r);
    p.fillPath(paper, rgb(1, 0.99, 0.9));
    const qreal lineH = std::max(0.035 * s, 1.0);
    qreal y = 0.2 * n;
    for (double k : {0.78, 0.66, 0.5}) {
        fillCapsule(p, QRectF(0.12 * n, y, k * n, lineH), faded(rgb(0.62, 0.45, 0.08), 0.55));
        y += lineH + 0.065 * s;
    }
    QPainterPath fold;
    fold.moveTo(0.3 * n, n);
    fold.lineTo(n, 0.7 * n);
    fold.lineTo(n, n - r);
    fold.quadTo(n, n, n - r, n);
    fold.closeSubpath();
    p.setClipPath(paper, Qt::IntersectClip);
    p.fillPath(fold, rgb(0.93, 0.82, 0.45));
    p.restore();
}

void photo(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal w = 0.66 * s, h = 0.58 * s;
    p.save();
    p.translate(-w / 2, -h / 2);
    fillRounded(p, QRectF(0, 0, w, h), 0.08 * s, white());
    const QRectF R(0.06 * s, 0.06 * s, w - 0.12 * s, h - 0.12 * s);
    const QPainterPath picture = kit::continuousRoundedRect(R, 0.04 * s);
    p.setClipPath(picture, Qt::IntersectClip);
    p.fillPath(picture, faded(tile, 0.22));
    QPainterPath sun;
    sun.addEllipse(QRectF(R.right() - 0.22 * s, R.top() + 0.045 * s, 0.11 * s, 0.11 * s));
    p.fillPath(sun, faded(tile, 0.75));
    QPainterPath far;
    far.moveTo(R.left(), R.bottom());
    far.lineTo(R.left(), R.bottom() - 0.2 * s);
    far.quadTo(R.left() + 0.2 * s, R.bottom() - 0.34 * s, R.center().x() + 0.04 * s, R.bottom() - 0.22 * s);
    far.lineTo(R.right(), R.bottom());
    far.closeSubpath();
    p.fillPath(far, faded(tile, 0.55));
    QPainterPath near;
    near.moveTo(R.left(), R.bottom());
    near.lineTo(R.left(), R.bottom() - 0.07 * s);
    near.quadTo(R.center().x(), R.bottom() - 0.2 * s, R.right(), R.bottom() - 0.05 * s);
    near.lineTo(R.right(), R.bottom());
    near.closeSubpath();
    p.fillPath(near, faded(tile, 0.95));
    p.restore();
}

void gauge(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal D = 0.64 * s, line = 0.085 * s;
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(white(0.35), line, Qt::RoundCap));
    p.drawPath(trimmedCircle({}, D / 2, 0, 0.75, 135));
    p.setPen(strokePen(white(), line, Qt::RoundCap));
    p.drawPath(trimmedCircle({}, D / 2, 0, 0.495, 135));
    hand(p, 0.055 * s, 0.36 * D, 403.2, white());
    fillCircle(p, {}, 0.12 * s, white());
}

void thermometer(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    fillCapsule(p, box(0.15 * s, 0.5 * s, {0, -0.04 * s}), white());
    fillCircle(p, {0, 0.2 * s}, 0.28 * s, white());
    fillCapsule(p, box(0.06 * s, 0.24 * s, {0, 0.06 * s}), tile);
    fillCircle(p, {0, 0.2 * s}, 0.1736 * s, tile);
    const qreal mark = std::max(0.03 * s, 1.0), gap = 0.05 * s;
    const qreal stack = 3 * mark + 2 * gap;
    for (int i = 0; i < 3; ++i)
        fillCapsule(p, QRectF(0.17 * s - 0.05 * s, -0.1 * s - stack / 2 + i * (mark + gap), 0.1 * s, mark), white(0.9));
}

void passwordField(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    fillRounded(p, box(0.74 * s, 0.38 * s), 0.1 * s, white());
    const qreal dot = 0.095 * s, gap = 0.065 * s, caret = std::max(0.03 * s, 1.0);
    qreal x = -(4 * dot + 4 * gap + caret) / 2;
    for (int i = 0; i < 4; ++i, x += dot + gap)
        fillCircle(p, {x + dot / 2, 0}, dot, tile);
    fillCapsule(p, QRectF(x, -0.085 * s, caret, 0.17 * s), faded(tile, 0.55));
}

void bars(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    static constexpr double heights[] = {0.22, 0.32, 0.3, 0.46, 0.58};
    const qreal frame = 0.62 * s, w = 0.085 * s, gap = 0.045 * s;
    qreal x = -frame / 2;
    for (int i = 0; i < 5; ++i, x += w + gap)
        fillRounded(p, QRectF(x, frame / 2 - heights[i] * s, w, heights[i] * s), 0.03 * s, white(i == 4 ? 1 : 0.55));
}

void terminalWindow(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal w = 0.7 * s, h = 0.56 * s;
    p.save();
    p.translate(-w / 2, -h / 2);
    fillRounded(p, QRectF(0, 0, w, h), 0.08 * s, white());
    const qreal b = 0.052 * s;
    const QColor buttons[] = {rgb(1, 0.37, 0.34), rgb(1, 0.74, 0.2), rgb(0.16, 0.78, 0.3)};
    for (int i = 0; i < 3; ++i)
        fillCircle(p, {0.07 * s + i * (b + 0.03 * s) + b / 2, 0.06 * s + b / 2}, b, buttons[i]);
    const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(0.25 * s, kit::Weight::Heavy, kit::Design::Monospaced));
    if (rf.valid) {
        p.translate(0.07 * s, 0.2 * s + rf.ascent);
        p.scale(rf.scale, rf.scale);
        p.setFont(*rf.font);
        p.setPen(rgb(0.16, 0.18, 0.22));
        p.drawText(QPointF(0, 0), QStringLiteral(">_"));
    }
    p.restore();
}

void drive(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal W = 0.7 * s, H = 0.4 * s;
    fillRounded(p, box(W, H), 0.09 * s, white());
    const qreal slot = std::max(0.03 * s, 1.0), y = 0.18 * H;
    qreal x = -W / 2 + 0.1 * s;
    for (int i = 0; i < 5; ++i, x += slot + 0.035 * s)
        fillCapsule(p, QRectF(x, y - 0.0425 * s, slot, 0.085 * s), faded(tile, 0.35));
    fillCircle(p, {W / 2 - 0.1 * s - 0.0375 * s, y}, 0.075 * s, rgb(0.16, 0.72, 0.34));
    fillCapsule(p, box(0.8 * W, std::max(0.03 * s, 1.0), {0, -y}), faded(tile, 0.18));
}

void calculator(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal w = 0.52 * s, H = 0.66 * s, pad = 0.07 * s;
    const qreal top = -H / 2;
    fillRounded(p, box(w, H), 0.09 * s, white());
    fillRounded(p, QRectF(-w / 2 + pad, top + pad, w - 2 * pad, 0.2 * H), 0.03 * s, faded(tile, 0.85));
    const qreal key = 0.075 * s, gap = 0.045 * s, block = 3 * key + 2 * gap;
    const qreal keysTop = top + pad + 0.2 * H + 0.05 * s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            fillCircle(p, {-block / 2 + c * (key + gap) + key / 2, keysTop + r * (key + gap) + key / 2}, key,
                       c == 2 ? tile : faded(tile, 0.38));
}

struct Entry {
    Drawing draw;
    bool canvas = false; // origin at the badge's top-left corner instead of its centre
};

const QHash<QString, Entry>& drawings()
{
    static const QHash<QString, Entry> table = {
        {"calendar", {calendar}}, {"clock", {analogClock}}, {"analogclock", {analogClock}},
        {"simpleclock", {digitalClock}}, {"moon", {moon}}, {"pomodoro", {tomato}}, {"battery", {battery}},
        {"timer", {timer}}, {"stopwatch", {stopwatch}}, {"countdown", {hourglass, true}},
        {"yearprogress", {yearPie}}, {"dayprogress", {dayArc}}, {"flipclock", {flipClock}},
        {"wordclock", {wordGrid}}, {"stickynote", {note}}, {"photos", {photo}}, {"speedtest", {gauge}},
        {"sensors", {thermometer}}, {"passwordgenerator", {passwordField}}, {"stocks", {bars}},
        {"terminal", {terminalWindow}}, {"disk", {drive}}, {"calculator", {calculator}}, {"worldclock", {globe}},
        {"weather", {weatherArt, true}}, {"airquality", {airArt, true}}, {"network", {networkArt, true}},
        {"companion", {catFace, true}}, {"starfield", {skyArt, true}},
    };
    return table;
}

} // namespace badgeart

void BadgeArt::draw(QPainter& painter, const QString& kind, qreal size, const QColor& tile, const QDateTime& now)
{
    if (!(size > 0) || !std::isfinite(size))
        return;
    const auto& table = badgeart::drawings();
    const auto it = table.constFind(kind);
    if (it == table.constEnd())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (!it->canvas)
        painter.translate(size / 2, size / 2);
    it->draw(painter, size, tile, now.toLocalTime());
    painter.restore();
}

bool BadgeArt::hasDrawing(const QString& kind) { return badgeart::drawings().contains(kind); }

bool BadgeArt::readsClock(const QString& kind) { return !clockStamp(kind, QDateTime::fromSecsSinceEpoch(0)).isEmpty(); }

QString BadgeArt::clockStamp(const QString& kind, const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    if (kind == QLatin1String("clock") || kind == QLatin1String("analogclock") || kind == QLatin1String("simpleclock")
        || kind == QLatin1String("dayprogress"))
        return local.toString(QStringLiteral("HH:mm"));
    if (kind == QLatin1String("calendar") || kind == QLatin1String("yearprogress"))
        return local.date().toString(Qt::ISODate);
    if (kind == QLatin1String("flipclock"))
        return QString::number(local.time().hour()) + QLatin1Char('h');
    if (kind == QLatin1String("moon")) {
        const MoonMath::Illumination light = MoonMath::illumination(now);
        // A thousandth of the cycle is well under a pixel at any badge size.
        return QStringLiteral("%1/%2").arg(std::lround(light.phase * 1000)).arg(std::lround(light.fraction * 1000));
    }
    return {};
}

BadgeArt::Hands BadgeArt::hands(const QTime& time)
{
    const int h = time.isValid() ? time.hour() : 0, m = time.isValid() ? time.minute() : 0;
    return {((h % 12) + m / 60.0) * 30, m * 6.0};
}

QString BadgeArt::digitalText(const QTime& time)
{
    const QTime t = time.isValid() ? time : QTime(0, 0);
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

BadgeArt::MoonShape BadgeArt::moonShape(double phase, double fraction)
{
    MoonShape out;
    out.mirrored = phase >= 0.5;
    if (fraction > 0.5) {
        out.form = MoonForm::gibbous;
        out.ellipse = 2 * fraction - 1;
    } else if (fraction > 0.02) {
        out.form = MoonForm::crescent;
        out.ellipse = 1 - 2 * fraction;
    }
    return out;
}

double BadgeArt::yearFraction(const QDate& date)
{
    const int day = date.isValid() ? date.dayOfYear() : 150;
    const int days = date.isValid() ? date.daysInYear() : 365;
    return double(day) / double(days);
}

QPointF BadgeArt::sunPosition(const QTime& time, qreal size)
{
    const QTime t = time.isValid() ? time : QTime(0, 0);
    const double g = (t.hour() + t.minute() / 60.0 - 6) / 14;
    const double theta = g >= 0 ? M_PI * (1 - std::min(g, 1.0)) : M_PI;
    const qreal r = 0.32 * size;
    return {r * std::cos(theta), 0.13 * size - r * std::sin(theta)};
}

std::pair<int, int> BadgeArt::flipDigits(int hour) { return {hour / 10, hour % 10}; }

} // namespace qv
