#include "kit/Kit.h"
#include "kit/Layout.h"
#include "kit/Symbol3D.h"
#include "support/PixelDifference.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qv::kit;

namespace {

// How many drawn pixels are darker than the white foreground: the relief's shade.
int shadedPixels(qreal size)
{
    Layout layout;
    layout.run(ZStack({Symbol3D(QStringLiteral("star.fill"), size).foreground(Fill(Qt::white))}).frame(60, 60), QSizeF(60, 60));
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        layout.paint(p);
    }
    int shaded = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb c = image.pixel(x, y);
            shaded += qAlpha(c) > 200 && qRed(c) < qAlpha(c) - 40;
        }
    return shaded;
}

} // namespace

TEST(Symbol3D, FlatBelowTwelvePointsAndARelievedPictureFromThere)
{
    EXPECT_EQ(shadedPixels(11.9), 0);
    EXPECT_GT(shadedPixels(12), 0);
    // Without a picture the glyph stays flat at any size.
    EXPECT_TRUE(Symbol3DPictures::image(QStringLiteral("no.such")).isNull());
    EXPECT_TRUE(Symbol3DPictures::image(QStringLiteral("../star.fill")).isNull());
    EXPECT_FALSE(Symbol3DPictures::shade(QStringLiteral("star.fill")).isNull());
}

TEST(Symbol3D, LaysOutInItsFrameWithThePictureLarger)
{
    Layout layout;
    layout.run(ZStack({Symbol3D(QStringLiteral("star.fill"), 20).id(QStringLiteral("star"))}).frame(100, 100), QSizeF(100, 100));
    std::optional<QRectF> star;
    for (const Layout::Frame& f : layout.frames())
        if (f.id == QLatin1String("star"))
            star = f.rect;
    ASSERT_TRUE(star);
    EXPECT_DOUBLE_EQ(star->width(), 23);
    EXPECT_DOUBLE_EQ(star->height(), 21);
}

// The shade is black, as opaque as the picture is dark.
TEST(Symbol3D, ShadeFollowsThePicturesDarkness)
{
    const QImage picture = Symbol3DPictures::image(QStringLiteral("stop.fill"));
    const QImage shade = Symbol3DPictures::shade(QStringLiteral("stop.fill"));
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(shade.size(), picture.size());
    const QPoint centre(picture.width() / 2, picture.height() / 2);
    const QRgb c = picture.pixel(centre);
    const double lightness = (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / std::max(qAlpha(c), 1);
    EXPECT_NEAR(qAlpha(shade.pixel(centre)), std::lround(qAlpha(c) * std::max(0.0, 1 - lightness)), 1);
    EXPECT_EQ(qRed(shade.pixel(centre)), 0);
    EXPECT_EQ(qAlpha(shade.pixel(0, 0)), 0);
}

// The reliefs the tiles ask for at 12 points or more ship with the program:
// without its picture a tile's empty or error state would fall back to flat.
TEST(Symbol3D, TheTilesReliefsShip)
{
    for (const char* name : {"chart.bar.xaxis", "internaldrive", "arrow.down.doc", "questionmark.square.dashed",
                             "exclamationmark.triangle", "wind", "mappin.slash", "wifi.slash", "battery.100.bolt",
                             "square.grid.2x2.fill", "key.fill", "checkmark.seal.fill", "house.fill", "lightbulb.fill",
                             "lamp.floor.fill", "power", "fan.fill", "lock.fill", "door.garage.closed",
                             "blinds.horizontal.closed", "thermometer.medium", "tv.fill", "play.circle.fill",
                             "moon.stars.fill", "sun.max.fill", "bolt.fill", "wand.and.rays", "music.note",
                             "wave.3.right.circle", "wave.3.right.circle.fill", "speaker.slash", "airpodspro",
                             "headphones", "keyboard.fill", "rectangle.and.hand.point.up.left.fill",
                             "computermouse.fill", "iphone", "applewatch", "hifispeaker.fill", "gamecontroller.fill",
                             "cup.and.saucer.fill", "circle.lefthalf.filled", "eye.slash.fill", "doc.badge.ellipsis",
                             "speaker.slash.fill", "eject.fill", "display", "sparkles.tv", "camera.viewfinder",
                             "play.fill", "pause.fill", "arrow.counterclockwise", "forward.fill", "bell.slash.fill",
                             "checkmark", "folder.fill", "folder", "photo", "doc.text", "film", "shippingbox", "doc",
                             "gearshape.fill", "moon.fill", "camera.fill", "message.fill", "trash", "trash.fill",
                             "checkmark.circle.fill", "xmark.octagon.fill", "arrow.triangle.2.circlepath.circle.fill",
                             "slash.circle.fill", "questionmark.circle", "waveform", "play.rectangle.fill", "cart.fill",
                             "backward.fill", "cloud.rain.fill", "water.waves", "flame.fill",
                             "waveform.path", "speaker.wave.2.fill", "link"}) {
        const QImage picture = Symbol3DPictures::image(QString::fromLatin1(name));
        EXPECT_EQ(picture.size(), QSize(192, 192)) << name;
        EXPECT_FALSE(Symbol3DPictures::shade(QString::fromLatin1(name)).isNull()) << name;
    }
}

// On a display of several pixels a point, or in a scaled painter, the relief
// is drawn from the picture at the device's pixels, where it would be at that
// many points: not a low-resolution drawing enlarged, nor its fill misplaced.
TEST(Symbol3D, PaintsItsReliefAtTheDevicesPixels)
{
    const auto drawn = [](qreal dpr, qreal scale, qreal points) {
        QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(scale, scale);
        const qreal centre = 80 / dpr / scale;
        Symbol3DPictures::paint(p, QStringLiteral("star.fill"), points,
                                QRectF(centre - points / 2, centre - points / 2, points, points), QBrush(QColor(40, 160, 255)));
        p.end();
        image.setDevicePixelRatio(1);
        return image;
    };
    const QImage reference = drawn(1, 1, 80);
    EXPECT_LE(qv::test::largestDifference(drawn(4, 1, 20), reference), 2);
    EXPECT_LE(qv::test::largestDifference(drawn(1, 4, 20), reference), 2);
    EXPECT_LE(qv::test::largestDifference(drawn(2, 2, 20), reference), 2);

    // A child widget painted through its parent's render is offset once.
    struct Star : QWidget {
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            Symbol3DPictures::paint(p, QStringLiteral("star.fill"), 80, QRectF(10, 10, 80, 80), QBrush(QColor(40, 160, 255)));
        }
    };
    QWidget parent;
    parent.setAttribute(Qt::WA_DontShowOnScreen);
    parent.resize(160, 160);
    auto* star = new Star;
    star->setParent(&parent);
    star->setGeometry(30, 30, 100, 100);
    QImage rendered(160, 160, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    parent.setAttribute(Qt::WA_NoSystemBackground);
    parent.setAutoFillBackground(false);
    parent.render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_LE(qv::test::largestDifference(rendered, reference), 2);
}
