#pragma once

#include <QEasingCurve>

#include <cmath>

namespace qv::kit {

// The one spring every springing thing in a tile follows, given as a response
// (seconds of one undamped swing) and a damping fraction (1: no overshoot).
struct Spring {
    double response = 0.55;
    double dampingFraction = 0.825;

    // How far a move from 0 to 1 has come `t` seconds after it started: past 1
    // and back for a damping fraction under 1. 0 before the start, 1 once settled.
    double progressAt(double t) const;
    // Seconds until the move stays within a thousandth of its end.
    double settleTime() const;

    friend bool operator==(const Spring&, const Spring&) = default;
};

// How a value moves to a new target: along an ease of a duration, or the spring.
struct ValueMotion {
    enum class Kind { ease, spring };
    Kind kind = Kind::ease;
    double duration = 0.35; // seconds, for an ease
    QEasingCurve curve = QEasingCurve::OutCubic;
    Spring spring;
    double delay = 0; // seconds the move waits before it starts

    static ValueMotion ease(double seconds, QEasingCurve::Type type = QEasingCurve::OutCubic)
    {
        return {Kind::ease, seconds, QEasingCurve(type), {}};
    }
    static ValueMotion springing(double response, double dampingFraction)
    {
        return {Kind::spring, 0, QEasingCurve(QEasingCurve::Linear), {response, dampingFraction}};
    }

    // The same move, started `seconds` after the change (a ripple's later members).
    ValueMotion after(double seconds) const
    {
        ValueMotion m = *this;
        m.delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
        return m;
    }

    // The move's length in seconds, its delay included, and its progress `t` seconds in (0…1, a spring past 1).
    double length() const;
    double progressAt(double t) const;
};

} // namespace qv::kit
