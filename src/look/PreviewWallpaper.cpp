/*
 * Every position and radius is a fraction of the frame's width or height, so the picture keeps its
 * composition at any size; only the sampling step, the overshoot and the crest pen are fixed.
 * Painting runs from back to front: background, waves in table order, then the glows over them.
 */
#include "look/PreviewWallpaper.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace qv {

namespace {

// Level and amplitude are fractions of the frame's height, phase is in radians, and r, g and b run
// from 0 to 1.
struct Wave {
    double r, g, b, level, amplitude, phase;
};

// Levels grow downwards, and each body fills to the bottom edge, so a row must stay behind the
// rows after it; reversing them would hide the upper waves.
constexpr Wave kWaves[] = {
    { 0.14, 0.12, 0.42, 0.16, 0.10, 0.2 },
    { 0.24, 0.16, 0.60, 0.28, 0.09, 1.0 },
    { 0.38, 0.24, 0.80, 0.40, 0.10, 1.9 },
    { 0.52, 0.34, 0.96, 0.52, 0.09, 2.8 },
    { 0.34, 0.40, 0.94, 0.63, 0.10, 3.7 },
    { 0.62, 0.42, 0.98, 0.74, 0.09, 4.6 },
    { 0.80, 0.62, 1.00, 0.86, 0.08, 5.5 },
};

void glow(QPainter& p, const QRectF& ellipse, const QPointF& centre, double radius, const QColor& colour)
{
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, colour);
    QColor clear = colour;
    // Fading to the same colour at zero alpha keeps the hue constant up to the rim.
    clear.setAlphaF(0);
    gradient.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(ellipse);
}

} // namespace

void PreviewWallpaper::paint(QPainter& p, const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    // Written as a negation so that NaN is refused too; the wave formula divides by w.
    if (!(w > 0) || !(h > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, 0, h);
    background.setColorAt(0, QColor::fromRgbF(0.07f, 0.09f, 0.24f));
    background.setColorAt(1, QColor::fromRgbF(0.12f, 0.13f, 0.34f));
    p.fillRect(QRectF(0, 0, w, h), background);

    QPen crestPen(QColor::fromRgbF(1, 1, 1, 0.16f), 1.2);
    for (const Wave& wave : kWaves) {
        QPainterPath crest;
        // Steps of 6 up to w + 8 put the last sample more than 2 past the right edge, so the crest
        // leaves no gap there.
        for (double x = 0; x <= w + 8; x += 6) {
            const double y = h * (wave.level - 0.1 * x / w) + h * wave.amplitude * std::sin(wave.phase + 6.2 * x / w)
                + 0.03 * h * std::sin(2 * wave.phase + 14 * x / w);
            if (x == 0)
                crest.moveTo(x, y);
            else
                crest.lineTo(x, y);
        }
        // The crest stays an open path of its own, so the stroke below does not run along the
        // sides and bottom.
        QPainterPath body = crest;
        body.lineTo(w + 8, h);
        body.lineTo(0, h);
        body.closeSubpath();
        p.fillPath(body, QColor::fromRgbF(float(wave.r), float(wave.g), float(wave.b)));
        p.strokePath(crest, crestPen);
    }

    glow(p, QRectF(-0.18 * w, 0.52 * h, 0.62 * w, 0.9 * h), QPointF(0.13 * w, 0.97 * h), 0.3 * w,
         QColor::fromRgbF(0.95f, 0.52f, 0.36f, 0.5f));
    glow(p, QRectF(0.55 * w, -0.5 * h, 0.7 * w, 1.1 * h), QPointF(0.88 * w, 0.05 * h), 0.3 * w,
         QColor::fromRgbF(0.62f, 0.46f, 1.0f, 0.45f));
    p.restore();
}

} // namespace qv
