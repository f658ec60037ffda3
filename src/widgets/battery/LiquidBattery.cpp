/*
 * Paints a battery in layers inside one rectangle: glass body and terminal, then liquid with its
 * wave line and bubbles, then ticks, gloss and outlines. paint() takes the outer shape from
 * geometry() and the liquid's box from inner(), and both level() and the bubble helpers work
 * within that box. Sway, pulsing and bubble positions are computed from `t` and the fields, with
 * no state carried from one frame to the next. The order of the layers matters, since later ones
 * lie over earlier ones.
 */
#include "widgets/battery/LiquidBattery.h"

#include "kit/Drawing.h"
#include "parts/TileTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

double LiquidBattery::level() const
{
    if (percent < 0)
        return 0.035;
    // The floor keeps a nearly empty cell visible: 2 % gives 0.035, 50 % gives 0.5, and a reading
    // above 100 stays at 1.
    return std::clamp(percent / 100.0, 0.035, 1.0);
}

std::optional<LiquidBattery::Geometry> LiquidBattery::geometry(QSizeF size) const
{
    const double W = size.width(), H = size.height();
    // Written as a negated comparison so that a NaN side is refused along with zero and negative
    // ones.
    if (!(W > 0) || !(H > 0))
        return std::nullopt;
    Geometry g;
    if (orientation == Orientation::horizontal) {
        // A 100 by 40 canvas gives a terminal 4.5 wide and 15.2 high; the body runs from 0.6 to
        // 93.4, and after a gap of 1.5 the terminal ends at 99.4, inside the canvas.
        const double tw = std::max(0.045 * W, 3.0), th = std::max(0.38 * H, 10.0);
        g.body = QRectF(0.6, 0.6, W - tw - 1.5 - 1.2, H - 1.2);
        g.terminal = QRectF(g.body.right() + 1.5, (H - th) / 2, tw, th);
    } else {
        const double tw = std::max(0.38 * W, 10.0), th = std::max(0.055 * H, 3.0);
        // Standing up, the terminal takes the top: the body starts 1 point below the terminal's
        // lower edge and stops 0.6 above the canvas bottom, which leaves room for the outline.
        g.body = QRectF(0.6, th + 1.5, W - 1.2, H - th - 1.5 - 0.6);
        g.terminal = QRectF((W - tw) / 2, 0.5, tw, th);
    }
    if (!(g.body.width() > 8) || !(g.body.height() > 8))
        return std::nullopt;
    g.corner = 0.24 * std::min(g.body.width(), g.body.height());
    return g;
}

std::optional<QRectF> LiquidBattery::inner(const QRectF& body)
{
    const QRectF r = body.adjusted(1.4, 1.4, -1.4, -1.4);
    if (!(r.width() > 4) || !(r.height() > 4))
        return std::nullopt;
    return r;
}

double LiquidBattery::bubbleSpan(const QRectF& in) const
{
    // Lying down, bubbles spread over the filled length; standing up, the liquid is as wide as the
    // box at whatever level.
    return orientation == Orientation::horizontal ? in.width() * level() : in.width();
}

int LiquidBattery::bubbleCount(const QRectF& in) const
{
    // One bubble per 12 points and at least five: a span of 100 gives 8, a span of 40 gives 5.
    return std::max(int(bubbleSpan(in) / 12), 5);
}

