/*
 * Checks how a wallpaper picture is decoded and laid out on a screen. laidOut returns an image
 * with a transform from screen points to pixels of that image; the image is the decoded picture
 * itself where that covers the screen, or a painted canvas where bars, repeats or its own size
 * call for one. Pictures with four coloured quarters let a single pixel tell where it came from.
 * The decode test writes real files to a temporary folder, and the last test watches such a folder
 * through the shared LiquidWallpaper and needs the event loop running.
 */
#include "liquid/LiquidWallpaper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <sys/stat.h>

using namespace qv;

namespace {

// A picture whose quarters have distinct colours, so a point shows where it came from.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // The right and lower quarters take what is left after the halves, so odd sizes are covered to
    // the last pixel.
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, size.width() - w, h, Qt::green);
    p.fillRect(0, h, w, size.height() - h, Qt::blue);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

} // namespace

TEST(ScreenBackdrop, LayoutsMapScreenPointsToPicturePixels)
{
    const QColor fill(0x12, 0x34, 0x56);
    const struct {
        const char* name;
        // The original size, which decides the placement even when fewer pixels were decoded.
        QSize picture;
        // With a 4000 wide picture on 1600 points, point 800 is picture pixel 2000, and so pixel
        // 1000 of the half-size decode.
        QSize decoded; // a smaller decode of the same picture
        PicturePlacement placement;
        QSizeF screen;
        double scale;
        // Whether a new canvas is expected in place of the decoded picture.
        bool composite;
        QPointF screenPoint;
        // In the overhang case 1000 x 1000 grows by 1.6 to cover 1600 points. Of its 1600 points
        // of height 600 hang over, 300 of them above the screen, which is 300 / 1.6 = 187.5
        // picture pixels.
        QPointF expected; // in the backdrop image
    } cases[] = {
        {"fill, same aspect: pure scale", {3840, 2400}, {3840, 2400}, PicturePlacement::fill, {1440, 900}, 1, false,
         {720, 450}, {1920, 1200}},
        {"fill, smaller picture: overhang", {1000, 1000}, {1000, 1000}, PicturePlacement::fill, {1600, 1000}, 1, false,
         {0, 0}, {0, 187.5}},
        {"fill, decoded at half size", {4000, 2500}, {2000, 1250}, PicturePlacement::fill, {1600, 1000}, 1, false,
         {800, 500}, {1000, 625}},
        {"stretch always covers", {400, 300}, {400, 300}, PicturePlacement::stretch, {1600, 1000}, 1, false,
         {1600, 1000}, {400, 300}},
        {"0.4 pt narrower still covers", {1439, 900}, {1439, 900}, PicturePlacement::fit, {1440, 900}, 1, false,
         {0, 0}, {-0.5 * 1439 / 1439.0 * (1440 - 1439) / 2 * 2 / 1, 0}},
        {"fit 4:3 on 16:10: bars", {1200, 900}, {1200, 900}, PicturePlacement::fit, {1440, 900}, 1, true,
         {720, 450}, {720, 450}},
        {"centre at scale 2: canvas", {1000, 800}, {1000, 800}, PicturePlacement::centre, {1440, 900}, 2, true,
         {720, 450}, {1440, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage decoded = quarters(c.decoded);
        const auto layout = LiquidWallpaper::laidOut(decoded, c.picture, c.placement, fill, c.screen, c.scale);
        // A copy that shares the pixels keeps the cache key, so an equal key shows that the
        // picture was passed through without painting.
        EXPECT_EQ(layout.image.cacheKey() != decoded.cacheKey(), c.composite);
        const QPointF mapped = layout.transform.map(c.screenPoint);
        // Lets a half-pixel offset through, but not a whole pixel.
        EXPECT_NEAR(mapped.x(), c.expected.x(), 0.51);
        EXPECT_NEAR(mapped.y(), c.expected.y(), 0.51);
    }
}

TEST(ScreenBackdrop, CompositesShowTheFillColourAndTheOwnSizeOfACentredPicture)
{
    const QColor fill(0x12, 0x34, 0x56);
    // Fit: bars of the fill colour left and right, black without one.
    auto fit = LiquidWallpaper::laidOut(quarters({1200, 900}), {1200, 900}, PicturePlacement::fit, fill, {1440, 900}, 1);
    // At full height the picture is 1200 wide, which leaves bars of (1440 - 1200) / 2 = 120
    // pixels. x = 10 and 1430 are in them, x = 200 is not.
    EXPECT_EQ(fit.image.pixelColor(10, 450), fill);
    EXPECT_EQ(fit.image.pixelColor(1430, 450), fill);
    EXPECT_EQ(fit.image.pixelColor(200, 100), QColor(Qt::red));
    fit = LiquidWallpaper::laidOut(quarters({1200, 900}), {1200, 900}, PicturePlacement::fit, QColor(), {1440, 900}, 1);
    EXPECT_EQ(fit.image.pixelColor(10, 450), QColor(Qt::black));

    // Centre at scale 2: a 2000 x 1600 picture decoded at a quarter still
    // covers 1000 x 800 points, one picture pixel per device pixel.
    const auto centre = LiquidWallpaper::laidOut(quarters({500, 400}), {2000, 1600}, PicturePlacement::centre, fill,
                                                 {1440, 900}, 2);
    const QTransform& toImage = centre.transform;
    // The canvas is in device pixels, two for each point.
    EXPECT_EQ(centre.image.size(), QSize(2880, 1800));
    // 1000 x 800 points centred on 1440 x 900 span x 220 to 1220 and y 50 to 850. The four probes
    // sit 5 to 10 points either side of two opposite corners.
    EXPECT_EQ(centre.image.pixelColor(toImage.map(QPointF(215, 45)).toPoint()), fill);      // left bar
    EXPECT_EQ(centre.image.pixelColor(toImage.map(QPointF(230, 60)).toPoint()), QColor(Qt::red));
    EXPECT_EQ(centre.image.pixelColor(toImage.map(QPointF(1210, 840)).toPoint()), QColor(Qt::yellow));
    EXPECT_EQ(centre.image.pixelColor(toImage.map(QPointF(1225, 855)).toPoint()), fill);    // right bar

    // Tile: 1:1 device pixels from the top-left corner, repeated.
    const auto tile = LiquidWallpaper::laidOut(quarters({100, 100}), {100, 100}, PicturePlacement::tile, fill,
                                               {300, 200}, 2);
    // Read straight in canvas pixels, without the transform. The tile repeats after 100 of them,
    // so 110 is column 10 of the second tile, and (160, 60) is (60, 60) in it, the yellow quarter.
    EXPECT_EQ(tile.image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(tile.image.pixelColor(110, 10), QColor(Qt::red));
    EXPECT_EQ(tile.image.pixelColor(160, 60), QColor(Qt::yellow));
}

TEST(ScreenBackdrop, SpanFillsAllScreensAndEachScreenGetsItsPart)
{
    // Two 1000 x 1000 screens side by side under one 2000 x 1000 picture.
    const QImage picture = quarters({2000, 1000});
    const auto left = LiquidWallpaper::laidOut(picture, {2000, 1000}, PicturePlacement::span, {}, {1000, 1000}, 1,
                                               QRectF(0, 0, 2000, 1000));
    // The last rectangle holds this screen's offset in the joined area and the size of that area.
    // The picture has exactly that size, so the scale is 1 and point 10 reads pixel 1010.
    const auto right = LiquidWallpaper::laidOut(picture, {2000, 1000}, PicturePlacement::span, {}, {1000, 1000}, 1,
                                                QRectF(1000, 0, 2000, 1000));
    EXPECT_EQ(left.transform.map(QPointF(10, 10)), QPointF(10, 10));
    EXPECT_EQ(right.transform.map(QPointF(10, 10)), QPointF(1010, 10));
}

TEST(ScreenBackdrop, DecodesBoundedAndRefusesWhatIsNoStill)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(quarters({6000, 4000}).save(big, "JPEG", 80));
    QSize original;
    const QImage decoded = LiquidWallpaper::decode(big, 2560, &original);
    // The size before scaling has to be reported, since the layout is computed from it.
    EXPECT_EQ(original, QSize(6000, 4000));
    EXPECT_EQ(decoded.width(), 2560);
    // 4000 * 2560 / 6000 = 1706.7, give or take the rounding.
    EXPECT_NEAR(decoded.height(), 1707, 1);

    // A PNG (read whole before scaling) larger than a limit another part of
    // the process set, within our own bound.
    const QString png = dir.filePath(QStringLiteral("big.png"));
    // At four bytes a pixel this size takes 79 MiB, more than the 64 MiB allowed below.
    QImage grey(5760, 3600, QImage::Format_Grayscale8);
    grey.fill(128);
    ASSERT_TRUE(grey.save(png));
    // The limit belongs to the whole process, so it is put back afterwards for the other tests.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(64);
    EXPECT_EQ(LiquidWallpaper::decode(png, 1440, nullptr).size(), QSize(1440, 900));
    // Decoding has to leave the limit as it found it.
    EXPECT_EQ(QImageReader::allocationLimit(), 64);
    QImageReader::setAllocationLimit(limit);

    QFile whole(big);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile truncated(dir.filePath(QStringLiteral("cut.jpg")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // Still begins like a JPEG but ends before the picture data.
    truncated.write(bytes.left(200));
    truncated.close();
    QFile film(dir.filePath(QStringLiteral("film.mp4")));
    ASSERT_TRUE(film.open(QIODevice::WriteOnly));
    // The length is given because the zero bytes would end a C string early. The literal is split
    // because f is a hex digit and would be read as part of the \x18 escape.
    film.write(QByteArray("\0\0\0\x18" "ftypmp42", 12));
    film.close();
    QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    // Opening a pipe for reading blocks until a writer comes, and none does here: a decoder that
    // simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile svg(dir.filePath(QStringLiteral("sizeless.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // With no width, height or viewBox there is no size to scale from.
    svg.write("<svg xmlns='http://www.w3.org/2000/svg'></svg>");
    svg.close();

    for (const char* name : {"cut.jpg", "film.mp4", "folder.png", "fifo.png", "missing.png", "sizeless.svg"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(LiquidWallpaper::decode(dir.filePath(QString::fromLatin1(name)), 2560, nullptr).isNull());
    }
}

TEST(ScreenBackdrop, PicturesToLookAt)
{
    const QString out = qEnvironmentVariable("QVX_TEST_PICTURES");
    if (out.isEmpty())
        GTEST_SKIP() << "QVX_TEST_PICTURES names no folder";
    // A 4:3 picture on a 16:10 screen in every placement.
    QImage picture(800, 600, QImage::Format_ARGB32_Premultiplied);
    {
        // The painter lives in its own scope, so it has finished with the picture before the loop
        // reads it.
        QPainter p(&picture);
        QLinearGradient g(0, 0, 800, 600);
        g.setColorAt(0, QColor(250, 180, 60));
        g.setColorAt(1, QColor(40, 90, 200));
        p.fillRect(picture.rect(), g);
        p.setPen(QPen(Qt::white, 8));
        p.drawRect(picture.rect().adjusted(4, 4, -4, -4));
        p.drawEllipse(QPointF(400, 300), 200, 200);
    }
    for (PicturePlacement placement : {PicturePlacement::fill, PicturePlacement::fit, PicturePlacement::stretch,
                                       PicturePlacement::centre, PicturePlacement::tile, PicturePlacement::span}) {
        // For span the screen is the left one of two, each 1440 points wide; the other placements
        // get an empty rectangle.
        const auto layout = LiquidWallpaper::laidOut(picture, picture.size(), placement, QColor(0x12, 0x34, 0x56),
                                                     {1440, 900}, 1, placement == PicturePlacement::span
                                                                          ? QRectF(0, 0, 2880, 900) : QRectF());
        QImage screen(1440, 900, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&screen);
        // The transform leads from the screen to the image, so drawing the image on the screen
        // takes its inverse.
        p.setTransform(layout.transform.inverted());
        p.drawImage(0, 0, layout.image);
        p.end();
        EXPECT_TRUE(screen.save(out + QStringLiteral("/backdrop-") + placementName(placement) + QStringLiteral(".png")));
    }
}

TEST(ScreenBackdrop, TenConfigWritesFiftyMillisecondsApartMakeOneCheck)
{
    QTemporaryDir dir;
    // The shared object outlives this test, so the connection and the watched folder are both
    // removed at the end.
    LiquidWallpaper& wallpaper = LiquidWallpaper::shared();
    ASSERT_TRUE(wallpaper.folderWatcher().addPath(dir.path()));
    int checks = 0;
    QElapsedTimer sinceLast;
    // Stays negative if the timer does not fire, which fails the last check.
    qint64 delay = -1;
    const auto connection = QObject::connect(&wallpaper.debounceTimer(), &QTimer::timeout, [&] {
        ++checks;
        delay = sinceLast.elapsed();
    });
    for (int i = 0; i < 10; ++i) {
        QFile f(dir.filePath(QStringLiteral("config-%1").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Restarted after each write, so at the timeout it tells the time since the latest one.
        sinceLast.start();
        // Spins the event loop for 50 ms, so the watcher can report this file before the next one
        // is written.
        QElapsedTimer step;
        step.start();
        while (step.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QElapsedTimer wait;
    wait.start();
    // Waits long enough for the quiet period to run out, and for a second check to show itself if
    // there were one.
    while (wait.elapsed() < 600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The lambda refers to locals of this test and must not be called once they are gone.
    QObject::disconnect(connection);
    wallpaper.folderWatcher().removePath(dir.path());
    EXPECT_EQ(checks, 1);
    // Coarse timers may fire up to 5 % early, and the clock here is not the timer's.
    EXPECT_GE(delay, LiquidWallpaper::debounceMs * 9 / 10);
}
