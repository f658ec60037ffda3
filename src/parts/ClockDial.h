#pragma once

#include "settings/AnimationPace.h"

#include <QColor>
#include <QDateTime>
#include <QRectF>

class QPainter;

namespace qv {

// The three colours a dial draws with, taken from the tile theme.
struct ClockDialColors {
    QColor ink;     // minute ring and ticks
    QColor primary; // markers, numerals, hour and minute hands, hub
    QColor accent;  // second hand, hub jewel; mixed towards white for the inlays
    friend bool operator==(const ClockDialColors&, const ClockDialColors&) = default;
};

// Hand angles in degrees, clockwise from 12 o'clock.
struct ClockHandAngles {
    double hour = 0, minute = 0, second = 0;
};

// How the dial's hands get their time; the first rule that applies wins.
enum class ClockHandMode {
    pinned,       // a capture time is pinned: its whole second
    snapshot,     // a still picture: the time handed in
    renderServer, // hour and minute at the last ten seconds; the second hand runs on its own
    paced,        // the dial follows its own 20 fps timeline
    plain,        // the time handed in
};

// One dial to draw.
struct ClockDialSpec {
    double d = 0;                 // diameter in points
    bool detailed = false;        // minute ring, numerals, slimmer markers with inlays
    bool showsSecondHand = true;
    bool showsDateWindow = false; // the 3 o'clock marker gives way to the date
    QDateTime now;                // the day in the date window
    QDateTime handTime;           // what the drawn hands show
    bool drawsSecondHand = true;  // false while a separate second hand runs
    ClockDialColors colors;
    bool drawsHub = true; // false while the hub is drawn above a separate second hand
};

// The analogue dial: pure geometry plus painting with the face and the hub
// kept as cached pictures, so a new time redraws only the hands.
namespace ClockDial {

ClockHandAngles angles(const QDateTime& date);

ClockHandMode handMode(bool pinned, bool snapshot, bool showsSecondHand, bool live, bool renderAnyPace,
                       bool reduceMotion, const AnimationPace& pace);
// The time the drawn hands show in a mode (`pinnedTime` only matters when pinned).
QDateTime handTime(ClockHandMode mode, const QDateTime& now, const QDateTime& pinnedTime);

// Geometry the layouts and tests read.
double hourHandWidth(double d);
double minuteHandWidth(double d);
double hubDiameter(double d);
double numeralSize(double d);
double dateDigitSize(double d);
QSizeF dateWindowSize(double d);
double markerWidth(double d, bool detailed);
double secondWeightDiameter(double d);

// Draws the whole dial centred in `rect` (diameter spec.d).
void paint(QPainter& painter, const QRectF& rect, const ClockDialSpec& spec);
// What the hands (with their shadows) of `spec` cover in a dial drawn into `rect`.
QRectF handsBounds(const QRectF& rect, const ClockDialSpec& spec);
// Draws only the hub of a dial of diameter `d` at `centre`.
void paintHub(QPainter& painter, const QPointF& centre, double d, const ClockDialColors& colors);

// How many times a face or a hub picture was drawn afresh (benchmarks, tests).
int faceRenders();
int hubRenders();

} // namespace ClockDial
} // namespace qv
