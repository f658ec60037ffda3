/*
 * Sorts one left press into a drag, a click or nothing. A press resets the gesture's state, each
 * move measures from that press and may yield a new origin, and the release reads what the moves
 * left behind. Moves and releases yield nothing unless the press started tracking.
 */
#include "desktop/PanelPressRouter.h"

#include <cmath>

namespace qv {

PanelPressRouter::Start PanelPressRouter::press(const Press& press)
{
    m_press = press;
    m_moved = false;
    m_ticked = false;
    m_snappedX.reset();
    m_snappedY.reset();
    // Shift lets the tile be dragged from anywhere, controls included.
    if (!press.shift && press.onSelfDragging) {
        m_tracking = false;
        return Start::direct;
    }
    m_tracking = true;
    return Start::tracking;
}

std::optional<QPointF> PanelPressRouter::move(const QPointF& pointer, bool shift, const Snapper& snap)
{
    m_ticked = false;
    if (!m_tracking)
        return std::nullopt;
    const QPointF d = pointer - m_press.pointer;
    // Once past the slop the gesture stays a drag, even if the pointer returns: 3 points is still
    // a click, 4 is not.
    if (!m_moved)
        m_moved = std::max(std::abs(d.x()), std::abs(d.y())) > clickSlop;
    if (!m_moved || m_press.locked || (m_press.moveNeedsShift && !shift))
        return std::nullopt;
    // Absolute, not incremental: the origin always follows the whole drag.
    const QPointF proposed = m_press.origin + d;
    const QPointF snapped = snap ? snap(proposed) : proposed;
    const bool snapX = snapped.x() != proposed.x();
    const bool snapY = snapped.y() != proposed.y();
    // A tick needs a new snap value: x 98 and then 99, both snapped to 100, tick once.
    const bool sameX = snapX && m_snappedX && *m_snappedX == snapped.x();
    const bool sameY = snapY && m_snappedY && *m_snappedY == snapped.y();
    m_ticked = (snapX && !sameX) || (snapY && !sameY);
    m_snappedX = snapX ? std::optional<double>(snapped.x()) : std::nullopt;
    m_snappedY = snapY ? std::optional<double>(snapped.y()) : std::nullopt;
    return snapped;
}

PanelPressRouter::Release PanelPressRouter::release(bool shift, const QPointF& origin)
{
    if (!m_tracking)
        return Release::nothing;
    m_tracking = false;
    if (!m_moved)
        return Release::click;
    if (m_press.locked)
        return Release::nothing;
    // Shift may be let go before the button, so a panel that has already left its starting origin
    // still ends as a drag.
    if (m_press.moveNeedsShift && !shift && origin == m_press.origin)
        return Release::nothing;
    return Release::dragEnded;
}

} // namespace qv
