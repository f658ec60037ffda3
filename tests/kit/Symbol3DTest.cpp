#include "kit/Kit.h"
#include "kit/Layout.h"
#include "kit/Symbol3D.h"
#include "support/PixelDifference.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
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

// `name` as its decoded picture makes it over `below`: the foreground over the
// symbol's square at the device's pixels, masked by the picture scaled to
// them, the shade above.
QImage reliefFromItsPicture(QImage below, QPointF shift, const QString& name, qreal points, const QRectF& box,
                            const QBrush& foreground)
{
    const QImage picture = Symbol3DPictures::image(name);
    const QImage shade = Symbol3DPictures::shade(name);
    const qreal side = points / Symbol3DPictures::kEmShare;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const QTransform toDevice = QTransform::fromTranslate(shift.x(), shift.y())
                                * QTransform::fromScale(below.devicePixelRatio(), below.devicePixelRatio());
    const QRect device = toDevice.mapRect(square).toAlignedRect();
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        lp.setTransform(toDevice * QTransform::fromTranslate(-device.x(), -device.y()));
        lp.fillRect(square, foreground);
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(QRectF(layer.rect()), picture);
        lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        lp.drawImage(QRectF(layer.rect()), shade);
    }
    const qreal dpr = below.devicePixelRatio();
    below.setDevicePixelRatio(1);
    QPainter p(&below);
    p.drawImage(device.topLeft(), layer);
    p.end();
    below.setDevicePixelRatio(dpr);
    return below;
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

// Reliefs are kept by what makes their pixels and their pictures let go: in
// any order, kept, made from a picture held a moment or decoded again, each
// paint draws what its picture makes. Neighbours share a relief's pixels and
// differ in one thing (a size within the same pixels, a fraction of a pixel
// in the box or in the painter, the colour, a gradient's place); other symbols in between push the first
// one's picture out.
TEST(Symbol3D, KeptOrMadeAgainAReliefIsWhatItsPictureMakes)
{
    QLinearGradient gradient(0, 0, 40, 40);
    gradient.setColorAt(0, QColor(255, 80, 40));
    gradient.setColorAt(1, QColor(40, 160, 255, 120));
    QBrush moved(gradient);
    moved.setTransform(QTransform::fromTranslate(7, 3));
    QLinearGradient stripes(0, 0, 3, 0);
    stripes.setSpread(QGradient::ReflectSpread);
    stripes.setColorAt(0, Qt::black);
    stripes.setColorAt(1, Qt::white);
    const QString star = QStringLiteral("star.fill");
    struct Paint {
        QString name;
        qreal points, dpr;
        QPointF at;
        QBrush foreground;
        QPointF shift = {};
    };
    std::vector<Paint> paints = {
        {star, 20, 2, {10, 10}, QBrush(Qt::white)},
        {star, 20.2, 2, {10, 10}, QBrush(Qt::white)},
        {star, 20, 2, {10.3, 10}, QBrush(Qt::white)},
        {star, 20, 2, {10, 10}, QBrush(stripes)},
        {star, 20, 2, {10, 10}, QBrush(stripes), {0.1, 0}},
        {star, 20, 2, {10, 10}, QBrush(QColor(10, 132, 255, 140))},
        {star, 20, 2, {10, 10}, QBrush(gradient)},
        {star, 20, 2, {10, 10}, moved},
        {star, 20, 1, {10, 10}, QBrush(Qt::white)},
    };
    for (const char* other : {"house.fill", "trash", "globe", "music.note", "checklist", "wifi.slash"})
        paints.push_back({QString::fromLatin1(other), 20, 2, {10, 10}, QBrush(Qt::white)});
    paints.push_back({star, 20.4, 2, {10, 10}, QBrush(Qt::white)});
    paints.push_back(paints.front());
    for (const Paint& paint : paints) {
        QImage below = qv::test::translucentNoise(QSize(100, 100));
        below.setDevicePixelRatio(paint.dpr);
        const QRectF box(paint.at, QSizeF(paint.points, paint.points));
        const QImage wanted = reliefFromItsPicture(below, paint.shift, paint.name, paint.points, box, paint.foreground);
        QImage drawn = below;
        {
            QPainter p(&drawn);
            p.translate(paint.shift);
            Symbol3DPictures::paint(p, paint.name, paint.points, box, paint.foreground);
        }
        EXPECT_EQ(qv::test::largestDifference(drawn, wanted), 0)
            << paint.name.toStdString() << " at " << paint.points << " points, x " << paint.at.x() << ", scale "
            << paint.dpr << ", brush " << paint.foreground.style() << ", shifted " << paint.shift.x();
    }
}

