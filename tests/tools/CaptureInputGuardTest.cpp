/*
 * Sends made-up mouse and key events straight to a button to check that they do nothing while a
 * CaptureInputGuard is alive and act again once it is destroyed.
 */
#include "tools/CaptureInputGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {
// A push button answers the release, not the press, so both halves are sent. One call gives two
// activations when input gets through, one by mouse and one by space.
void click(QWidget* target)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(target, &space);
    QApplication::sendEvent(target, &spaceUp);
}
} // namespace

// A capture's widgets take no clicks or keys while it runs, and do again after.
TEST(CaptureInputGuard, NoInputReachesWidgetsWhileItLives)
{
    QPushButton button(QStringLiteral("Act"));
    button.resize(80, 30);
    int actions = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++actions; });
    {
        // The inner scope ends the guard's life before the second call.
        const CaptureInputGuard guard;
        click(&button);
        EXPECT_EQ(actions, 0);
    }
    click(&button);
    EXPECT_EQ(actions, 2); // the click and the space key
}
