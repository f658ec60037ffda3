#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace qv {

// The raised plate behind a System cell or row, painted as a kept plate. It
// is the first thing painted where it lies, onto clear pixels, and stays the
// same from one reading to the next: once painted again, the pixels its kept
// copy lays onto clear pixels are learned and written as they are wherever
// the pixels under it are still clear, in place of the copy's blend. Painted
// anywhere else (another device, content beneath, a clip that is not a
// rectangle at whole device pixels).
struct SystemPlate {
    double radius = 11;
    QColor colour;
    double depth = 2;
    double strength = 1;

    void paint(QPainter& painter, const QRectF& rect) const;

    // How many plates were written from learned pixels, on any thread (tests, benchmarks).
    static int writes();
    // Drops what was learned (tests).
    static void forget();
};

} // namespace qv
