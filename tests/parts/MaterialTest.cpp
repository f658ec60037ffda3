#include "scene/SceneFixtures.h"

#include "parts/Material3D.h"
#include "parts/PlateMaterial.h"
#include "support/PixelDifference.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace qv;

TEST(Material3D, ProfileSnapsToDevicePixels)
{
    struct Case {
        QSizeF size;
        double depth, scale;
        double expectDepth, expectRim;
        bool tooSmall;
    };
    const std::vector<Case> cases = {
        { { 100, 40 }, 12, 2, 8, 1.5, false },
        { { 100, 40 }, 3.3, 2, 3.0, 1.5, false },
        { { 100, 40 }, -4, 2, 0, 1.5, false },
        { { 100, 4 }, 0, 2, 0, 0, true },
        { { 100, 5 }, 0, 2, 0, 1.5, false },
        { { 100, 7.9 }, 0, 1, 0, 0, true },
        { { 100, 8 }, 0, 1, 0, 2, false },
        { { 100, 40 }, std::nan(""), 2, 0, 1.5, false },
    };
    for (const auto& c : cases) {
        const Material3D::Profile p(c.size, c.depth, c.scale);
        EXPECT_DOUBLE_EQ(p.depth, c.expectDepth) << c.size.height() << " " << c.depth;
        EXPECT_DOUBLE_EQ(p.rim, c.expectRim) << c.size.height();
        EXPECT_EQ(p.tooSmall, c.tooSmall) << c.size.height();
    }
    const Material3D::Profile p(QSizeF(100, 40), 12, 2);
    EXPECT_EQ(p.face, QRectF(0, 0, 100, 32));
    EXPECT_DOUBLE_EQ(p.pixel, 0.5);
}

TEST(Material3D, WellGridLinesSitOnPixelCentres)
{
    EXPECT_EQ(ChartWell::gridLines(80, 2), (std::vector<double> { 20.25, 40.25, 60.25 }));
    EXPECT_EQ(ChartWell::gridLines(80, 1), (std::vector<double> { 20.5, 40.5, 60.5 }));
}

TEST(Material3D, PlatesWellsAndGroovesDraw)
{
    QImage img(2 * 240, 2 * 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(40, 60, 90));
    img.setDevicePixelRatio(2);
    QPainter p(&img);
    const PlateMaterial raised { InsettableShape::rounded(10), QColor(70, 110, 170), true, 4, 1, 2 };
    p.translate(10, 10);
    raised.paint(p, QSizeF(100, 40));
    p.translate(120, 0);
    const PlateMaterial recessed { InsettableShape::capsule(), QColor(30, 40, 60), false, 3, 1, 2 };
    recessed.paint(p, QSizeF(100, 40));
    p.translate(-120, 60);
    const ChartWell well { 8, 2, false };
    well.paint(p, ChartWell::wellRect(QRectF(3, 3, 94, 40)));
    p.translate(120, 0);
    const RingGroove groove { 6, QColor(255, 255, 255, 90), 0.75, -90 };
    groove.paint(p, QRectF(30, 0, 46, 46));
    // Nothing is drawn for an empty plate.
    raised.paint(p, QSizeF(0, 40));
    p.end();
    test::saveForReview(img, "materials.png");

    const QRgb face = img.pixel(2 * 60, 2 * 20);
    EXPECT_NE(face, QColor(40, 60, 90).rgba()); // the plate covers its face
    // The raised plate's lit top edge is lighter than its face.
    EXPECT_GT(qGray(img.pixel(2 * 60, 2 * 10 + 0)), qGray(face));
    // The groove starts at 12 o'clock (turned -90 degrees) and leaves the last quarter open.
    EXPECT_NE(img.pixel(2 * (130 + 53), 2 * (70 + 2)), QColor(40, 60, 90).rgba());
    EXPECT_EQ(img.pixel(2 * (130 + 33), 2 * (70 + 12)), QColor(40, 60, 90).rgba());
}

// A well painted again where it was, onto clear pixels (a chart's, in a
// tile's picture), writes the pixels its kept layers' copies left there;
// those are the very pixels the copies blend, under no clip or one cutting
// the well, at 1x and 2x. Over pixels that hold something, or for a well
// that does not write so, the copies still blend. The reference: the same
// well painted into a pixmap, which is never written as it is.
TEST(Material3D, AWellPaintedAgainOntoClearPixelsShowsItsLayersCopies)
{
    struct Case {
        double scale;
        QPointF at;
        QRectF clip; // none when empty
        bool clear;
        bool writes = true;
        bool wholeClip = true; // a clip between device pixels is painted through, not written
    };
    const Case cases[] = {{1, {4, 5}, {}, true},          {2, {4.5, 5.25}, {}, true},
                          {1, {4, 5}, {0, 0, 60, 30}, true}, {2, {4, 5}, {20, 10, 200, 200}, true},
                          {1, {4, 5}, {}, false},         {2, {4.5, 5.25}, {}, false},
                          {1, {4, 5}, {}, true, false},   {2, {4, 5}, {20.25, 10, 60, 200}, true, true, false}};
    for (const Case& c : cases) {
        const ChartWell well{8, c.scale, false, c.writes};
        const QRectF rect = ChartWell::wellRect(QRectF(c.at, QSizeF(120, 44)));
        const QColor under = c.clear ? QColor(Qt::transparent) : QColor(30, 50, 80, 200);
        const auto paintOnto = [&](QPaintDevice& device) {
            QPainter p(&device);
            p.setRenderHint(QPainter::Antialiasing);
            if (!c.clip.isEmpty())
                p.setClipRect(c.clip);
            well.paint(p, rect);
        };
        const auto fresh = [&] {
            QImage image(int(140 * c.scale), int(60 * c.scale), QImage::Format_ARGB32_Premultiplied);
            image.fill(under);
            image.setDevicePixelRatio(c.scale);
            return image;
        };
        const QImage empty = fresh();
        // Seen once, then kept: painted in place, then from the layers' copies
        // (the well keeps what the second of them leaves).
        for (int i = 0; i < 3; ++i) {
            QImage image = fresh();
            paintOnto(image);
        }
        QPixmap copied(empty.size());
        copied.fill(under);
        copied.setDevicePixelRatio(c.scale);
        int before = ChartWell::keptCopies();
        paintOnto(copied);
        ASSERT_EQ(ChartWell::keptCopies(), before);
        QImage written = fresh();
        before = ChartWell::keptCopies();
        paintOnto(written);
        EXPECT_EQ(ChartWell::keptCopies() - before, c.clear && c.writes && c.wholeClip ? 1 : 0) << c.scale << " " << c.clip.width() << " " << c.clear;
        EXPECT_EQ(written, copied.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << c.scale << " " << c.clip.width() << " " << c.clear;
        EXPECT_NE(written, empty) << "the well draws";
    }
}

