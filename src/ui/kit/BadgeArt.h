#pragma once

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QString>

#include <utility>

class QPainter;

namespace qv {

// The miniature drawing of a widget kind on its badge: a calendar page with
// today's date, a clock with the time, the moon in today's phase, a tomato,
// a battery and so on, in white with accents in the tile's colour. Drawings
// that show the time read it from the `now` they are handed.
class BadgeArt {
public:
    // Draws the kind's art for a badge of side `size` whose top-left corner is
    // the painter's origin. A kind without a drawing, or a size that is not a
    // positive number, draws nothing. Kinds match exactly.
    static void draw(QPainter& painter, const QString& kind, qreal size, const QColor& tile, const QDateTime& now);
    static bool hasDrawing(const QString& kind);

    // Whether the drawing shows something of the clock or the calendar, and
    // what of `now` it shows (equal texts draw alike; empty when it reads nothing).
    static bool readsClock(const QString& kind);
    static QString clockStamp(const QString& kind, const QDateTime& now);

    // The geometry the time drawings follow.
    struct Hands {
        double hour = 0;   // degrees clockwise from 12 o'clock
        double minute = 0; // degrees clockwise from 12 o'clock
    };
    static Hands hands(const QTime& time);
    // "HH:mm", whatever the locale's 12- or 24-hour habit.
    static QString digitalText(const QTime& time);
    enum class MoonForm { dark, crescent, gibbous };
    struct MoonShape {
        MoonForm form = MoonForm::dark;
        bool mirrored = false;    // lit on the left (waning)
        double ellipse = 0;       // half-width of the cutting or adding ellipse, in disc radii
    };
    static MoonShape moonShape(double phase, double fraction);
    // Share of the year passed on `date` counting the day itself (1 January: 1/365).
    static double yearFraction(const QDate& date);
    // Centre of the day-arc sun from the centre of the drawing, y down.
    static QPointF sunPosition(const QTime& time, qreal size);
    // The two digits of the hour the flip clock shows.
    static std::pair<int, int> flipDigits(int hour);
};

} // namespace qv
