#include "DesktopFixture.h"
#include "support/TestEnv.h"

#include "desktop/DesktopPlacement.h"
#include "desktop/DesktopPlacementGeometry.h"

#include "desktop/DesktopPanel.h"
#include "platform/DesktopWindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;

TEST(DesktopPlacementGeometry, NeighboursAndMarginsFirstThenTheGridOfPlacedTilesWithinTenNotFifteen)
{
    const QRectF screen(0, 0, 1440, 900);
    const QSizeF tile(96, 96);
    const QRectF neighbour(600, 400, 96, 96);
    struct Case {
        const char* name;
        QPointF leftBottom; // the tile's corner before snapping
        QList<QRectF> neighbours;
        bool snap;
        std::optional<QPointF> expected;
    };
    const Case cases[] = {
        // The grid of placed tiles: left edges 40 + k × 108 from the left, top
        // edges 40 + k × 108 below the top (y up: 860, 752, ... so a 96-point
        // tile's bottom at 764, 656, 548, 440, 332).
        {"10 pt right of and above a grid line", {256 + 10, 332 + 10}, {}, true, QPointF(256, 332)},
        {"10 pt left of and below a grid line", {256 - 10, 332 - 10}, {}, true, QPointF(256, 332)},
        {"15 pt right of a grid line", {256 + 15, 332 + 15}, {}, true, QPointF(271, 347)},
        {"no snapping", {256 + 10, 332 + 10}, {}, false, QPointF(266, 342)},
        // 3 pt off a neighbour's gap (the grid's 12) and the screen's centre (402) beat the grid.
        {"neighbour and centre beat the grid", {696 + 12 + 3, 400 + 5}, {neighbour}, true, QPointF(708, 402)},
        {"kept inside", {1400, -50}, {}, false, QPointF(1344, 0)},
    };
    for (const Case& c : cases) {
        const QPointF center = c.leftBottom + QPointF(48, 48);
        const auto frame = DesktopPlacementGeometry::frame(center, tile, screen, c.neighbours, c.snap);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(frame->topLeft(), *c.expected) << c.name;
    }
    EXPECT_FALSE(DesktopPlacementGeometry::frame({50, 50}, tile, QRectF(0, 0, 90, 900), {}, true));
}

namespace {

void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(qApp, &e);
}

struct PlacementFixture : DesktopFixture {
    QWidget window; // the settings window the placement starts from
    WidgetInstance tile{QUuid::createUuid(), "clock", WidgetSize::small};
    std::optional<QPointF> committed;
    PlacementFixture()
    {
        ScreenProvider::setCurrent(&screens);
        arrange({at("battery", WidgetSize::small, 600, 496), at("calendar", WidgetSize::small, 900, 496)});
        // In a corner, clear of where the tests put their tiles.
        window.setGeometry(1340, 840, 90, 50);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ~PlacementFixture()
    {
        DesktopPlacement::shared().cancel();
        ScreenProvider::setCurrent(nullptr);
    }
    bool begin(QPointF at, bool dragging)
    {
        return DesktopPlacement::shared().begin(tile, grid, theme, at, dragging,
                                                [this](const QPointF& p) { committed = p; });
    }
};

} // namespace

TEST(DesktopPlacement, DragCommitsTheTopLeftCornerAndRestoresTheWindow)
{
    PlacementFixture f;
    DesktopPlacement& placement = DesktopPlacement::shared();
    ASSERT_TRUE(f.begin({100, 100}, true));
    EXPECT_NEAR(f.window.windowOpacity(), DesktopPlacement::sourceAlpha, 0.01); // kept in 8 bits
    EXPECT_EQ(placement.neighbors().size(), 2);
    placement.dragMoved({300, 300});
    ASSERT_TRUE(placement.selectedFrame());
    // The held button keeps the pointer with the dragged row: a grab would
    // take the release, and the drop with it.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    placement.endDrag({100 + 48, 200 + 48});
    // Bottom-left at (100, 200) with a height of 96: the corner stored is (100, 296).
    EXPECT_EQ(f.committed, QPointF(100, 296));
    EXPECT_FALSE(placement.isRunning());
    EXPECT_DOUBLE_EQ(f.window.windowOpacity(), 1);
}

