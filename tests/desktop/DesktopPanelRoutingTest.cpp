/*
 * Checks who gets the mouse and the wheel inside a DesktopPanel: the control under the pointer, or
 * the panel that treats the gesture as a click or drag on the tile. RoutedPanel builds one panel
 * with differently marked controls and counts what reaches each side. The tests send synthetic
 * events straight to a control and compare the counters, so the outcome depends on the marks and
 * modifiers, not on a real pointer.
 */
#include "desktop/DesktopPanel.h"
#include "parts/DragPassthrough.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/ScrollStepReceiver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace qv;

namespace {

class PressCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // Does not call the base class, which would ignore the event and let it travel on to the
    // parent. A press that gets here ends here.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A panel whose tile holds a button, a slider-like control, a drop area and a
// scrollable control, with the owner's callbacks counted.
struct RoutedPanel {
    DesktopPanel panel;
    QWidget* content = new QWidget;
    QPushButton* button = new QPushButton(content);
    PressCounter* slider = new PressCounter(content);
    PressCounter* dropArea = new PressCounter(content);
    QWidget* volume = new QWidget(content);
    int buttonClicks = 0, plainClicks = 0, dragsEnded = 0;
    bool ownerTakesScroll = false;
    QList<int> steps;

    RoutedPanel()
    {
        panel.resize(300, 200);
        button->setGeometry(30, 30, 60, 24);
        slider->setGeometry(30, 80, 100, 20);
        dropArea->setGeometry(150, 30, 100, 60);
        volume->setGeometry(150, 120, 100, 40);
        ReceivesOwnClicks::receivesOwnClicks(button, true);
        ReceivesOwnClicks::receivesOwnDrags(slider);
        DragPassthrough::mark(dropArea);
        ScrollStepReceiver::onScrollSteps(volume, [this](int n) { steps.append(n); });
        panel.setContent(content);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        panel.callbacks.onPlainClick = [this](const QPointF&) {
            ++plainClicks;
            return true;
        };
        panel.callbacks.onDragEnded = [this] { ++dragsEnded; };
        // Stands for the owner's first say on a scroll: the control gets its steps only when this
        // answers false.
        panel.callbacks.onScroll = [this](const QWheelEvent&) { return ownerTakesScroll; };
        panel.show();
    }

    void send(QWidget* target, QEvent::Type type, QPoint inPanel, Qt::KeyboardModifiers mods)
    {
        const QPointF global = panel.mapToGlobal(QPointF(inPanel));
        // buttons() describes the state after the event, so the left button is still held during a
        // move but already gone on release.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, target->mapFrom(&panel, QPointF(inPanel)), global, Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(target, &e);
    }
    // Press at a point, move by `by`, release.
    void gesture(QWidget* target, QPoint at, QPoint by = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(target, QEvent::MouseButtonPress, at, mods);
        // Without a distance no move is sent, which makes the gesture a plain click.
        if (!by.isNull())
            send(target, QEvent::MouseMove, at + by, mods);
        send(target, QEvent::MouseButtonRelease, at + by, mods);
    }
    void wheel(QPoint pixels, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        // The middle of the 100 by 40 control, in its own coordinates.
        const QPointF local(50, 20);
        QWheelEvent e(local, volume->mapToGlobal(local), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(volume, &e);
    }
};

} // namespace

TEST(DesktopPanelRouting, OwnClickControlsTakeClicksButNotDrags)
{
    RoutedPanel r;
    r.gesture(r.button, {40, 40});
    EXPECT_EQ(r.buttonClicks, 1);
    EXPECT_EQ(r.plainClicks, 0);
    // A drag that starts on the button moves the tile.
    r.gesture(r.button, {40, 40}, {10, 0});
    EXPECT_EQ(r.buttonClicks, 1);
    EXPECT_EQ(r.dragsEnded, 1);
    // Switched off, the button is the tile's background.
    ReceivesOwnClicks::receivesOwnClicks(r.button, false);
    r.gesture(r.button, {40, 40});
    EXPECT_EQ(r.buttonClicks, 1);
    EXPECT_EQ(r.plainClicks, 1);
}

TEST(DesktopPanelRouting, SlidersAndPassthroughAreasTrackTheirOwnPressUnlessShiftIsHeld)
{
    RoutedPanel r;
    for (PressCounter* control : {r.slider, r.dropArea}) {
        const QPoint at = control->geometry().center();
        r.gesture(control, at, {20, 0});
        EXPECT_EQ(control->presses, 1);
        EXPECT_EQ(r.dragsEnded, 0);
        // With Shift held the press does not reach the control, so its count stays at 1 and the
        // same movement drags the tile.
        r.gesture(control, at, {20, 0}, Qt::ShiftModifier);
        EXPECT_EQ(control->presses, 1);
        EXPECT_EQ(r.dragsEnded, 1);
        // Both controls share this counter, so it goes back to zero before the next one is tried.
        r.dragsEnded = 0;
    }
}

TEST(DesktopPanelRouting, ScrollStepsAfterTheOwnerDeclines)
{
    RoutedPanel r;
    r.wheel({0, -40}, {}, Qt::ScrollBegin);  // 40 points down: two steps, 4 left over
    r.wheel({0, -14}, {}, Qt::ScrollUpdate); // 18 with the rest: one more
    // Momentum gives no steps; at 18 points a step, 90 points would have made five more.
    r.wheel({0, -90}, {}, Qt::ScrollMomentum);
    r.wheel({}, {0, 120});                   // a notch up
    EXPECT_EQ(r.steps, (QList<int>{2, 1, -1}));
    r.ownerTakesScroll = true;
    // The owner takes this notch, so the list stays at its three steps.
    r.wheel({}, {0, 120});
    EXPECT_EQ(r.steps.size(), 3);
}
