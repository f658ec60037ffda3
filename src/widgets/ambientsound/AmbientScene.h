#pragma once

#include "services/audio/AmbientSound.h"

#include <QColor>
#include <QSizeF>

class QPainter;

namespace qv {

// The animated picture behind an Ambient Sound tile, a pure function of its
// inputs and size: falling rain with ripples, rolling waves, wind streaks,
// rising embers, rings for brown noise and bars for pink noise. Every
// scattered position comes from a fixed hash, so a time always gives the same
// picture; nothing is kept between frames.
struct AmbientScene {
    AmbientSound sound;
    QColor tint;                // every shape's colour but the embers'
    bool uniformColors = false; // the embers take the tint too
    double time = 0;            // seconds
    double level = 0;           // 0...1: the waves, the embers and the bars follow it
    bool playing = false;       // paused: every opacity at 55 %
    double saturation = 1;      // below 1 every colour is greyed that far, as the tile's backdrop is

    // A colour's saturation scaled about its luminance, as a saturation filter does.
    static QColor saturated(const QColor& color, double amount);

    // Draws into the rectangle (0, 0, size) of the painter.
    void paint(QPainter& painter, const QSizeF& size) const;

    static double hash(double n);
    // The pink-noise bars a width holds: at least 8.
    static int barCount(double width);
};

} // namespace qv