TEST(DesktopPlacement, KeysNudgeCommitAndCancel)
{
    PlacementFixture f;
    DesktopPlacement& placement = DesktopPlacement::shared();
    ASSERT_TRUE(f.begin({300, 300}, false));
    const QRectF start = *placement.selectedFrame();
    key(Qt::Key_Right);
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(placement.selectedFrame()->topLeft(), start.topLeft() + QPointF(1, 108));
    key(Qt::Key_Return);
    EXPECT_EQ(f.committed, QPointF(start.left() + 1, start.bottom() + 108));

    // Escape: nothing committed, the window's alpha back.
    f.committed.reset();
    ASSERT_TRUE(f.begin({300, 300}, false));
    key(Qt::Key_Escape);
    EXPECT_FALSE(placement.isRunning());
    EXPECT_FALSE(f.committed);
    EXPECT_DOUBLE_EQ(f.window.windowOpacity(), 1);

    // Off every screen there is no frame, and Return cancels.
    ASSERT_TRUE(f.begin({-500, -500}, false));
    EXPECT_FALSE(placement.selectedFrame());
    key(Qt::Key_Return);
    EXPECT_FALSE(placement.isRunning());
    EXPECT_FALSE(f.committed);

    // No key window, no placement.
    QApplication::setActiveWindow(nullptr);
    f.window.hide();
    EXPECT_FALSE(f.begin({300, 300}, false));
}

// Without a compositor there are no shields to report the pointer: a quick
// move out of the window left the ghost at its edge.
TEST(DesktopPlacement, WithoutACompositorTheGhostFindsThePointerItself)
{
    PlacementFixture f;
    DesktopPlacement& placement = DesktopPlacement::shared();
    ASSERT_FALSE(platform::DesktopWindowSystem::current().hasCompositor());
    // The pointer starts where the placement does, as a drag's would: left at
    // the far point by an earlier test, it would never be seen to move.
    QCursor::setPos(DesktopPanel::fromGlobalPoints(QRectF(QPointF(300, 300), QSizeF())).topLeft().toPoint());
    ASSERT_TRUE(f.begin({300, 300}, false));
    ASSERT_TRUE(placement.selectedFrame());
    const QPointF far(1000, 600);
    QCursor::setPos(DesktopPanel::fromGlobalPoints(QRectF(far, QSizeF())).topLeft().toPoint());
    EXPECT_TRUE(test::waitUntil([&] { return placement.selectedFrame() && placement.selectedFrame()->contains(far); }, 2000));
    ASSERT_TRUE(placement.ghost());
    EXPECT_TRUE(placement.ghost()->isVisible());
    key(Qt::Key_Return);
    ASSERT_TRUE(f.committed);
    EXPECT_TRUE(QRectF(f.committed->x(), f.committed->y() - 96, 96, 96).contains(far));
    EXPECT_FALSE(placement.isRunning());
}

// A placement that cannot finish says why, and stores nothing; one the user
// ends (Escape, closing the window) ends quietly.
TEST(DesktopPlacement, EndingsSayWhyUnlessTheUserChoseThem)
{
    PlacementFixture f;
    DesktopPlacement& placement = DesktopPlacement::shared();
    QStringList reasons;
    QList<QWidget*> sources;
    QObject::connect(&placement, &DesktopPlacement::failed, &f.window, [&](const QString& why, QWidget* source) {
        reasons << why;
        sources << source;
    });
    const struct {
        const char* name;
        std::function<void()> end;
        bool says;
    } cases[] = {
        {"Return off every screen", [] { key(Qt::Key_Return); }, true},
        {"a screen goes away", [] { emit qApp->screenRemoved(QGuiApplication::primaryScreen()); }, true},
        {"Escape", [] { key(Qt::Key_Escape); }, false},
        {"closing the window", [&] { f.window.close(); }, false},
    };
    for (const auto& c : cases) {
        reasons.clear();
        sources.clear();
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        ASSERT_TRUE(f.begin(std::string(c.name) == "Return off every screen" ? QPointF(-500, -500) : QPointF(300, 300), false))
            << c.name;
        QPointer<QWidget> ghost = placement.ghost();
        c.end();
        EXPECT_FALSE(placement.isRunning()) << c.name;
        EXPECT_FALSE(f.committed) << c.name;
        EXPECT_EQ(reasons.size(), c.says ? 1 : 0) << c.name;
        if (c.says) {
            EXPECT_FALSE(reasons.value(0).isEmpty()) << c.name;
            EXPECT_EQ(sources.value(0), &f.window) << c.name;
        }
        EXPECT_DOUBLE_EQ(f.window.windowOpacity(), 1) << c.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(ghost) << c.name << ": no ghost is left";
    }
}

