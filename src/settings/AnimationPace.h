#pragma once

namespace qv {

// The animation budget a host grants a view.
class AnimationPace {
public:
    enum class Kind { capped, paused, efficient, smooth };

    static AnimationPace capped(double fps) { return AnimationPace(Kind::capped, fps); }
    static AnimationPace paused() { return AnimationPace(Kind::paused); }
    static AnimationPace efficient() { return AnimationPace(Kind::efficient); }
    static AnimationPace smooth() { return AnimationPace(Kind::smooth); }

    AnimationPace() = default; // smooth

    Kind kind() const { return m_kind; }
    bool isCapped() const { return m_kind == Kind::capped; }
    // The cap of a capped pace; 0 for the other cases.
    double cappedRate() const { return m_kind == Kind::capped ? m_rate : 0; }

    // The frame rate a view should use when its own full rate is `base`.
    double fps(double base) const
    {
        switch (m_kind) {
        case Kind::capped: {
            const double r = base < m_rate ? base : m_rate;
            return r < 0 || r != r ? 0 : r;
        }
        case Kind::paused:
            return 0;
        case Kind::efficient:
            return base > 8 ? 8 : base;
        case Kind::smooth:
            break;
        }
        return base;
    }

    friend bool operator==(const AnimationPace& a, const AnimationPace& b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::capped || a.m_rate == b.m_rate);
    }

private:
    explicit AnimationPace(Kind kind, double rate = 0)
        : m_kind(kind)
        , m_rate(rate)
    {
    }
    Kind m_kind = Kind::smooth;
    double m_rate = 0;
};

} // namespace qv
