/*
 * Reduces wheel events to single steps: eventFor sorts a Qt event into a phased gesture or plain
 * notches, and step turns that into +1, -1 or nothing. Both keep state between calls, so one
 * instance must see the events in time order.
 */
#include "desktop/StackScrollGesture.h"

#include <QWheelEvent>

namespace qv {

std::optional<int> StackScrollGesture::step(const Event& event)
{
    if (event.momentum)
        return std::nullopt;
    double d = std::abs(event.deltaX) > std::abs(event.deltaY) ? event.deltaX : event.deltaY;
    // A NaN added to the running sum would stay there until the next reset.
    if (!std::isfinite(d))
        d = 0;
    if (event.hasPhase) {
        if (event.began) {
            fired = false;
            accumulated = 0;
        }
        // Negative deltas add up towards +1: -10, -10 and -5 reach 25 and fire once, and further
        // movement in the gesture is ignored.
        accumulated -= d;
        if (!fired && std::abs(accumulated) >= trackpadThreshold) {
            fired = true;
            return accumulated > 0 ? 1 : -1;
        }
        if (event.ended || event.cancelled) {
            accumulated = 0;
            fired = false;
        }
        return std::nullopt;
    }
    // A notch that comes too soon leaves lastWheel alone, so steady scrolling still steps.
    if (d != 0 && event.time - lastWheel > wheelInterval) {
        lastWheel = event.time;
        return d < 0 ? 1 : -1;
    }
    return std::nullopt;
}

StackScrollGesture::Event StackScrollGesture::eventFor(const QWheelEvent& wheel, double time)
{
    Event e;
    e.time = time;
    const QPoint pixels = wheel.pixelDelta();
    // Begin and end events of a touchpad often carry no delta at all; their
    // phase alone says they belong to a gesture.
    if (!pixels.isNull() || wheel.phase() != Qt::NoScrollPhase) {
        e.deltaX = pixels.x();
        e.deltaY = pixels.y();
        e.hasPhase = true;
        switch (wheel.phase()) {
        case Qt::ScrollBegin:
            e.began = true;
            break;
        case Qt::ScrollEnd:
            e.ended = true;
            break;
        case Qt::ScrollMomentum:
            e.momentum = true;
            break;
        case Qt::ScrollUpdate:
            break;
        case Qt::NoScrollPhase:
            // Pixel events at 1.0, 1.1 and 1.4 s after a long quiet begin gestures at the first
            // and the last.
            e.began = time - lastPrecise > impliedGestureGap;
            break;
        }
        lastPrecise = time;
        return e;
    }
    e.deltaX = wheel.angleDelta().x() / 120.0;
    e.deltaY = wheel.angleDelta().y() / 120.0;
    e.momentum = wheel.phase() == Qt::ScrollMomentum;
    return e;
}

} // namespace qv
