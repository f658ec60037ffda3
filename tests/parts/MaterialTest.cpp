/*
 * Checks the plate, well and groove materials first by their numbers, then by single pixels, and
 * last by comparing whole pictures. Painting goes to images of device pixel ratio 2, where
 * painters work in points but QImage::pixel counts device pixels, hence the factor 2 in the
 * lookups. An opaque ground colour marks the places where nothing was drawn.
 */
#include "scene/SceneFixtures.h"

#include "kit/Layout.h"
#include "parts/Fill3D.h"
#include "parts/Material3D.h"
#include "parts/PlateMaterial.h"
#include "support/PixelDifference.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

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
    // Depths go down to whole device pixels: 3.3 at scale 2 is 6.6 pixels, kept as 6, so 3.0
    // points. A depth of 12 on a 40 high plate is limited to 8, and negative or NaN depths give 0.
    // The heights 4 and 5 at scale 2, and 7.9 and 8 at scale 1, stand on either side of the too
    // small limit, below which the rim is 0 as well.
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
    // The depth is taken off the height, so the face is 40 - 8 = 32 high. One device pixel at
    // scale 2 is 0.5 points.
    const Material3D::Profile p(QSizeF(100, 40), 12, 2);
    EXPECT_EQ(p.face, QRectF(0, 0, 100, 32));
    EXPECT_DOUBLE_EQ(p.pixel, 0.5);
}

TEST(Material3D, WellGridLinesSitOnPixelCentres)
{
    // The lines divide the height of 80 into quarters, each moved by half a device pixel: 0.25
    // points at scale 2 and 0.5 at scale 1.
    EXPECT_EQ(ChartWell::gridLines(80, 2), (std::vector<double> { 20.25, 40.25, 60.25 }));
    EXPECT_EQ(ChartWell::gridLines(80, 1), (std::vector<double> { 20.5, 40.5, 60.5 }));
}

TEST(Material3D, PlatesWellsAndGroovesDraw)
{
    QImage img(2 * 240, 2 * 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(40, 60, 90));
    // Set before the painter begins, since a painter takes the ratio from its device at that time.
    img.setDevicePixelRatio(2);
    QPainter p(&img);
    const PlateMaterial raised { InsettableShape::rounded(10), QColor(70, 110, 170), true, 4, 1, 2 };
    p.translate(10, 10);
    raised.paint(p, QSizeF(100, 40));
    // The moves add up: the four pieces have their origins at (10, 10), (130, 10), (10, 70) and
    // (130, 70), and the lookups below count from these.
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
    // The groove's box is centred on (183, 93). This point lies 20 left of and 11 above that,
    // about 23 from the centre, so it is on the ring's radius but between 9 and 12 o'clock.
    EXPECT_EQ(img.pixel(2 * (130 + 33), 2 * (70 + 12)), QColor(40, 60, 90).rgba());
}


TEST(Material3D, Fill3DIsTheRaisedPlateOfItsShapeWhereItIsLaidOut)
{
    // A gradient plate behind a 100 × 30 box 20 points in, at scale 2: the
    // plate drawn there by hand, its shadow the edge's strength and its depth
    // the plate's.
    const kit::Fill gradient = kit::Fill::linear({QColor(200, 60, 60), QColor(60, 60, 200)});
    // Both pictures get the same size, ground and ratio, so a difference can come only from what
    // paint draws.
    const auto picture = [](const std::function<void(QPainter&)>& paint) {
        QImage img(2 * 140, 2 * 70, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(40, 60, 90));
        img.setDevicePixelRatio(2);
        QPainter p(&img);
        paint(p);
        return img;
    };
    for (const InsettableShape shape : {InsettableShape::capsule(), InsettableShape::rounded(6)}) {
        kit::Layout layout;
        // The modifiers apply from the inside out: the plate takes the 100 × 30 box, and the
        // offset then moves both within the 140 × 70 frame.
        layout.run(kit::Spacer(0).frame(100, 30).background(fill3D(shape, gradient, 0.5, 3)).offset(20, 20).frame(140, 70,
                                                                                                              kit::Alignment::TopLeading),
                   QSizeF(140, 70));
        const QImage laid = picture([&](QPainter& p) { layout.paint(p); });
        const QImage drawn = picture([&](QPainter& p) {
            PlateMaterial{shape, gradient.brush(QRectF(0, 0, 100, 30)), true, 3, 0.5, 2}.paintIn(p, QRectF(20, 20, 100, 30));
        });
        EXPECT_EQ(test::differences(laid, drawn), "") << int(shape.kind);
    }
}
