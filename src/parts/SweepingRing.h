#pragma once

#include "kit/Motion.h"

#include <QColor>
#include <optional>

namespace qv {

// A `DialRing` whose fraction moves linearly to each new value it is given
// (0.9 s by default) instead of jumping, kept in the tile's Motion. While
// motion is held (reduce motion, pictures) and for a change the caller
// marks as quiet, the ring takes its new value at once.
class SweepingRing final : public kit::AnimatedPart {
public:
    static constexpr double defaultDuration = 0.9;

    struct Style {
        QColor color;
        std::optional<QColor> track;
        bool whitePlate = false;
        double glow = 0;
    };

    void setFraction(double fraction, const Style& style, bool animated = true, double duration = defaultDuration);
    double target() const { return m_to; }
    double fractionAt(double t) const;
    // Draws the ring into `square` as it stands now.
    void paint(QPainter& painter, const QRectF& square) const;

    kit::View resting() const override;
    bool movingAt(double t) const override;
    void paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const override;

private:
    Style m_style;
    double m_from = 0;
    double m_to = 0;
    double m_start = 0;
    double m_duration = 0;
    bool m_set = false;
};

} // namespace qv
