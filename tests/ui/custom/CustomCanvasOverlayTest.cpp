#include "support/TestEnv.h"
#include "ui/custom/CustomCanvasOverlay.h"
#include "ui/custom/CustomWidgetEditorModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

using Path = QList<int>;

// A free canvas (row 0) of 200 × 100 tile points holding A at 30/30 and B
// (no position) over it, and a plain row 1 below.
struct CanvasRig {
    QList<CustomRow> rows;
    std::optional<Path> selection;
    QList<std::tuple<Path, double, double>> moves;
    std::unique_ptr<CustomCanvasOverlay> overlay;

    explicit CanvasRig(qreal scale = 1)
    {
        CustomRow a = CustomWidgetEditorModel::plainRow(QStringLiteral("A"));
        a.x = 30;
        a.y = 30;
        CustomRow b = CustomWidgetEditorModel::plainRow(QStringLiteral("B"));
        CustomRow canvas;
        canvas.layout = CustomLayoutKind::free;
        canvas.rows = QList<CustomRow>{a, b};
        rows = {canvas, CustomWidgetEditorModel::plainRow(QStringLiteral("C"))};
        overlay = std::make_unique<CustomCanvasOverlay>(binding(), Theme::windowChrome(true, false));
        overlay->resize(int(220 * scale), int(160 * scale));
        overlay->setScale(scale);
        CustomCanvasGeometry g;
        g.rows.insert(0, QRectF(0, 0, 200, 100));   // the canvas row
        g.rows.insert(1, QRectF(40, 10, 40, 40));   // A
        g.rows.insert(2, QRectF(60, 30, 60, 40));   // B, over A's lower right
        g.rows.insert(3, QRectF(0, 110, 200, 40));  // C
        g.canvases.insert(0, QRectF(0, 0, 200, 100));
        overlay->setFrames(g);
        overlay->show();
    }
    CustomCanvasBinding binding()
    {
        CustomCanvasBinding b;
        b.rows = rows;
        b.selection = [this] { return selection; };
        b.select = [this](const std::optional<Path>& p) { selection = p; };
        b.move = [this](const Path& p, double x, double y) {
            moves << std::tuple(p, x, y);
            CustomCanvasMath::move(rows, p, x, y);
            overlay->setCanvas(binding());
        };
        return b;
    }
    const CustomRow& row(const Path& p) const { return *CustomRowPaths::row(rows, p); }
    // Mouse in screen points of the overlay.
    void press(QPointF at, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, overlay->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, m);
        QApplication::sendEvent(overlay.get(), &e);
    }
    void moveTo(QPointF at, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseMove, at, overlay->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, m);
        QApplication::sendEvent(overlay.get(), &e);
    }
    void release(QPointF at)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, at, overlay->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(overlay.get(), &e);
    }
    void click(QPointF at)
    {
        press(at);
        release(at);
    }
    bool key(int k, Qt::KeyboardModifiers m = {}, bool repeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, k, m, QString(), repeat);
        QApplication::sendEvent(overlay.get(), &e);
        return e.isAccepted();
    }
};

TEST(CustomCanvasOverlay, ClicksWalkOutwardsAndAnEmptySpotClears)
{
    CanvasRig rig;
    const QPointF onA(45, 15);
    rig.click(onA);
    EXPECT_EQ(rig.selection, (Path{0, 0}));
    rig.click(onA);
    EXPECT_EQ(rig.selection, (Path{0}));
    rig.click(onA);
    EXPECT_EQ(rig.selection, (Path{0, 0}));
    rig.click(QPointF(210, 5));
    EXPECT_EQ(rig.selection, std::nullopt);
    EXPECT_TRUE(rig.moves.isEmpty());
    // A press where nothing can be dragged moves nothing and selects at the release point.
    rig.press(QPointF(10, 130));
    rig.moveTo(QPointF(100, 30));
    rig.release(QPointF(45, 15));
    EXPECT_TRUE(rig.moves.isEmpty());
    EXPECT_EQ(rig.selection, (Path{0, 0}));
}

