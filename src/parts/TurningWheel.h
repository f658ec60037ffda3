#pragma once

#include "kit/Motion.h"

#include <memory>

namespace qv {

// A progress wheel that turns while something is under way (a connection, a
// running command), kept in a tile's Motion: frames are asked for only while
// it turns, and with motion held (reduce motion, pictures, the efficient
// pace) it stands still. The tile draws it where it places the part's id,
// reading `angle()` when it paints.
class TurningWheel final : public kit::AnimatedPart {
public:
    // Seconds of one full turn.
    static constexpr double turnSeconds = 1.0;

    // The wheel kept under `id` in `motion` (a lone still one without a motion), turning or not.
    static std::shared_ptr<TurningWheel> in(kit::Motion* motion, const QString& id, bool turning);

    void setTurning(bool turning);
    bool isTurning() const { return m_turning; }
    // Degrees turned clockwise at `t`: 0 while it stands.
    double angleAt(double t) const;
    double angle() const { return angleAt(now()); }

    kit::View resting() const override { return {}; }
    bool movingAt(double) const override { return m_started; }
    void paintAt(QPainter&, const QRectF&, const kit::Env&, double) const override {}
    void settle() override { m_started = false; }

private:
    bool m_turning = false;
    bool m_started = false;
    double m_start = 0;
};

} // namespace qv
