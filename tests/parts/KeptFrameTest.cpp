#include "parts/KeptFrame.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QImage clear(QSize size, qreal scale)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(KeptFrame, ChangedPixelsComeAsOnePointAlignedRectanglePerRunOfLines)
{
    struct Case {
        const char* name;
        qreal scale;
        QList<QPoint> pixels; // set in the frame after
        QRegion expected;     // points
    };
    const Case cases[] = {
        {"nothing", 1, {}, QRegion()},
        {"one pixel", 1, {{5, 7}}, QRegion(5, 7, 1, 1)},
        {"odd pixel at 2x", 2, {{5, 7}}, QRegion(2, 3, 1, 1)},
        {"one run", 1, {{3, 2}, {9, 3}}, QRegion(3, 2, 7, 2)},
        {"two runs", 1, {{3, 2}, {9, 10}}, QRegion(3, 2, 1, 1) + QRegion(9, 10, 1, 1)},
        {"last column", 1, {{19, 0}}, QRegion(19, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        const QImage before = clear(QSize(20, 16), c.scale);
        QImage after = before.copy();
        for (const QPoint& p : c.pixels)
            after.setPixel(p, qRgba(255, 0, 0, 255));
        EXPECT_EQ(KeptFrame::changed(before, after), c.expected) << c.name;
    }
    // Another size: all of it.
    EXPECT_EQ(KeptFrame::changed(clear(QSize(20, 16), 2), clear(QSize(24, 16), 2)), QRegion(0, 0, 12, 8));
}

TEST(KeptFrame, KeptOnlyWhereTheContentIsDrawnOntoClearPixelsAndCopiedAtItsScale)
{
    QWidget content;
    content.resize(40, 30);
    KeptFrame kept;
    const auto frame = [](QPainter& p) { p.fillRect(QRect(4, 4, 10, 10), QColor(0, 128, 255, 200)); };
    // Hidden, or drawn straight onto what lies below: the caller repaints.
    EXPECT_FALSE(kept.show(content, frame));
    content.show();
    EXPECT_FALSE(kept.show(content, frame));
    EXPECT_FALSE(kept.isKept());

    content.setGraphicsEffect(new QGraphicsOpacityEffect);
    ASSERT_TRUE(kept.show(content, frame));
    EXPECT_TRUE(kept.isKept());

    // Copied where it lands pixel for pixel, as the frame drew it.
    QImage target = clear(content.size() * content.devicePixelRatioF(), content.devicePixelRatioF());
    QPainter p(&target);
    EXPECT_TRUE(kept.paint(p, content));
    p.end();
    QImage direct = clear(target.size(), target.devicePixelRatio());
    p.begin(&direct);
    frame(p);
    p.end();
    EXPECT_EQ(target, direct);

    // At another scale or off the whole pixels the caller draws, and no frame
    // is drawn for paints that cannot use it until one comes that could.
    for (const qreal shift : {0.0, 0.5}) {
        QImage other = clear(content.size() * content.devicePixelRatioF() * 2, content.devicePixelRatioF() * 2);
        if (shift > 0)
            other = clear(target.size(), target.devicePixelRatio());
        p.begin(&other);
        p.translate(shift, 0);
        EXPECT_FALSE(kept.paint(p, content)) << shift;
        p.end();
        EXPECT_FALSE(kept.show(content, frame)) << shift;
        p.begin(&target);
        EXPECT_FALSE(kept.paint(p, content)) << shift; // could use one: none is kept yet
        p.end();
        EXPECT_TRUE(kept.show(content, frame)) << shift;
    }

    // Dropped when something besides the frames changed.
    kept.drop();
    p.begin(&target);
    EXPECT_FALSE(kept.paint(p, content));
    p.end();
}