void LiquidBattery::paint(QPainter& p, const QRectF& rect, double t) const
{
    const auto g = geometry(rect.size());
    if (!g)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    p.setClipRect(QRectF(QPointF(), rect.size()));
    const bool horizontal = orientation == Orientation::horizontal;
    const QPainterPath body = kit::continuousRoundedRect(g->body, g->corner);
    const QPainterPath terminal =
        kit::continuousRoundedRect(g->terminal, 0.4 * std::min(g->terminal.width(), g->terminal.height()));
    p.fillPath(body, QColor::fromRgbF(0, 0, 0, 0.18f));
    p.fillPath(body, QColor::fromRgbF(1, 1, 1, 0.10f));
    p.fillPath(terminal, QColor::fromRgbF(1, 1, 1, 0.26f));

    // At 0 or an unknown level no liquid is painted, although level() would still return its
    // floor.
    if (hasBattery && percent > 0) {
        if (const auto in = inner(g->body)) {
            const double lv = level();
            const QPainterPath clip = kit::continuousRoundedRect(*in, std::max(g->corner - 1.4, 1.0));
            QColor base = tint;
            if (low()) {
                // The pulse moves between about 0.077 and 0.239; with reduced motion the tint
                // stays at 0.1575, the middle of that range.
                const double darken = reduceMotion ? 0.1575 : 0.45 * (0.35 + 0.18 * std::sin(2.1 * t));
                base = TileTheme::mix(tint, Qt::black, darken);
            }
            const QColor deep = TileTheme::mix(base, Qt::black, 0.35);
            const QColor light = TileTheme::mix(base, Qt::white, 0.22);
            // The two waves below add up to at most 1.55 times this amplitude, so the cap of 2.4
            // limits the sway to 3.72 points.
            const double A = reduceMotion ? 0.0
                : horizontal                ? std::min(0.03 * in->width(), 2.4)
                                            : std::min(0.05 * in->height(), 2.4);
            const double surface = horizontal ? in->left() + lv * in->width() : in->bottom() - lv * in->height();
            const double side = horizontal ? in->height() : in->width();
            const double start = horizontal ? in->top() : in->left();
            // One segment per 2 points of surface, with a floor of eight so that a short surface
            // still curves.
            const int n = std::max(int(side / 2), 8);
            QPolygonF line;
            for (int i = 0; i <= n; ++i) {
                const double pos = start + side * i / n;
                const double d = A == 0 ? 0 : A * std::sin(1.15 * t + 0.14 * pos) + 0.55 * A * std::sin(1.85 * t + 0.31 * pos + 1.7);
                line << (horizontal ? QPointF(surface + d, pos) : QPointF(pos, surface + d));
            }
            QPainterPath fill;
            // A full cell takes the whole inner shape and drops the wave, so no gap shows at the
            // far end.
            if (full()) {
                fill = clip;
            } else if (horizontal) {
                fill.moveTo(in->topLeft());
                for (const QPointF& pt : line)
                    fill.lineTo(pt);
                fill.lineTo(in->bottomLeft());
                fill.closeSubpath();
            } else {
                fill.moveTo(in->bottomLeft());
                for (const QPointF& pt : line)
                    fill.lineTo(pt);
                fill.lineTo(in->bottomRight());
                fill.closeSubpath();
            }
            p.save();
            p.setClipPath(clip, Qt::IntersectClip);
            // The gradient starts light at the liquid's surface and ends deep at the base, so it
            // moves with the level.
            const double from = full() ? (horizontal ? in->right() : in->top()) : surface;
            QLinearGradient gradient = horizontal ? QLinearGradient(from, in->center().y(), in->left(), in->center().y())
                                                  : QLinearGradient(in->center().x(), from, in->center().x(), in->bottom());
            gradient.setColorAt(0, light);
            gradient.setColorAt(1, deep);
            p.fillPath(fill, gradient);
            if (!full()) {
                p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1));
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(line);
            }
            if (bubbles()) {
                // Cuts bubbles off at the swaying surface as well as at the glass; the restore
                // below lifts both clips.
                p.setClipPath(fill, Qt::IntersectClip);
                const double span = bubbleSpan(*in);
                const int count = bubbleCount(*in);
                for (int k = 0; k < count; ++k) {
                    // Fixed multipliers spread the bubbles without a random source, so a bubble
                    // keeps its place and size between frames: k = 1 gives u = 0.6822 and s =
                    // 0.6489. The 64-bit product keeps large counts from overflowing.
                    const double u = double((qint64(k) * 2246822) % 10000) / 10000;
                    const double s = double((qint64(k) * 3266489) % 10000) / 10000;
                    const double raw = u + t * (0.16 * s + 0.1);
                    const double f = raw - std::floor(raw);
                    const double x = in->left() + span * u + 1.8 * std::sin(1.2 * t + 9 * u);
                    // The path starts 3 points below the box and ends 3 above it. The largest
                    // bubble reaches 2.7 with its stroke, so the jump back to the start stays out
                    // of sight.
                    const double y = in->bottom() + 3 - (in->height() + 6) * f;
                    const double r = 1.5 * s + 0.8;
                    const double a = (0.24 * s + 0.16) * (1 - 0.35 * f);
                    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(a)), 0.8));
                    p.setBrush(Qt::NoBrush);
                    p.drawEllipse(QPointF(x, y), r, r);
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor::fromRgbF(1, 1, 1, float(0.6 * a)));
                    p.drawEllipse(QRectF(x - 0.55 * r, y - 0.65 * r, 0.5 * r, 0.5 * r));
                }
            }
            p.restore();
        }
    }

    if (showTicks) {
        p.save();
        p.setClipPath(body, Qt::IntersectClip);
        for (double f : {0.2, 0.4, 0.6, 0.8}) {
            const double x = g->body.left() + f * g->body.width();
            p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.16f), 1));
            p.drawLine(QPointF(x, g->body.top() + 3), QPointF(x, g->body.bottom() - 3));
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
            p.drawLine(QPointF(x + 0.8, g->body.top() + 3), QPointF(x + 0.8, g->body.bottom() - 3));
        }
        p.restore();
    }

    // The gloss: a soft white line along the top (or left) inside edge,
    // blurred once for its geometry and laid from the kept mask each frame.
    p.save();
    p.setClipPath(body, Qt::IntersectClip);
    const QLineF glossLine = horizontal
        ? QLineF(g->body.left() + 0.9 * g->corner, g->body.top() + 2.4, g->body.right() - 0.9 * g->corner, g->body.top() + 2.4)
        : QLineF(g->body.left() + 2.4, g->body.top() + 0.9 * g->corner, g->body.left() + 2.4, g->body.bottom() - 0.9 * g->corner);
    // A straight line has a box without thickness; one point on either side makes room for the 1.6
    // wide pen.
    const QRectF glossReach = QRectF(glossLine.p1(), glossLine.p2()).normalized().adjusted(-1, -1, 1, 1);
    // Length and corner enter the key in quarter points, so sizes that round alike share one:
    // lengths of 100 and 100.1 both give 400.
    const quint64 glossKey = qHashMulti(0x676c6f7373ULL, horizontal, qRound(glossLine.length() * 4), qRound(g->corner * 4));
    kit::drawContentShadow(
        p, glossReach,
        [&](QPainter& mask) {
            mask.setRenderHint(QPainter::Antialiasing);
            mask.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
            mask.drawLine(glossLine);
        },
        QColor::fromRgbF(1, 1, 1, 0.3f), 1.1, {}, glossKey ? glossKey : 1, true);
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.45f), 1.2));
    p.drawPath(body);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1));
    p.drawPath(terminal);
    p.restore();
}

} // namespace qv
