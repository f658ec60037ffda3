/*
 * Checks the slider through its static drawing rules, its mouse handling and its accessible
 * interface. The first test needs no widget, as levelAt, fillWidth and paint are static. In the
 * other two a callback records each reported level without handing it back through setValue, so
 * the tests can tell what was reported from the value the owner still holds.
 */
#include "parts/LevelSlider.h"

#include "parts/ReceivesOwnClicks.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Sends one event at height 9, the middle of an 18 high slider. The held buttons are those after
// the event, so a release passes Qt::NoButton.
void mouse(QWidget* w, QEvent::Type type, double x, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(x, 9), w->mapToGlobal(QPointF(x, 9)), Qt::LeftButton, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack and callers can
    // check the slider at once.
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(LevelSlider, LevelUnderThePointerAndTheFillStayWithinTheTrack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, width, level;
    };
    // The level is x over the width, held to 0…1, and a width below 1 counts as 1: 0.7 on a 0.5
    // wide track gives 0.7, not 1. A NaN position gives 0.
    for (const Case c : {Case{100, 200, 0.5}, Case{250, 200, 1}, Case{-10, 200, 0}, Case{0.4, 1, 0.4}, Case{0.7, 0.5, 0.7},
                         Case{3, 1, 1}, Case{nan, 200, 0}, Case{nan, 0.5, 0}})
        EXPECT_DOUBLE_EQ(LevelSlider::levelAt(c.x, c.width), c.level) << c.x << " of " << c.width;
    EXPECT_DOUBLE_EQ(LevelSlider::fillWidth(1.5, 200), 200);
    EXPECT_DOUBLE_EQ(LevelSlider::fillWidth(-1, 200), 0);
    EXPECT_DOUBLE_EQ(LevelSlider::fillWidth(nan, 200), 0);
    EXPECT_DOUBLE_EQ(LevelSlider::fillWidth(0.25, 200), 50);

    // A 150 % value draws a full fill that ends at the track's end.
    QImage image(220, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The track runs from 10 to 210. Its own colour has no red, so red at 200 comes from the fill.
    // An unlimited fill would reach 10 + 1.5 * 200 = 310 and colour pixel 214.
    LevelSlider::paint(p, QRectF(10, 0, 200, 18), 1.5, Qt::red, QColor(0, 0, 255, 80), 6);
    p.end();
    EXPECT_GT(qRed(image.pixel(200, 9)), 150);
    EXPECT_EQ(qAlpha(image.pixel(214, 9)), 0);
}

TEST(LevelSlider, AClickOrDragReportsEveryStepAndTheOwnersValueReturnsAfterIt)
{
    LevelSlider slider;
    slider.resize(200, 18);
    slider.setValue(0.2);
    QList<double> reported;
    slider.setOnChange([&](double v) { reported << v; });
    EXPECT_EQ(ReceivesOwnClicks::mode(&slider), ReceivesOwnClicks::Mode::drags);

    mouse(&slider, QEvent::MouseButtonPress, 100, Qt::LeftButton);
    EXPECT_EQ(reported, (QList<double>{0.5}));
    EXPECT_DOUBLE_EQ(slider.shownLevel(), 0.5);
    // Positions outside the 200 wide slider still report, held to the ends: 260 gives 1 and -30
    // gives 0.
    mouse(&slider, QEvent::MouseMove, 260, Qt::LeftButton);
    mouse(&slider, QEvent::MouseMove, -30, Qt::LeftButton);
    EXPECT_EQ(reported, (QList<double>{0.5, 1, 0}));
    EXPECT_DOUBLE_EQ(slider.shownLevel(), 0);
    mouse(&slider, QEvent::MouseButtonRelease, -30, Qt::NoButton);
    // The owner ignored every level: the fill springs back to its value.
    EXPECT_FALSE(slider.dragging());
    EXPECT_DOUBLE_EQ(slider.shownLevel(), 0.2);
    // A move without a press reports nothing.
    mouse(&slider, QEvent::MouseMove, 50, Qt::NoButton);
    EXPECT_EQ(reported.size(), 3);

    slider.setValue(7);
    EXPECT_DOUBLE_EQ(slider.shownLevel(), 1);
    slider.setValue(-2);
    EXPECT_DOUBLE_EQ(slider.shownLevel(), 0);
}

TEST(LevelSlider, ScreenReadersMeetASliderInStepsOfFivePercent)
{
    LevelSlider slider;
    slider.setLabel("Volume");
    slider.setValue(0.62);
    QList<double> reported;
    slider.setOnChange([&](double v) { reported << v; });
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), "Volume");
    EXPECT_EQ(a->text(QAccessible::Value), "62%");
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->minimumStepSize().toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(v->maximumValue().toDouble(), 1);
    // 1.4 is reported as 1, while NaN is dropped without a report, which leaves one entry in the
    // list.
    v->setCurrentValue(1.4);
    v->setCurrentValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(reported, (QList<double>{1.0}));

    // Increase and decrease move one step from the value shown, within 0…1.
    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_TRUE(actions);
    // The owner still holds 0.62, so both steps start there: 0.67, then 0.57 rather than back to
    // 0.62. From 0.98 a step would reach 1.03 and is held to 1.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    slider.setValue(0.98);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    ASSERT_EQ(reported.size(), 4);
    EXPECT_DOUBLE_EQ(reported[1], 0.67);
    EXPECT_DOUBLE_EQ(reported[2], 0.57);
    EXPECT_DOUBLE_EQ(reported[3], 1.0);
}
