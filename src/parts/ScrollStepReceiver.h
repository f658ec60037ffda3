#pragma once

#include <QObject>
#include <functional>

class QPoint;
class QWheelEvent;
class QWidget;

namespace qv {

// Turns scrolling over a control into whole steps (volume up or down, the
// next entry), for controls inside a desktop panel: the panel hands it the
// wheel events the owner did not take. Precise (pixel) scrolling steps every
// 18 points; a wheel notch is one step. Momentum after a flick gives nothing.
class ScrollStepReceiver : public QObject {
    Q_OBJECT
public:
    static constexpr double stepPoints = 18;

    // Gives `view` a receiver (or updates the step function of the one it has).
    static ScrollStepReceiver* onScrollSteps(QWidget* view, std::function<void(int)> onStep);
    // The receiver of the deepest shown view under a point of `root`, or null.
    static ScrollStepReceiver* at(QWidget* root, const QPoint& point);

    std::function<void(int)> onStep;
    double accumulated = 0;

    // True when the event was this receiver's to take.
    bool handle(const QWheelEvent& event);

private:
    using QObject::QObject;
};

} // namespace qv
