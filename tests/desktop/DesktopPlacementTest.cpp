#include "DesktopFixture.h"

#include "desktop/DesktopPlacement.h"
#include "desktop/DesktopPlacementGeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;

TEST(DesktopPlacementGeometry, NeighboursAndMarginsFirstThenTheGridWithinTenNotFifteen)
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
        {"10 pt right of a grid line", {232 + 10, 340 + 10}, {}, true, QPointF(232, 340)},
        {"15 pt right of a grid line", {232 + 15, 340 + 15}, {}, true, QPointF(247, 355)},
        {"no snapping", {232 + 10, 340 + 10}, {}, false, QPointF(242, 350)},
        // 3 pt off a neighbour's gap and the screen's centre (402) beat the grid line at 448.
        {"neighbour and centre beat the grid", {696 + 16 + 3, 400 + 5}, {neighbour}, true, QPointF(712, 402)},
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
