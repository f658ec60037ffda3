#include "support/PixelDifference.h"
#include "ui/kit/MovingPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A soft rounded shape with a line of text: what a stage keeps.
void badge(QPainter& p)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 60, 30), 9, 9);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
    p.setBrush(QColor(40, 90, 200, 200));
    p.drawPath(path);
    QFont font;
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 60, 30), Qt::AlignCenter, QStringLiteral("09:41"));
}

const QRectF kBounds(-2, -2, 64, 34);

QImage canvas(qreal dpr)
{
    QImage image(QSize(160, 100) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(30, 30, 40));
    return image;
}

// Pixels that differ by more than an edge placed an eighth of a pixel away
// would, of all: a drawing a pixel off differs all along its edges.
double differingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += test::channelDifference(a.pixel(x, y), b.pixel(x, y)) > 40;
    return double(differing) / (a.width() * a.height());
}

struct Placing {
    QPointF at;
    qreal dpr;
    qreal opacity;
};

} // namespace

// A drawing asked for in two frames in a row is kept and laid down where it
// is now: at whole and quarter pixels, scaled devices and an opacity, it looks
// as drawn in place; a move by a whole pixel reuses the picture.
TEST(MovingPictures, KeptDrawingsLandWhereTheyAreDrawnInPlace)
{
    const Placing cases[] = {{{10, 10}, 1, 1}, {{33.25, 7.5}, 1, 1}, {{21.6, 40.1}, 1, 0.45}, {{12.3, 9.8}, 2, 1}};
    for (const Placing& c : cases) {
        kit::MovingPictures pictures;
        int drawn = 0;
        const auto paint = [&](QImage& image, QPointF at, bool keep) {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setOpacity(c.opacity);
            if (keep) {
                p.translate(at);
                pictures.draw(p, QStringLiteral("badge"), kBounds, [&](QPainter& q) {
                    ++drawn;
                    badge(q);
                });
                return;
            }
            // Faded as one layer, as a kept picture is.
            QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(c.dpr);
            layer.fill(Qt::transparent);
            {
                QPainter l(&layer);
                l.setRenderHint(QPainter::Antialiasing);
                l.translate(at);
                badge(l);
            }
            p.drawImage(QPointF(), layer);
        };
        for (int frame = 0; frame < 3; ++frame) {
            pictures.beginFrame();
            QImage image = canvas(c.dpr);
            paint(image, c.at, true);
            QImage direct = canvas(c.dpr);
            paint(direct, c.at, false);
            EXPECT_LT(differingShare(image, direct), 0.003) << c.at.x() << " frame " << frame;
            EXPECT_EQ(pictures.keptCount(), frame == 0 ? 0 : 1);
        }
        EXPECT_EQ(pictures.made(), 1);
        // A whole device pixel further: the same picture.
        pictures.beginFrame();
        QImage moved = canvas(c.dpr);
        paint(moved, c.at + QPointF(1 / c.dpr, 2 / c.dpr), true);
        QImage direct = canvas(c.dpr);
        paint(direct, c.at + QPointF(1 / c.dpr, 2 / c.dpr), false);
        EXPECT_EQ(pictures.made(), 1) << c.at.x();
        EXPECT_LT(differingShare(moved, direct), 0.003) << c.at.x();
        EXPECT_EQ(drawn, 2) << "once in place, once into the picture";
    }
}

// What grows from frame to frame (a pop-in), a turned painter and another
// blend are drawn in place and keep nothing; pictures left unused go.
TEST(MovingPictures, WhatChangesShapeIsDrawnInPlace)
{
    kit::MovingPictures pictures;
    QImage image = canvas(1);
    for (int frame = 0; frame < 6; ++frame) {
        pictures.beginFrame();
        QPainter p(&image);
        p.translate(40, 30);
        p.save();
        p.scale(1 + frame * 0.05, 1 + frame * 0.05);
        pictures.draw(p, QStringLiteral("growing"), kBounds, badge);
        p.restore();
        p.save();
        p.rotate(10);
        pictures.draw(p, QStringLiteral("turned"), kBounds, badge);
        p.restore();
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        pictures.draw(p, QStringLiteral("added"), kBounds, badge);
    }
    EXPECT_EQ(pictures.made(), 0);

    pictures.beginFrame();
    {
        QPainter p(&image);
        pictures.draw(p, QStringLiteral("still"), kBounds, badge);
    }
    pictures.beginFrame();
    {
        QPainter p(&image);
        pictures.draw(p, QStringLiteral("still"), kBounds, badge);
    }
    EXPECT_EQ(pictures.keptCount(), 1);
    for (int frame = 0; frame < 400; ++frame)
        pictures.beginFrame();
    EXPECT_EQ(pictures.keptCount(), 0);
}
