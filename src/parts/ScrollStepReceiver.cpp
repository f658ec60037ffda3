/*
 * Turns wheel events into whole steps for a callback. The receiver is a direct child of its view,
 * which is how registration and the lookup by point find it again, and it carries unspent precise
 * scrolling between events.
 */
#include "parts/ScrollStepReceiver.h"

#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qv {

ScrollStepReceiver* ScrollStepReceiver::onScrollSteps(QWidget* view, std::function<void(int)> onStep)
{
    if (!view)
        return nullptr;
    auto* receiver = view->findChild<ScrollStepReceiver*>(QString(), Qt::FindDirectChildrenOnly);
    if (!receiver)
        receiver = new ScrollStepReceiver(view);
    // A second registration on the same view replaces the callback.
    receiver->onStep = std::move(onStep);
    return receiver;
}

ScrollStepReceiver* ScrollStepReceiver::at(QWidget* root, const QPoint& point)
{
    if (!root)
        return nullptr;
    // Climbs from the deepest child, so the innermost receiver wins; one on `root` itself is not
    // found.
    for (QWidget* w = root->childAt(point); w && w != root; w = w->parentWidget()) {
        if (auto* r = w->findChild<ScrollStepReceiver*>(QString(), Qt::FindDirectChildrenOnly))
            return r;
    }
    return nullptr;
}

bool ScrollStepReceiver::handle(const QWheelEvent& event)
{
    // Momentum keeps a control changing after the fingers lifted: not a step.
    if (event.phase() == Qt::ScrollMomentum)
        return true;
    if (event.phase() == Qt::ScrollBegin)
        accumulated = 0;
    const bool precise = !event.pixelDelta().isNull();
    const QPointF delta = precise ? QPointF(event.pixelDelta()) : QPointF(event.angleDelta()) / 120.0;
    const double d = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (d == 0 || !std::isfinite(d))
        return true;
    // One step per event, however large the angle.
    if (!precise) {
        if (onStep)
            onStep(d < 0 ? 1 : -1);
        return true;
    }
    accumulated -= d;
    // Truncating toward zero works alike both ways: -2.5 steps' worth reports -2 and keeps -0.5.
    const double whole = std::trunc(accumulated / stepPoints);
    accumulated -= whole * stepPoints;
    const int steps = int(std::clamp(whole, -1000.0, 1000.0));
    if (steps != 0 && onStep)
        onStep(steps);
    return true;
}

} // namespace qv
