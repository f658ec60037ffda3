/*
 * Drives the click areas of a drawn button through a DrawnButtonAreas object that hands out child
 * widgets of an owner by part name. The tests ask for areas, send mouse presses straight to them,
 * then look at which action ran and which areas are shown, hidden or gone. A dropped area leaves
 * the lookup and is hidden at once but is deleted later, so the tests flush deferred deletes
 * before they expect a null pointer. The last test counts paint events to show that repainting the
 * owner does not paint the areas on it.
 */
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileFigureArea.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QHash>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Sends a press with no release, so an area has to run its action on the press itself. sendEvent()
// is synchronous: the action has finished when this returns.
void press(QWidget* area)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &event);
}

// Counts the paint events each watched widget is sent.
class PaintCounter : public QObject {
public:
    QHash<QObject*, int> counts;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        // False lets the event go on to the widget, so counting does not change what gets painted.
        return false;
    }
};

// QObject lists children in the order they were added, but raising or lowering a child widget
// moves it in that list. An area that was raised would therefore break this order.
QStringList childOrder(const QWidget& owner)
{
    QStringList names;
    for (const QObject* child : owner.children())
        names << child->objectName();
    return names;
}

} // namespace

TEST(DrawnButtonAreas, KeepsOneAreaPerPartThatRunsTheNewestAction)
{
    QWidget owner;
    DrawnButtonAreas areas(&owner);
    QStringList ran;
    DrawnButtonArea* first = areas.area(QStringLiteral("a"), [&] { ran << QStringLiteral("old"); });
    areas.area(QStringLiteral("b"), [&] { ran << QStringLiteral("b"); });
    // Asking again for "a" gives back the same widget but swaps its action, so the press below
    // adds "new" and never "old".
    EXPECT_EQ(areas.area(QStringLiteral("a"), [&] { ran << QStringLiteral("new"); }), first);
    EXPECT_EQ(first->parent(), &owner);
    EXPECT_EQ(first->objectName(), QStringLiteral("a"));
    // Made in the order of first use, so the accessible order follows the layout's.
    EXPECT_EQ(childOrder(owner), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    press(first);
    EXPECT_EQ(ran, QStringList{QStringLiteral("new")});
    EXPECT_EQ(areas.value(QStringLiteral("none")), nullptr);
}

TEST(DrawnButtonAreas, HidesOrDropsTheAreasALayoutNoLongerPlaces)
{
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    DrawnButtonAreas areas(&owner);
    // QPointer turns null when its widget is deleted, which tells a deleted area from one that is
    // merely hidden.
    const QPointer<DrawnButtonArea> a = areas.area(QStringLiteral("a"), {});
    const QPointer<DrawnButtonArea> b = areas.area(QStringLiteral("b"), {});
    a->place(QRectF(0, 0, 40, 20));
    b->place(QRectF(50, 0, 40, 20));

    // The argument names the parts to keep, here "b".
    areas.hideOthers({QStringLiteral("b")});
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(areas.value(QStringLiteral("a")), a.data()) << "a hidden area is kept for the next layout";

    // An action that drops its own area: the area outlives the click it handles.
    b->setAction([&] { areas.dropOthers({QStringLiteral("a")}); });
    // The drop runs inside b's own mouse handler. Deleting b right there would leave the handler
    // working on a dead object, hence the delayed deletion.
    press(b);
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(areas.value(QStringLiteral("b")), nullptr);
    // No event loop runs in this test, so deferred deletes have to be delivered by asking for
    // them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_FALSE(a.isNull());
    EXPECT_NE(areas.area(QStringLiteral("b"), {}), nullptr) << "a dropped part is made anew when placed again";
}

TEST(DrawnButtonAreas, AnAreaStandsForOneItemUntilItsPartShowsAnother)
{
    QWidget owner;
    DrawnButtonAreas areas(&owner);
    QStringList opened;
    const QPointer<DrawnButtonArea> first = areas.area(QStringLiteral("row.0"), QStringLiteral("x"), [&] { opened << QStringLiteral("x"); });
    // With an item key as second argument, a repeated key keeps the first action too, unlike the
    // overload without a key.
    EXPECT_EQ(areas.area(QStringLiteral("row.0"), QStringLiteral("x"), [&] { opened << QStringLiteral("x again"); }), first.data());
    press(first);
    EXPECT_EQ(opened, QStringList{QStringLiteral("x")}) << "the same item keeps the action it was made with";

    // The part is the same but the item is now "y", so the old area is replaced instead of being
    // given a new action. A click meant for "x" can't open "y".
    const QPointer<DrawnButtonArea> second = areas.area(QStringLiteral("row.0"), QStringLiteral("y"), [&] { opened << QStringLiteral("y"); });
    EXPECT_NE(second.data(), first.data());
    EXPECT_TRUE(first->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    press(second);
    EXPECT_EQ(opened.last(), QStringLiteral("y"));
}

TEST(DrawnButtonAreas, ATilesRepaintPassesOverItsInvisibleAreasWhichStillTakeClicks)
{
    QWidget owner;
    owner.resize(200, 100);
    DrawnButtonAreas areas(&owner);
    int clicks = 0;
    DrawnButtonArea* button = areas.area(QStringLiteral("a"), [&] { ++clicks; });
    button->place(QRectF(0, 0, 40, 20));
    auto* figure = new TileFigureArea(QStringLiteral("f"), &owner);
    figure->setGeometry(50, 0, 40, 20);
    figure->setFigure(QStringLiteral("Speed"), QStringLiteral("4 MB/s"));
    owner.show();
    // Painting needs a window that is on screen, so the counting waits until it is exposed.
    ASSERT_TRUE(test::waitUntil([&] { return owner.windowHandle() && owner.windowHandle()->isExposed(); }));
    PaintCounter counter;
    for (QObject* o : {static_cast<QObject*>(&owner), static_cast<QObject*>(button), static_cast<QObject*>(figure)})
        o->installEventFilter(&counter);

    owner.repaint();
    // A view that turns its own updates off and on again leaves them off.
    owner.setUpdatesEnabled(false);
    owner.setUpdatesEnabled(true);
    owner.repaint();
    // repaint() paints before it returns, so two calls give at least two events. The platform may
    // add more, so the count is a lower bound.
    EXPECT_GE(counter.counts.value(&owner), 2);
    EXPECT_EQ(counter.counts.value(button), 0);
    EXPECT_EQ(counter.counts.value(figure), 0);

    press(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(figure->accessibleName(), QStringLiteral("Speed"));
}