TEST(CustomCanvasOverlay, TheDragThresholdIsInScreenPoints)
{
    for (const qreal scale : {1.0, 2.0}) {
        CanvasRig rig(scale);
        const QPointF onA = QPointF(45, 15) * scale;
        rig.press(onA);
        rig.moveTo(onA + QPointF(2.9, 0));
        rig.release(onA + QPointF(2.9, 0));
        EXPECT_FALSE(rig.overlay->drag()) << scale;
        EXPECT_TRUE(rig.moves.isEmpty()) << scale;
        EXPECT_EQ(rig.selection, (Path{0, 0})) << scale; // a click
        rig.selection.reset();
        rig.press(onA);
        rig.moveTo(onA + QPointF(3, 0));
        ASSERT_TRUE(rig.overlay->drag()) << scale;
        EXPECT_TRUE(rig.overlay->drag()->moving) << scale;
        EXPECT_EQ(rig.selection, (Path{0, 0})) << scale;
        EXPECT_TRUE(rig.overlay->hasFocus() || !rig.overlay->isActiveWindow());
        rig.release(onA + QPointF(3, 0));
    }
}

TEST(CustomCanvasOverlay, DragsSnapClampAndWriteOnlyOnChange)
{
    CanvasRig rig;
    const QPointF onA(45, 15);
    rig.press(onA);
    // 200 points wide: 1 point is 0.5 %. +10 pt → 35, snapped to 35.
    rig.moveTo(onA + QPointF(10, 0));
    ASSERT_EQ(rig.moves.size(), 1);
    EXPECT_EQ(rig.moves.last(), std::tuple(Path{0, 0}, 35.0, 30.0));
    // +11 pt → 35.5 snaps to 35 again: no write.
    rig.moveTo(onA + QPointF(11, 0));
    EXPECT_EQ(rig.moves.size(), 1);
    // +38 pt → 49: within 3.5 of the centre, with the vertical guide; y 30 + 5 → 35.
    rig.moveTo(onA + QPointF(38, 5 * 1.0));
    EXPECT_EQ(rig.moves.last(), std::tuple(Path{0, 0}, 50.0, 35.0));
    EXPECT_TRUE(rig.overlay->drag()->guideX);
    EXPECT_FALSE(rig.overlay->drag()->guideY);
    EXPECT_EQ(rig.overlay->labelText(), QStringLiteral("X 50  Y 35"));
    // The label's centre never comes closer than 8 points to the top.
    EXPECT_GE(rig.overlay->labelRect().center().y(), 8 - 0.01);
    // Beyond the edges: clamped.
    rig.moveTo(onA + QPointF(-400, 400));
    EXPECT_EQ(rig.moves.last(), std::tuple(Path{0, 0}, 0.0, 100.0));
    rig.release(onA + QPointF(-400, 400));
    EXPECT_FALSE(rig.overlay->drag());
    EXPECT_EQ(rig.selection, (Path{0, 0}));

    // Alt (or Ctrl) places in tenths, without guides.
    for (const Qt::KeyboardModifier m : {Qt::AltModifier, Qt::ControlModifier}) {
        CanvasRig free;
        free.press(onA, m);
        free.moveTo(onA + QPointF(7.3, 0), m);
        ASSERT_FALSE(free.moves.isEmpty());
        EXPECT_EQ(free.moves.last(), std::tuple(Path{0, 0}, 33.7, 30.0));
        EXPECT_FALSE(free.overlay->drag()->guideX);
    }
}

