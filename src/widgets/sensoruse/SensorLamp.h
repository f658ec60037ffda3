#pragma once

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace qv {

// The round indicator of one sensor: a tinted disc with a ring and the
// sensor's symbol and, while the sensor is in use, a small light at its
// top-right that glows steadily or pulses. It only draws.
struct SensorLamp {
    QString symbol;
    QColor color;         // the sensor's colour
    bool on = false;
    QColor textSecondary; // of the theme
    bool pulses = false;

    struct Geometry {
        QRectF square;      // d × d, centred in the room
        double ring = 1;    // line width
        double light = 5;   // the light's size
        QPointF lightCentre;
        QRectF lightBounds; // the halo's square: what a pulse repaints
    };
    static Geometry geometry(const QRectF& room);
    // The glow of a pulsing light at `t`: 0.35…0.70 with a period of 2 s, so
    // that every pulsing lamp on screen is in phase.
    static double glowAt(const QDateTime& t);
    static constexpr double steadyGlow = 0.5;

    // The lamp in `room`; its light (when on) at `glow`, reaching past the square.
    void paint(QPainter& painter, const QRectF& room, double glow) const;
    // Only the light, for a pulse frame.
    void paintLight(QPainter& painter, const QRectF& room, double glow) const;
};

} // namespace qv