// A symbol with a picture is laid out as a relief before its picture is
// decoded: each one shipped must decode.
TEST(Symbol3D, EveryShippedPictureDecodes)
{
    const QStringList files = QDir(QStringLiteral(":/Symbols3D")).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QString name = file.chopped(4);
        EXPECT_TRUE(Symbol3DPictures::has(name)) << file.toStdString();
        EXPECT_FALSE(Symbol3DPictures::image(name).isNull()) << file.toStdString();
    }
    EXPECT_FALSE(Symbol3DPictures::has(QStringLiteral("no.such")));
    EXPECT_FALSE(Symbol3DPictures::has(QStringLiteral("../Symbols3D/star.fill")));
}

namespace {

// The pixels of `view` painted on transparency, 60 points square.
QImage painted(const View& view, qreal dpr = 1)
{
    Layout layout;
    layout.run(ZStack({view}).frame(60, 60), QSizeF(60, 60));
    QImage image(QSize(60, 60) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    layout.paint(p);
    p.end();
    return image;
}

// Drawn pixels by their look: yellow, blue, or neutral (white or grey).
struct Inks {
    int yellow = 0, blue = 0, neutral = 0;
};
Inks inksOf(const QImage& image)
{
    Inks inks;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() < 200)
                continue;
            const int hi = std::max({c.red(), c.green(), c.blue()}), lo = std::min({c.red(), c.green(), c.blue()});
            if (hi - lo < 40)
                ++inks.neutral;
            else if (c.red() > 150 && c.green() > 120 && c.blue() < 110)
                ++inks.yellow;
            else if (c.blue() > 150 && c.red() < 130)
                ++inks.blue;
        }
    return inks;
}

} // namespace

// In colour a weather symbol keeps its own colours whatever the foreground:
// from its colour picture at 12 points and more, from its flat colour form
// below and where no picture ships; a symbol without colours stays in the
// foreground, and the plain relief stays tinted.
TEST(Symbol3D, InColourASymbolKeepsItsOwnColours)
{
    const QColor red(220, 30, 30);
    const struct {
        const char* name;
        qreal size;
        bool yellow, blue;
    } cases[] = {
        {"cloud.sun.fill", 30, true, false},     // colour picture
        {"cloud.sun.fill", 10, true, false},     // flat colour form
        {"cloud.rain.fill", 30, false, true},    // colour picture
        {"cloud.bolt.rain.fill", 30, true, true}, // no picture: the colour form
        {"sun.max.fill", 20, true, false},
        {"umbrella.fill", 26, false, true},
    };
    for (const auto& c : cases) {
        const Inks inks = inksOf(painted(Symbol3D(QString::fromLatin1(c.name), c.size, true).foreground(Fill(red)), 3));
        EXPECT_EQ(inks.yellow > 10, c.yellow) << c.name << " at " << c.size;
        EXPECT_EQ(inks.blue > 10, c.blue) << c.name << " at " << c.size;
        EXPECT_GT(inks.neutral + inks.yellow + inks.blue, 20) << c.name << " at " << c.size;
    }
    EXPECT_TRUE(Symbol3DPictures::has(Symbol3DPictures::colourName(QStringLiteral("cloud.sun.fill"))));
    // Not in colour: tinted as ever, no yellow of its own.
    EXPECT_EQ(inksOf(painted(Symbol3D(QStringLiteral("cloud.sun.fill"), 30).foreground(Fill(red)))).yellow, 0);
    // A symbol with no colours of its own stays in the foreground.
    const Inks star = inksOf(painted(Symbol3D(QStringLiteral("star.fill"), 30, true).foreground(Fill(Qt::white))));
    EXPECT_GT(star.neutral, 20);
    EXPECT_EQ(star.yellow + star.blue, 0);
}

// The symbols the older What's New pages and the stacks picture name have
// their glyphs and reliefs.
TEST(Symbol3D, TheOlderPagesSymbolsHaveGlyphsAndReliefs)
{
    for (const char* name : {"square.grid.3x3.slash", "square.resize", "rectangle.dashed", "sidebar.left", "circle.square",
                             "square.stack.fill"}) {
        EXPECT_TRUE(qv::SymbolLibrary::isNamed(QString::fromLatin1(name))) << name;
        EXPECT_EQ(Symbol3DPictures::image(QString::fromLatin1(name)).size(), QSize(192, 192)) << name;
        EXPECT_GT(inksOf(painted(Symbol(QString::fromLatin1(name)).font(Font::system(30)).foreground(Fill(Qt::white)))).neutral, 20)
            << name;
    }
}