TEST(CustomCanvasOverlay, TheSelectedRowIsDraggedUnderADeeperOne)
{
    CanvasRig rig;
    // B lies over A at (70, 35); both are on the canvas at the same depth, B drawn later.
    const QPointF overlap(70, 35);
    rig.press(overlap);
    rig.moveTo(overlap + QPointF(20, 0));
    ASSERT_FALSE(rig.moves.isEmpty());
    EXPECT_EQ(std::get<0>(rig.moves.last()), (Path{0, 1}));
    // B starts from the centre: both coordinates are written.
    EXPECT_EQ(rig.moves.first(), std::tuple(Path{0, 1}, 60.0, 50.0));
    rig.release(overlap + QPointF(20, 0));

    CanvasRig chosen;
    chosen.selection = Path{0, 0};
    chosen.press(overlap);
    chosen.moveTo(overlap + QPointF(20, 0));
    ASSERT_FALSE(chosen.moves.isEmpty());
    EXPECT_EQ(std::get<0>(chosen.moves.last()), (Path{0, 0}));
}

TEST(CustomCanvasOverlay, ArrowKeysAndEscape)
{
    CanvasRig rig;
    EXPECT_FALSE(rig.key(Qt::Key_Right)); // nothing selected: passed on
    EXPECT_FALSE(rig.key(Qt::Key_Escape));
    rig.selection = Path{1}; // not on a free canvas
    EXPECT_FALSE(rig.key(Qt::Key_Left));
    rig.selection = Path{0, 0};
    CustomCanvasMath::move(rig.rows, {0, 0}, 99.5, 3);
    rig.overlay->setCanvas(rig.binding());
    EXPECT_TRUE(rig.key(Qt::Key_Right));
    EXPECT_EQ(rig.row({0, 0}).x, 100);
    EXPECT_TRUE(rig.key(Qt::Key_Up, Qt::ShiftModifier, true)); // key repeat acts too
    EXPECT_EQ(rig.row({0, 0}).y, 0);
    rig.selection = Path{0, 1};
    EXPECT_TRUE(rig.key(Qt::Key_Down));
    EXPECT_EQ(rig.row({0, 1}).x, 50);
    EXPECT_EQ(rig.row({0, 1}).y, 51);
    EXPECT_TRUE(rig.key(Qt::Key_Escape));
    EXPECT_EQ(rig.selection, std::nullopt);
    // A selection naming a deleted row changes nothing.
    rig.selection = Path{0, 7};
    const QList<CustomRow> before = rig.rows;
    rig.key(Qt::Key_Left);
    EXPECT_EQ(rig.rows, before);
}

TEST(CustomCanvasOverlay, ScaleAndPictureMidDrag)
{
    test::ReviewPictureDir pictures{"QV_EDITOR_PICTURES"};
    CanvasRig rig(2);
    for (const qreal bad : {0.0, -3.0})
        rig.overlay->setScale(bad);
    EXPECT_DOUBLE_EQ(rig.overlay->scale(), 0.1);
    rig.overlay->setScale(2);
    const QPointF onA(90, 30);
    rig.press(onA);
    rig.moveTo(onA + QPointF(76, 10));
    ASSERT_TRUE(rig.overlay->drag());
    EXPECT_EQ(rig.overlay->labelText(), QStringLiteral("X 50  Y 35"));
    QImage picture(rig.overlay->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(30, 34, 44));
    rig.overlay->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(picture.save(pictures.filePath(QStringLiteral("canvas-drag.png"))));
    // The outline: A's frame (40, 10, 40, 40) at scale 2, grown by 2 screen points, in the accent.
    const QColor accent = Theme::windowChrome(true, false).accent.toQColor();
    // Antialiased lines: some pixel of the 3 × 3 around the point is near the accent.
    const auto near = [&](QPoint at) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c = picture.pixelColor(at + QPoint(dx, dy));
                if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) + std::abs(c.blue() - accent.blue()) < 120)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(near(QPoint(79, 60))); // the left edge
    EXPECT_FALSE(near(QPoint(120, 40)));
    // The vertical guide through the canvas centre (x 100 tile, 200 screen).
    const QColor mid = picture.pixelColor(200, 150), off = picture.pixelColor(230, 150);
    EXPECT_GT(mid.blue() - off.blue(), 60);
    EXPECT_EQ(off, QColor(30, 34, 44));
    rig.release(onA + QPointF(76, 10));
}

} // namespace
} // namespace qv
