#pragma once

#include "kit/Motion.h"

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <functional>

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

    // The face, ring, highlight and ticks; `day` runs from 0 (night) to 1 (day).
    static void paintFace(QPainter& painter, const QRectF& square, double day, const Colors& colors);
    // The hands at `now` in a zone `offsetSeconds` from UTC, and the cap.
    static void paintHands(QPainter& painter, const QRectF& square, const QDateTime& now, int offsetSeconds,
                           bool withSeconds, const Colors& colors);
    // The hands alone, without the cap.
    static void paintHandsOnly(QPainter& painter, const QRectF& square, const QDateTime& now, int offsetSeconds,
                               bool withSeconds, const Colors& colors);
    enum class Hand { hour, minute, second };
    // One hand at `angle` degrees clockwise from 12 o'clock, as paintHandsOnly draws it.
    static void paintHand(QPainter& painter, const QRectF& square, Hand hand, double angle, const Colors& colors);
    // The centre cap that sits on top of every hand.
    static void paintCap(QPainter& painter, const QRectF& square, const Colors& colors);
};

// A sun by day, a moon by night, in a (size + 4) square; in between (0 < day
// < 1) one fades out and shrinks while the other fades in and grows.
struct DayNightGlyph {
    static void paint(QPainter& painter, const QRectF& square, double day);
};

// A change between day and night that eases in and out over 0.8 s, kept in
// the tile's Motion: the dial's face and the sun/moon glyph each use one.
// While motion is held the new state shows at once.
class DayNightFade final : public kit::AnimatedPart {
public:
    static constexpr double duration = 0.8;
    using Paint = std::function<void(QPainter&, const QRectF&, double day)>;

    void setDay(bool day, Paint paint);
    // 0 night ... 1 day, eased.
    double dayAt(double t) const;

    kit::View resting() const override;
    bool movingAt(double t) const override;
    void paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const override;

    // The part kept under `id` in `motion` (a loose one without a Motion), set to `day`.
    static kit::View view(kit::Motion* motion, const QString& id, bool day, Paint paint);

private:
    Paint m_paint;
    double m_from = 1;
    double m_to = 1;
    double m_start = 0;
    double m_length = 0;
    bool m_set = false;
};

} // namespace qv
