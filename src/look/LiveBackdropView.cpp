/*
 * Paints the live sky back to front: gradient, horizon glow, stars, aurora, hills, then weather
 * over everything. LiveBackdropPalette supplies the colours and the strength of stars, aurora and
 * glow for the scene's date. Positions, sizes and speeds come from hash() with fixed seeds, so
 * each frame scatters the same items and only the scene time moves them. Nothing is remembered
 * between frames.
 */
#include "look/LiveBackdropView.h"

#include "look/LiveBackdropPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Uses floor so that negative input also lands at 0 or above: -0.25 gives 0.75. hash() needs this
// because its sine is negative about half the time.
double frac(double x) { return x - std::floor(x); }

QColor rgb(const LiveBackdropPalette::RGB& c, double alpha = 1)
{
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(alpha, 0.0, 1.0)));
}

QColor white(double alpha) { return rgb({ 1, 1, 1 }, alpha); }

} // namespace

double LiveBackdropView::hash(double n)
{
    return frac(std::sin(12.9898 * n) * 43758.5453);
}

// Draws from (0, 0) in the painter's current coordinates, so the caller translates the painter to
// place the sky elsewhere.
void LiveBackdropView::paint(QPainter& p, const QSizeF& size, const Scene& scene)
{
    const double w = size.width(), h = size.height();
    // The negated comparisons also catch NaN. An infinite width has to stop here, because the
    // loops below step x by 8 until it passes w.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const double t = std::isfinite(scene.time) ? scene.time : 0;
    const auto sky = LiveBackdropPalette::sky(scene.date, scene.sunrise, scene.sunset);
    // No condition and clear count the same: full stars and aurora.
    const bool weather = scene.condition && *scene.condition != LiveBackdropCondition::clear;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Several layers reach past the frame on purpose, such as the glow ellipse from -0.2 w to 1.2
    // w.
    p.setClipRect(QRectF(0, 0, w, h));
    p.setPen(Qt::NoPen);

    QLinearGradient gradient(0, 0, 0, 0.78 * h);
    gradient.setColorAt(0, rgb(sky.top));
    gradient.setColorAt(1, rgb(sky.bottom));
    p.fillRect(QRectF(0, 0, w, h), gradient);

    if (sky.horizon > 0.02) {
        QRadialGradient glow(QPointF(0.5 * w, 0.82 * h), 0.5 * w);
        glow.setColorAt(0, rgb({ 1, 0.62, 0.38 }, 0.55 * sky.horizon));
        // The same colour at zero alpha, so the glow fades out without shifting its hue.
        glow.setColorAt(1, rgb({ 1, 0.62, 0.38 }, 0));
        p.setBrush(glow);
        p.drawEllipse(QRectF(-0.2 * w, 0.55 * h, 1.4 * w, 0.9 * h));
    }

    if (sky.stars > 0.02) {
        const double k = weather ? 0.35 : 0.9;
        for (int i = 0; i < 110; ++i) {
            // One seed per star; subtracting a different offset for each property keeps size,
            // position, phase and speed unrelated.
            const double s = 155 + 97 * i;
            const double d = 0.6 + 1.4 * hash(s);
            const QPointF centre(w * hash(s - 124), 0.7 * h * hash(s - 93));
            const double b = std::sin(6.28 * hash(s - 31) + t * (hash(s - 62) + 0.4));
            // The sine term runs from -1 to 1, so the bracket runs from 0.1 to 1 and a star dims
            // without going out. On a clear full night alpha moves between 0.09 and 0.9.
            p.setBrush(white(k * sky.stars * (0.45 * b + 0.55)));
            p.drawEllipse(centre, d / 2, d / 2);
        }
    }

    if (!weather && sky.aurora > 0.02) {
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            QPainterPath band;
            // Going on to w + 8 puts the last point beyond the right edge whatever the width.
            // Dividing x by w in the waves keeps their number the same in a wide and a narrow
            // frame.
            for (double x = 0; x <= w + 8; x += 8) {
                const double y = h * (0.22 + 0.07 * i) + 0.05 * h * std::sin(1.7 * i + 0.12 * t + 5 * x / w)
                    + 0.02 * h * std::sin(11 * x / w - 0.2 * t);
                if (x == 0)
                    band.moveTo(x, y);
                else
                    band.lineTo(x, y);
            }
            const LiveBackdropPalette::RGB colour = i == 1 ? LiveBackdropPalette::RGB { 0.2, 0.85, 0.75 }
                                                           : LiveBackdropPalette::RGB { 0.55, 0.4, 0.98 };
            QPen pen(rgb(colour, 0.22 * sky.aurora), 0.07 * h, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.strokePath(band, pen);
        }
    }

    // Star strength doubles as the measure of night and darkens the hills: the red of the farthest
    // goes from 0.30 by day to 0.12 at full night.
    const double n = std::max(sky.stars, 0.0);
    // Ordered far to near; each hill is painted over the lower part of the one before it.
    const struct {
        LiveBackdropPalette::RGB colour;
        double level, amplitude;
    } hills[3] = {
        { { 0.30 - 0.18 * n, 0.26 - 0.16 * n, 0.52 - 0.22 * n }, 0.72, 0.05 },
        { { 0.22 - 0.14 * n, 0.19 - 0.12 * n, 0.42 - 0.20 * n }, 0.82, 0.045 },
        { { 0.14 - 0.09 * n, 0.12 - 0.08 * n, 0.30 - 0.16 * n }, 0.92, 0.04 },
    };
    for (int i = 0; i < 3; ++i) {
        QPainterPath hill;
        hill.moveTo(0, h);
        for (double x = 0; x <= w + 8; x += 8)
            hill.lineTo(x, h * hills[i].level + h * hills[i].amplitude * std::sin(2.1 * i + 4.2 * x / w)
                            + 0.015 * h * std::sin(13 * x / w + i));
        hill.lineTo(w + 8, h);
        hill.closeSubpath();
        p.fillPath(hill, rgb(hills[i].colour));
    }

    if (scene.condition) {
        switch (*scene.condition) {
        case LiveBackdropCondition::clear:
            break;
        case LiveBackdropCondition::clouds:
            for (int c = 92; c <= 256; c += 41) {
                // The cloud's left edge drifts from -0.15 w to 1.15 w and wraps there, at 0.002 to
                // 0.006 frame widths a second.
                const double u = std::fmod(hash(c - 69) + 0.004 * t * (hash(c - 46) + 0.5), 1.3);
                const double cw = w * (0.22 + 0.2 * hash(c));
                const double grey = std::clamp(1 - 0.55 * sky.stars, 0.0, 1.0);
                p.setBrush(rgb({ grey, grey, grey }, 0.16));
                p.drawEllipse(QRectF(w * (u - 0.15), h * (0.12 + 0.32 * hash(c - 23)), cw, 0.32 * cw));
            }
            break;
        case LiveBackdropCondition::rain: {
            p.fillRect(QRectF(0, 0, w, h), QColor::fromRgbF(0, 0, 0, 0.18f));
            QPen pen(white(0.22), 1.1);
            p.setPen(pen);
            for (int i = 0; i < 90; ++i) {
                const double r = 51 + 53 * i;
                const double x = w * hash(r);
                const double v = 0.9 * (0.9 + 0.7 * hash(r - 34));
                // A drop starts 40 above the frame and wraps at its lower edge. The streak is 22
                // tall, so the jump back happens out of sight.
                const double y = (h + 40) * frac(hash(r - 17) + t * v) - 40;
                p.drawLine(QPointF(x, y), QPointF(x - 4, y + 22));
            }
            p.setPen(Qt::NoPen);
            break;
        }
        case LiveBackdropCondition::snow:
            p.setBrush(white(0.7));
            for (int i = 0; i < 80; ++i) {
                const double f = 95 + 71 * i;
                const double sway = std::sin(0.6 * t + 6 * hash(f - 19));
                const double x = w * hash(f - 38) + 14 * sway;
                // The share of the full fall covered per second, so a flake takes about 10 to 20
                // seconds.
                const double v = 0.05 + 0.05 * hash(f - 76);
                const double y = (h + 20) * frac(hash(f - 57) + t * v) - 10;
                const double d = 1.2 + 2.4 * hash(f);
                p.drawEllipse(QRectF(x, y, d, d));
            }
            break;
        }
    }
    p.restore();
}

} // namespace qv