// The click on the desktop commits as it ends: the ghost that took the press
// takes the release too, so the program does not miss the button going up and
// take its next click for a drag.
TEST(DesktopPlacement, AClickOnTheGhostCommitsWhenItEnds)
{
    PlacementFixture f;
    DesktopPlacement& placement = DesktopPlacement::shared();
    ASSERT_TRUE(f.begin({300, 300}, false));
    QWidget* ghost = placement.ghost();
    ASSERT_TRUE(ghost);
    const QPointF inside(ghost->width() / 2.0, ghost->height() / 2.0);
    const QPointF global = ghost->mapToGlobal(inside);
    QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ghost, &press);
    EXPECT_TRUE(placement.isRunning());
    EXPECT_FALSE(f.committed);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ghost, &release);
    EXPECT_FALSE(placement.isRunning());
    EXPECT_TRUE(f.committed);
}

// On X11 the window manager activates a clicked window after the click: the
// window under the pointer is the source then. A drag needs an active window.
TEST(DesktopPlacement, AClickBeforeTheWindowIsActiveStartsFromTheWindowClicked)
{
    PlacementFixture f;
    DesktopPlacement& placement = DesktopPlacement::shared();
    f.window.setGeometry(100, 100, 300, 200);
    QApplication::setActiveWindow(nullptr);
    QCursor::setPos(f.window.mapToGlobal(QPoint(150, 100)));
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), &f.window);
    EXPECT_FALSE(f.begin({300, 300}, true));
    ASSERT_TRUE(f.begin({300, 300}, false));
    EXPECT_NEAR(f.window.windowOpacity(), DesktopPlacement::sourceAlpha, 0.01);
    f.window.close(); // the window it began in ends it
    EXPECT_FALSE(placement.isRunning());
    EXPECT_DOUBLE_EQ(f.window.windowOpacity(), 1);
}

// Return with the ghost over the settings window would lay the tile where the
// window, opaque again, hides it: it says why instead, as a click there goes
// to the window; off the window Return lays the tile.
TEST(DesktopPlacement, ReturnOverTheSettingsWindowSaysWhyInsteadOfHidingTheTile)
{
    PlacementFixture f;
    DesktopPlacement& placement = DesktopPlacement::shared();
    QString why;
    QObject::connect(&placement, &DesktopPlacement::failed, &f.window, [&](const QString& w, QWidget*) { why = w; });
    f.window.setGeometry(200, 200, 400, 300);
    ASSERT_TRUE(f.begin({300, 300}, false));
    ASSERT_TRUE(placement.selectedFrame());
    key(Qt::Key_Return);
    EXPECT_FALSE(f.committed);
    EXPECT_FALSE(placement.isRunning());
    EXPECT_EQ(why, QStringLiteral("It would be hidden under the settings window. Move it onto the desktop first."));
    EXPECT_DOUBLE_EQ(f.window.windowOpacity(), 1);

    why.clear();
    ASSERT_TRUE(f.begin({1000, 300}, false));
    key(Qt::Key_Return);
    EXPECT_TRUE(f.committed);
    EXPECT_TRUE(why.isEmpty());
}
