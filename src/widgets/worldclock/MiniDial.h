#pragma once

#include <QColor>
#include <QDateTime>
#include <QRectF>

class QPainter;

namespace qv {

// The world clock's small dial: a day or night face, ring, highlight, twelve
// ticks, hands at the zone's wall time and a centre cap.
struct MiniDial {
    struct Colors {
        QColor secondary;
        QColor primary;
        QColor accent;
    };
    struct Angles {
        double hour = 0;   // degrees clockwise from 12 o'clock
        double minute = 0;
        double second = 0;
    };

    static Angles angles(const QDateTime& now, int offsetSeconds);

    // The face, ring, highlight and ticks.
    static void paintFace(QPainter& painter, const QRectF& square, bool isDay, const Colors& colors);
    // The hands at `now` in a zone `offsetSeconds` from UTC, and the cap.
    static void paintHands(QPainter& painter, const QRectF& square, const QDateTime& now, int offsetSeconds,
                           bool withSeconds, const Colors& colors);
};

// A sun by day, a moon by night, in a (size + 4) square.
struct DayNightGlyph {
    static void paint(QPainter& painter, const QRectF& square, bool isDay);
};

} // namespace qv
