#pragma once

#include <QPointF>
#include <functional>
#include <optional>

namespace qv {

// What a left press on a desktop panel turns into: a drag of the panel, a click
// for the tile's own control, a plain click for the owner, or a press the
// content tracks itself. Coordinates are global points, y up. One router per
// panel; press, moves and release arrive in that order.
class PanelPressRouter {
public:
    // Moves of at most this many points (on both axes) are still a click.
    static constexpr double clickSlop = 3;

    struct Press {
        QPointF pointer;
        QPointF origin; // the panel's origin at the press
        bool shift = false;
        // The press lies on a control that tracks its own drags, or on a passthrough area.
        bool onSelfDragging = false;
        bool moveNeedsShift = false;
        bool locked = false;
    };

    enum class Start { direct, tracking };
    enum class Release { nothing, click, dragEnded };

    // The owner's snapping of a proposed origin.
    using Snapper = std::function<QPointF(const QPointF&)>;

    Start press(const Press& press);
    // The origin to place the panel at for this pointer position, or nothing.
    std::optional<QPointF> move(const QPointF& pointer, bool shift, const Snapper& snap = {});
    // How the gesture ends; `origin` is where the panel is now.
    Release release(bool shift, const QPointF& origin);

    bool isTracking() const { return m_tracking; }
    bool moved() const { return m_moved; }
    // Whether the last move engaged a new snap (one haptic tick at most per step).
    bool tickedOnLastMove() const { return m_ticked; }

private:
    bool m_tracking = false;
    Press m_press;
    bool m_moved = false;
    bool m_ticked = false;
    std::optional<double> m_snappedX;
    std::optional<double> m_snappedY;
};

} // namespace qv
