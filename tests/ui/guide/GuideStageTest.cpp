#include "support/PixelDifference.h"
#include "ui/guide/GuideSheet.h"
#include "ui/guide/GuideStage.h"

#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QImage stillOfTheStage(int step)
{
    GuideSheet::Setup setup;
    setup.initialStep = step;
    setup.pinnedTime = 1.7;
    setup.still = true;
    setup.accent = QColor(10, 132, 255);
    GuideSheet sheet(std::move(setup));
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.show();
    auto* view = sheet.findChild<QWidget*>(QStringLiteral("GuideStage"));
    QImage frame(view ? view->size() : QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    if (view)
        view->render(&frame, QPoint(), QRegion(), QWidget::RenderFlags());
    return frame;
}

} // namespace

// Each frame of the guide's stage is one picture painted on the pool's
// thread: painted here, its soft shapes were handed to Qt's painting threads
// hundreds of times a frame. The picture is the stage as drawn in place.
TEST(GuideStage, EachFrameIsOnePicturePaintedOffTheGuiThread)
{
    for (int step = 0; step < GuideFlow::stepCount; ++step) {
        const long long apart = GuideStage::paintedApart();
        const QImage frame = stillOfTheStage(step);
        ASSERT_EQ(frame.size(), QSize(int(GuideStage::width), int(GuideStage::height))) << "step " << step;
        EXPECT_EQ(GuideStage::paintedApart(), apart + 1) << "step " << step;

        GuideStage::Input in;
        in.step = step;
        in.t = 1.7;
        in.accent = QColor(10, 132, 255);
        QImage direct(frame.size(), QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::transparent);
        {
            QPainter p(&direct);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(direct.rect()), 18, 18);
            p.setClipPath(shape);
            GuideStage().paint(p, in);
            p.setClipping(false);
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.15f), 1));
            p.drawRoundedRect(QRectF(direct.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 17.5, 17.5);
        }
        EXPECT_LE(test::largestDifference(frame, direct), 2) << "step " << step;
    }
}

// The welcome's tiles pop in on a spring whose last frames scale them a hair
// below or above 1; the text drawn there must leave no glyphs behind that a
// later picture of the process shows.
TEST(GuideStage, AStillIsTheSameAfterTilesPoppedIn)
{
    QList<QImage> before;
    for (int step = 0; step < GuideFlow::stepCount; ++step)
        before.append(stillOfTheStage(step));
    GuideStage stage;
    QImage image(int(GuideStage::width), int(GuideStage::height), QImage::Format_ARGB32_Premultiplied);
    GuideStage::Input in;
    in.accent = QColor(10, 132, 255);
    for (int i = 0; i < 60; ++i) {
        in.t = 3 + i * 0.03;
        in.shownFor = i * 0.03;
        QPainter p(&image);
        stage.paint(p, in);
    }
    for (int step = 0; step < GuideFlow::stepCount; ++step)
        EXPECT_EQ(test::largestDifference(stillOfTheStage(step), before[step]), 0) << "step " << step;
}

namespace {

// Pixels that differ by more than an edge moved an eighth of a pixel would.
double differingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += test::channelDifference(a.pixel(x, y), b.pixel(x, y)) > 40;
    return double(differing) / (a.width() * a.height());
}

} // namespace

// Live frames lay down what holds its look from kept pictures (the bobbing
// tiles, the bar, the dock, the looks) and show what a picture of the same
// moment shows; once every place a piece passes through was seen, a frame
// makes no picture at all.
TEST(GuideStage, LiveFramesLayDownKeptPicturesAndShowTheMoment)
{
    for (const int step : {0, 1, 2, 5}) {
        GuideStage stage;
        GuideStage::Input in;
        in.step = step;
        in.accent = QColor(10, 132, 255);
        const auto frame = [&](double t, bool keep) {
            QImage image(int(GuideStage::width), int(GuideStage::height), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            in.t = t;
            in.keep = keep;
            QPainter p(&image);
            stage.paint(p, in);
            return image;
        };
        // Twenty frames a second over the slowest bob's period (the welcome
        // tiles' loops last up to ten seconds).
        double t = 3;
        for (int i = 0; i < 200; ++i, t += 0.05)
            frame(t, true);
        EXPECT_GT(stage.keptPictures().keptCount(), 0) << "step " << step;
        const long long made = stage.keptPictures().made();
        QImage live;
        for (int i = 0; i < 20; ++i, t += 0.05)
            live = frame(t, true);
        EXPECT_EQ(stage.keptPictures().made(), made) << "step " << step;
        GuideStage still;
        in.keep = false;
        QImage picture(live.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        {
            QPainter p(&picture);
            in.t = t - 0.05;
            still.paint(p, in);
        }
        EXPECT_LT(differingShare(live, picture), 0.004) << "step " << step;
    }
}

// The live sheet paints each frame off screen and repaints only the blocks
// that changed: the first frame whole, then what moves (the welcome's tiles)
// without the still bar's ends; a moment that holds still sends nothing.
TEST(GuideStage, LiveFramesRepaintOnlyWhatMoved)
{
    GuideSheet::Setup setup;
    setup.accent = QColor(10, 132, 255);
    GuideSheet sheet(setup);
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.show();
    auto* view = sheet.findChild<QWidget*>(QStringLiteral("GuideStage"));
    ASSERT_TRUE(view);
    const QRegion first = sheet.stepStage();
    EXPECT_EQ(first.boundingRect(), view->rect());
    const QRect barEnds[] = {QRect(0, 0, 150, 20), QRect(view->width() - 150, 0, 150, 20)};
    // The processor tile's bars reach into the last, narrower column of blocks.
    const QRect lastColumn(view->width() / 32 * 32, 0, view->width() % 32, view->height());
    // Past the welcome's pop-in (its springs settle within two seconds,
    // however slowly frames come on a busy machine), only the bobbing moves.
    QTest::qWait(2000);
    sheet.stepStage();
    QRegion moved;
    for (int i = 0; i < 100 && !moved.intersects(lastColumn); ++i) {
        QTest::qWait(20);
        moved += sheet.stepStage();
    }
    EXPECT_TRUE(moved.intersects(lastColumn));
    for (const QRect& still : barEnds)
        EXPECT_FALSE(moved.intersects(still)) << moved.boundingRect().y();
    // The looks scene at a pinned moment: nothing moves once it is shown.
    GuideSheet::Setup pinned = setup;
    pinned.initialStep = 5;
    pinned.pinnedTime = 2.0;
    GuideSheet looks(pinned);
    looks.setAttribute(Qt::WA_DontShowOnScreen);
    looks.show();
    EXPECT_FALSE(looks.stepStage().isEmpty());
    // The second frame lays down the pictures kept from the first, which may
    // round a level apart from drawing in place; from then on nothing differs.
    looks.stepStage();
    EXPECT_TRUE(looks.stepStage().isEmpty());
}
