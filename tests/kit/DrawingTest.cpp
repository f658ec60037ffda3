#include "kit/Kit.h"
#include "kit/OncePainter.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>
#include <QtGui/QPaintEngine>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>

#include "support/PaintWithoutPool.h"
#include "support/PixelDifference.h"

#include <gtest/gtest.h>
#include <optional>

#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

using namespace qv::kit;

namespace {

QImage canvas(int w = 100, int h = 100)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage draw(const View& view, QSize size = QSize(100, 100), const Env& env = Env())
{
    QImage image = canvas(size.width(), size.height());
    QPainter p(&image);
    render(p, view, QRectF(QPointF(0, 0), size), env);
    return image;
}

int inkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

} // namespace

TEST(KitDrawing, ContinuousCornersEaseIntoTheEdges)
{
    const QRectF r(0, 0, 200, 100);
    const QPainterPath smooth = continuousRoundedRect(r, 25);
    QPainterPath circular;
    circular.addRoundedRect(r, 25, 25);
    EXPECT_TRUE(smooth.contains(QPointF(100, 50)));
    EXPECT_FALSE(smooth.contains(QPointF(2, 2)));
    // The smooth corner leaves the edge earlier and more gently than a circular one.
    EXPECT_TRUE(circular.contains(QPointF(20.2, 0.62)));
    EXPECT_FALSE(smooth.contains(QPointF(20.2, 0.62)));
    EXPECT_FALSE(smooth.contains(QPointF(200 - 20.2, 100 - 0.62)));
    EXPECT_TRUE(smooth.contains(QPointF(40, 0.3)));
    EXPECT_LE(smooth.boundingRect().width(), 200.0001);

    // Radii too large are reduced to what the rectangle allows; bad input gives a defined path.
    EXPECT_TRUE(continuousRoundedRect(r, 1000).contains(QPointF(100, 50)));
    EXPECT_LE(continuousRoundedRect(r, 1000).boundingRect().height(), 100.0001);
    EXPECT_TRUE(continuousRoundedRect(QRectF(0, 0, 0, 50), 10).isEmpty());
    EXPECT_TRUE(continuousRoundedRect(QRectF(0, 0, qQNaN(), 50), 10).isEmpty());
    EXPECT_TRUE(continuousRoundedRect(r, qQNaN()).contains(QPointF(100, 50)));
    EXPECT_EQ(continuousRoundedRect(r, -5).boundingRect(), r);
}

TEST(KitDrawing, ConicGradientRunsClockwiseFromTwelve)
{
    QImage image = canvas();
    {
        QPainter p(&image);
        p.fillRect(image.rect(), conicGradient(QPointF(50, 50), {{0.0, Qt::red}, {1.0, Qt::blue}}));
    }
    auto redness = [&](int x, int y) { return image.pixelColor(x, y).red() - image.pixelColor(x, y).blue(); };
    EXPECT_GT(redness(53, 5), 200);   // just after 12
    EXPECT_GT(redness(95, 50), 50);   // 3 o'clock: a quarter of the way
    EXPECT_LT(redness(5, 50), -50);   // 9 o'clock: three quarters
    EXPECT_LT(redness(47, 5), -200);  // just before 12

    // Turned by 90 degrees, the start sits at 3 o'clock.
    QImage turned = canvas();
    {
        QPainter p(&turned);
        p.fillRect(turned.rect(), conicGradient(QPointF(50, 50), {{0.0, Qt::red}, {1.0, Qt::blue}}, 90));
    }
    EXPECT_GT(turned.pixelColor(95, 53).red() - turned.pixelColor(95, 53).blue(), 200);
}

TEST(KitDrawing, ShadowsAreBlurredAndCached)
{
    const View card = RoundedRect(12).fill(Qt::white).frame(60, 60).shadow(QColor(0, 0, 0, 255), 8, 0, 4);
    const QImage image = draw(card);
    // Under the card's bottom edge the shadow fades out with distance.
    const int near = qAlpha(image.pixel(50, 84));
    const int far = qAlpha(image.pixel(50, 92));
    EXPECT_GT(near, far);
    EXPECT_GT(near, 20);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));

    // Many sizes: the cache stays bounded.
    for (int i = 0; i < 100; ++i)
        draw(Rect().frame(10 + i, 10).shadow(Qt::black, 4));
    EXPECT_LE(shadowCacheSize(), 64);

    // A shadow of text is drawn from its mask too.
    const QImage text = draw(Text("Hi").font(Font::system(40)).foreground(QColor(Qt::white)).shadow(Qt::black, 2, 3, 3));
    int dark = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const QColor c = text.pixelColor(x, y);
            dark += c.alpha() > 100 && c.red() < 60;
        }
    EXPECT_GT(dark, 20);
    // Repainting hits the cached mask and gives the same picture; a canvas cannot be
    // cached but casts its shadow all the same.
    EXPECT_EQ(draw(Text("Hi").font(Font::system(40)).foreground(QColor(Qt::white)).shadow(Qt::black, 2, 3, 3)), text);
    const QImage canvasShadow = draw(
        Canvas([](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::white); }).frame(40, 40).shadow(Qt::black, 4, 0, 10));
    EXPECT_GT(qAlpha(canvasShadow.pixel(50, 73)), 20);
    EXPECT_EQ(canvasShadow.pixelColor(50, 50), QColor(Qt::white));
}

TEST(KitDrawing, PlusLighterAddsColours)
{
    const QImage image = draw(ZStack({Color(QColor(200, 0, 0)), Color(QColor(100, 180, 0)).blendMode(Blend::PlusLighter)}));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 180, 0));
}

TEST(KitDrawing, ModifiersPaintWhatTheySay)
{
    // Opacity halves alpha; clip shapes cut the corners; fills default to the foreground.
    EXPECT_NEAR(draw(Color(Qt::red).opacity(0.5)).pixelColor(50, 50).alpha(), 128, 2);
    const QImage clipped = draw(Color(Qt::red).clipShape(Shape::circle()));
    EXPECT_EQ(qAlpha(clipped.pixel(2, 2)), 0);
    EXPECT_EQ(clipped.pixelColor(50, 50), QColor(Qt::red));
    bool softEdge = false;
    for (int x = 0; x < 10 && !softEdge; ++x)
        softEdge = qAlpha(clipped.pixel(x, 50)) > 0 && qAlpha(clipped.pixel(x, 50)) < 255;
    EXPECT_TRUE(softEdge) << "curved clips are antialiased";
    QImage doubled = canvas(200, 200);
    {
        QPainter p(&doubled);
        p.scale(2, 2);
        render(p, Color(Qt::red).clipShape(Shape::circle()), QRectF(0, 0, 100, 100));
    }
    EXPECT_EQ(doubled.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_EQ(qAlpha(doubled.pixel(6, 6)), 0);
    EXPECT_EQ(doubled.pixelColor(100, 3), QColor(Qt::red));
    Env env;
    env.foreground = QColor(Qt::green);
    EXPECT_EQ(draw(Circle(), QSize(100, 100), env).pixelColor(50, 50), QColor(Qt::green));
    const QImage ring = draw(Circle().strokeBorder(Qt::blue, 4));
    EXPECT_EQ(qAlpha(ring.pixel(50, 50)), 0);
    EXPECT_EQ(ring.pixelColor(50, 2), QColor(Qt::blue));
    // Trimmed outlines run clockwise from 3 o'clock; rotation turns the drawing.
    const QImage arc = draw(Circle().trim(0, 0.25).stroke(Qt::red, 4));
    EXPECT_EQ(arc.pixelColor(98, 50), QColor(Qt::red));
    EXPECT_EQ(arc.pixelColor(84, 84), QColor(Qt::red));
    EXPECT_EQ(arc.pixelColor(50, 98), QColor(Qt::red));
    EXPECT_EQ(qAlpha(arc.pixel(2, 50)), 0);
    EXPECT_EQ(qAlpha(arc.pixel(50, 2)), 0);
    const QImage turned = draw(Color(Qt::red).frame(80, 10).rotation(90));
    EXPECT_EQ(turned.pixelColor(50, 15), QColor(Qt::red));
    EXPECT_EQ(qAlpha(turned.pixel(15, 50)), 0);
    // A canvas paints into its own rectangle.
    QRectF seen;
    draw(Canvas([&](QPainter& p, const QRectF& r) {
             seen = r;
             p.fillRect(r, Qt::red);
         }).frame(30, 20));
    EXPECT_EQ(seen, QRectF(0, 0, 30, 20));
}

TEST(KitSymbols, EveryNameHasAGlyphInTheFont)
{
    SymbolLibrary& lib = SymbolLibrary::instance();
    ASSERT_TRUE(lib.isAvailable());
    QFont font(lib.fontFamily());
    font.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    const QStringList names = lib.names();
    EXPECT_GE(names.size(), 80);
    for (const QString& name : names)
        EXPECT_TRUE(raw.supportsCharacter(uint(lib.codepoint(name)))) << name.toStdString();
    for (const char* needed : {"star.fill", "cloud.sun.rain", "bolt.fill", "gauge.medium", "leaf.fill", "clock",
                               "gearshape", "plus", "xmark"})
        EXPECT_TRUE(lib.contains(needed)) << needed;
}

// Rain is a cloud with drops under it, not an umbrella; drizzle, rain and
// heavy rain differ, and each keeps to its box.
TEST(KitSymbols, RainIsACloudWithDrops)
{
    const auto picture = [](const char* name) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        EXPECT_TRUE(SymbolLibrary::instance().draw(p, QString::fromLatin1(name), QRectF(4, 4, 40, 40), QBrush(Qt::black)))
            << name;
        return image;
    };
    const auto inkIn = [](const QImage& image, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) > 128;
        return n;
    };
    const QImage umbrella = picture("umbrella.fill");
    const QImage cloud = picture("cloud.fill");
    QList<QImage> wet;
    for (const char* name : {"cloud.drizzle.fill", "cloud.rain.fill", "cloud.heavyrain.fill", "cloud.sun.rain.fill"}) {
        const QImage rain = picture(name);
        EXPECT_NE(rain, umbrella) << name;
        // Cloud in the upper part, drops in the lower part, nothing outside the box.
        EXPECT_GT(inkIn(rain, 4, 28), 150) << name;
        EXPECT_GT(inkIn(rain, 32, 44), 20) << name;
        EXPECT_EQ(inkIn(rain, 0, 3) + inkIn(rain, 45, 48), 0) << name;
        for (const QImage& other : std::as_const(wet))
            EXPECT_NE(rain, other) << name;
        wet << rain;
    }
    // The plain cloud has no drops under it.
    EXPECT_LT(inkIn(cloud, 38, 44), inkIn(wet[1], 38, 44));
}

// Text drawn after a symbol is set in the caller's font and pen, not the icon font's.
TEST(KitSymbols, DrawingKeepsThePaintersFontAndPen)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QPen(Qt::red, 2));
    ASSERT_TRUE(SymbolLibrary::instance().draw(p, QStringLiteral("star.fill"), QRectF(4, 4, 30, 30), QBrush(Qt::black)));
    EXPECT_EQ(p.font(), font);
    EXPECT_EQ(p.pen(), QPen(Qt::red, 2));
}

// The symbol font is kept per thread and size: a size drawn again after many
// others (the kept fonts dropped and made anew), or on another thread, draws
// the same pixels, and each size keeps its own.
TEST(KitSymbols, ASizeDrawsTheSameAfterOtherSizesAndOnAnotherThread)
{
    const auto picture = [](qreal side) {
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        EXPECT_TRUE(SymbolLibrary::instance().draw(p, QStringLiteral("star.fill"), QRectF(2, 2, side, side),
                                                   QBrush(Qt::black)));
        return image;
    };
    const QImage first = picture(40);
    const QImage small = picture(20);
    EXPECT_NE(first, small);
    for (int side = 41; side < 41 + 80; ++side)
        picture(side);
    EXPECT_EQ(picture(40), first);
    EXPECT_EQ(picture(20), small);
    QImage elsewhere;
    std::thread([&] { elsewhere = picture(40); }).join();
    EXPECT_EQ(elsewhere, first);
}

// A symbol is drawn from a line laid once and kept: each paint gives the
// very pixels of Qt's centred text draw in its font, wherever it lands
// (fractional places and sizes, a turned or scaled painter, either direction
// or the painter's own, a gradient), and again once kept.
TEST(KitSymbols, KeptGlyphsDrawAsQtsCentredText)
{
    SymbolLibrary& lib = SymbolLibrary::instance();
    ASSERT_TRUE(lib.isAvailable());
    struct Case {
        const char* name;
        QRectF rect;
        QTransform world;
        Qt::LayoutDirection direction;
        bool gradient;
    };
    const Case cases[] = {
        {"star.fill", QRectF(4, 4, 40, 40), {}, Qt::LeftToRight, false},
        {"clock", QRectF(3.3, 5.7, 13.2, 13.2), {}, Qt::LeftToRight, false},
        {"gearshape", QRectF(1.5, 2.25, 21.6, 30), QTransform::fromScale(2, 2), Qt::LeftToRight, false},
        {"bolt.fill", QRectF(10, 10, 31, 31), QTransform().rotate(17), Qt::RightToLeft, false},
        {"bolt.fill", QRectF(10, 10, 31, 31), QTransform().rotate(17), Qt::LeftToRight, false},
        {"leaf.fill", QRectF(7.5, 3, 64.2, 70), QTransform::fromScale(0.8, 0.8), Qt::LayoutDirectionAuto, true},
        {"cloud.sun.fill", QRectF(6.1, 0.4, 9.6, 9.6), QTransform::fromScale(1.25, 1.25), Qt::LeftToRight, true},
    };
    for (const Case& c : cases) {
        const auto picture = [&](bool viaQt) {
            QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            p.setWorldTransform(c.world);
            p.setLayoutDirection(c.direction);
            QLinearGradient g(c.rect.topLeft(), c.rect.bottomRight());
            g.setColorAt(0, QColor(255, 0, 0, 200));
            g.setColorAt(1, QColor(0, 0, 255));
            const QBrush brush = c.gradient ? QBrush(g) : QBrush(QColor(20, 30, 40, 230));
            if (!viaQt) {
                EXPECT_TRUE(lib.draw(p, QString::fromLatin1(c.name), c.rect, brush)) << c.name;
                return image;
            }
            // What the symbol draw has Qt do: its glyph centred in a square
            // em of a whole pixel size, scaled to the rectangle's side.
            const qreal side = std::min(c.rect.width(), c.rect.height());
            const int pixel = int(std::lround(side));
            QFont font(lib.fontFamily());
            font.setPixelSize(pixel);
            font.setHintingPreference(QFont::PreferNoHinting);
            QTransform local;
            local.translate(c.rect.center().x() - side / 2, c.rect.center().y() - side / 2);
            local.scale(side / pixel, side / pixel);
            p.setTransform(local, true);
            p.setFont(font);
            QBrush b = brush;
            b.setTransform(b.transform() * local.inverted());
            p.setPen(QPen(b, 0));
            const char32_t cp = lib.codepoint(QString::fromLatin1(c.name));
            p.drawText(QRectF(0, 0, pixel, pixel), Qt::AlignCenter, QString::fromUcs4(&cp, 1));
            return image;
        };
        const QImage expected = picture(true);
        EXPECT_EQ(picture(false), expected) << c.name;
        EXPECT_EQ(picture(false), expected) << c.name << " (kept)";
    }
}

TEST(KitSymbols, DrawsInColourAndIgnoresUnknownNames)
{
    Env env;
    env.foreground = QColor(Qt::red);
    const QImage star = draw(Symbol("star.fill").resizable().frame(48, 48), QSize(100, 100), env);
    EXPECT_GT(inkPixels(star), 400);
    EXPECT_EQ(star.pixelColor(50, 50), QColor(Qt::red));

    // Warned once a process: a name of its own each run (the test may be repeated).
    static int runs = 0;
    static QString unknown;
    unknown = QStringLiteral("no.such.symbol.%1").arg(++runs);
    static int warnings = 0;
    warnings = 0;
    auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
        if (msg.contains(unknown))
            ++warnings;
    });
    EXPECT_EQ(inkPixels(draw(Symbol(unknown).resizable())), 0);
    EXPECT_EQ(inkPixels(draw(Symbol(unknown).resizable())), 0);
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);

    // Unknown names met on several paint threads at once are each warned once.
    static std::atomic<int> threaded{0};
    static QString prefix;
    prefix = QStringLiteral("no.such.threaded.symbol.%1.").arg(runs);
    threaded = 0;
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
        if (msg.contains(prefix))
            ++threaded;
    });
    std::vector<std::thread> painters;
    for (int t = 0; t < 6; ++t)
        painters.emplace_back([] {
            QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&image);
            for (int i = 0; i < 300; ++i)
                SymbolLibrary::instance().draw(p, prefix + QString::number(i), QRectF(0, 0, 8, 8), QBrush(Qt::black));
        });
    for (std::thread& t : painters)
        t.join();
    qInstallMessageHandler(previous);
    EXPECT_EQ(threaded.load(), 300);

    // A symbol sizes with the font.
    Layout layout;
    layout.run(Symbol("plus").font(Font::system(20)).id("s"), QSizeF(100, 100));
    EXPECT_NEAR(layout.frame("s")->width(), 20 * SymbolLibrary::kBoxPerPoint, 0.01);
}

TEST(KitDrawing, LinesAlignWithinTheirText)
{
    // The short line's ink sits left, centred or right inside the block of the long one.
    auto inkCentreX = [](const QImage& image, int y0, int y1) {
        int lo = image.width(), hi = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 100) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return (lo + hi) / 2.0;
    };
    struct Case { TextAlign align; qreal want; };
    for (const Case c : {Case{TextAlign::Leading, -1}, Case{TextAlign::Center, 0}, Case{TextAlign::Trailing, 1}}) {
        Layout layout;
        layout.run(Text("ii\nmmmmmmmmmm").font(Font::system(16)).foreground(QColor(Qt::black))
                       .multilineTextAlignment(c.align).id("t"),
                   QSizeF(200, 100));
        QImage image = canvas(200, 100);
        {
            QPainter p(&image);
            layout.paint(p);
        }
        const QRectF t = *layout.frame("t");
        const qreal centre = inkCentreX(image, int(t.top()), int(t.center().y()));
        const qreal offset = (centre - t.center().x()) / (t.width() / 2);
        EXPECT_NEAR(offset, c.want, 0.25) << int(c.align);
    }
}

TEST(KitDrawing, BandsCoverTheRegionInShortPieces)
{
    const QRegion region = QRegion(0, 0, 50, 150) + QRegion(100, 20, 30, 30);
    QRegion covered;
    for (const QRect& band : bandsOf(region)) {
        EXPECT_LE(band.height(), 64);
        EXPECT_FALSE(covered.intersects(band));
        covered += band;
    }
    EXPECT_EQ(covered, region);
    EXPECT_EQ(bandsOf(region, 0).size(), region.rectCount()); // whole rectangles
}

TEST(KitDrawing, PaintingInBandsStaysOnThisThreadAndDrawsTheSame)
{
    // A ragged region, as a moving piece leaves it, and a turned picture taller than 96 lines.
    const QRegion region = QRegion(20, 10, 200, 260) + QRegion(60, 30, 220, 40) + QRegion(10, 200, 120, 90);
    QImage picture(160, 220, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 40, 40, 180));
    const auto paint = [&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QPointF(30, 20), picture);
        p.translate(150, 150);
        p.rotate(30);
        p.drawImage(QPointF(-80, -110), picture);
    };

    // Drawn as it is, the region's many rectangles send both to the pool...
    EXPECT_TRUE(qv::test::paintWithoutPool(region, paint).isNull());
    // ...band by band they stay here, and the pixels are the same.
    const QImage banded = qv::test::paintWithoutPool(region, [&](QPainter& p) { paintInBands(p, [&] { paint(p); }); });
    ASSERT_FALSE(banded.isNull());
    QImage direct = canvas(300, 300);
    {
        QPainter p(&direct);
        p.setClipRegion(region);
        paint(p);
    }
    EXPECT_EQ(banded, direct);
}

TEST(KitDrawing, KeptKeysNameEveryNumberToTheBit)
{
    const QLatin1StringView tag("ring|");
    EXPECT_EQ(keptKey(tag, 1.5, 7, true), keptKey(tag, 1.5, 7, true));
    // Numbers six digits of text would not tell apart, a flag of an odd
    // byte, another tag: each its own drawing.
    const QString keys[] = {keptKey(tag, 1.5, 7, true), keptKey(tag, 1.5000001, 7, true), keptKey(tag, 1.5, 8, true),
                            keptKey(tag, 1.5, 7, false), keptKey(QLatin1StringView("plate|"), 1.5, 7, true)};
    for (size_t i = 0; i < std::size(keys); ++i)
        for (size_t j = i + 1; j < std::size(keys); ++j)
            EXPECT_NE(keys[i], keys[j]) << i << " " << j;
}

TEST(KitDrawing, KeptDrawingsAreCopiedWhenDrawnAgain)
{
    // A drawing is painted band by band (a call each), so the count is of
    // drawKept calls that painted it at all. Kept drawings outlive a test:
    // the keys of each run are its own, so a repeated run starts as the first.
    static int runs = 0;
    const QString run = QStringLiteral("run %1 ").arg(++runs);
    int calls = 0, draws = 0;
    const auto ring = [&](QPainter& p) {
        ++calls;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QBrush(conicGradient({60, 60}, {{0, Qt::yellow}, {1, Qt::blue}})), 7));
        p.drawArc(QRectF(10, 10, 100, 100), 90 * 16, -200 * 16);
    };
    const auto drawAt = [&](const QString& key, QPointF at, double scale) {
        QImage image = canvas(260, 260);
        image.setDevicePixelRatio(scale);
        image.fill(QColor(30, 60, 90));
        QPainter p(&image);
        p.translate(at);
        const int before = calls;
        drawKept(p, run + key, QRectF(5, 5, 110, 110), ring);
        draws += calls > before;
        return image;
    };
    const QImage first = drawAt("ring", {3.5, 4}, 2);
    const QImage second = drawAt("ring", {3.5, 4}, 2);
    const QImage third = drawAt("ring", {3.5, 4}, 2);
    EXPECT_EQ(draws, 2); // in place, then into the kept picture, then copied
    EXPECT_EQ(third, second);
    EXPECT_LE(qv::test::largestDifference(first, second), 1); // blending kept pixels may round a level
    // Moved by whole device pixels it is the same picture; another key, a
    // move within a pixel or another scale is drawn anew.
    const QImage moved = drawAt("ring", {4, 4}, 2);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(moved.copy(1, 0, 259, 260), third.copy(0, 0, 259, 260));
    drawAt("ring 2", {3.5, 4}, 2);
    drawAt("ring", {3.75, 4}, 2);
    drawAt("ring", {3.5, 4}, 1);
    EXPECT_EQ(draws, 5);
    // Turned, it is always drawn in place.
    QImage turned = canvas(200, 200);
    QPainter p(&turned);
    p.rotate(10);
    for (int i = 0; i < 2; ++i) {
        const int before = calls;
        drawKept(p, run + QStringLiteral("ring"), QRectF(5, 5, 110, 110), ring);
        draws += calls > before;
    }
    EXPECT_EQ(draws, 7);
    p.end();

    // Drawings seen once (a ring's arc that changes every second, on a
    // desktop of many such rings) do not push a kept picture out.
    for (int i = 0; i < 40; ++i)
        drawAt(QStringLiteral("arc %1").arg(i), {3.5, 4}, 2);
    EXPECT_EQ(draws, 47);
    EXPECT_EQ(drawAt("ring", {3.5, 4}, 2), third);
    EXPECT_EQ(draws, 47);

    // Nor do a few dozen drawings kept since (a desktop's tiles, and the sizes
    // they pass through at start-up): one shown once a minute stays kept.
    for (int i = 0; i < 30; ++i)
        for (int twice = 0; twice < 2; ++twice)
            drawAt(QStringLiteral("plate %1").arg(i), {3.5, 4}, 2);
    EXPECT_EQ(draws, 107);
    EXPECT_EQ(drawAt("ring", {3.5, 4}, 2), third);
    EXPECT_EQ(draws, 107);
}

// What no tile laid for a while (those of tiles at rest) is let go of and
// drawn anew when shown again; what was laid since stays kept.
TEST(KitDrawing, KeptDrawingsAndShadowsNotLaidForAWhileAreLetGo)
{
    static int runs = 0;
    const QString run = QStringLiteral("let go %1 ").arg(++runs);
    const quint64 shadowKey = 0x5e7a11000ull + quint64(runs);
    int draws = 0, masks = 0;
    const auto paint = [&](const QString& key) {
        QImage image = canvas(160, 160);
        image.fill(QColor(30, 60, 90));
        QPainter p(&image);
        drawKept(p, run + key, QRectF(5, 5, 110, 110), [&](QPainter& q) {
            ++draws;
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(QPen(Qt::yellow, 7));
            q.drawEllipse(QRectF(10, 10, 100, 100));
        });
        drawContentShadow(p, QRectF(20, 20, 80, 80), [&](QPainter& m) {
            ++masks;
            m.fillRect(QRectF(20, 20, 80, 80), Qt::black);
        }, QColor(0, 0, 0, 120), 6, QPointF(0, 2), shadowKey);
    };
    for (int i = 0; i < 2; ++i) {
        paint("still");
        paint("laid");
    }
    const int kept = draws;
    EXPECT_EQ(masks, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    paint("laid");
    EXPECT_EQ(draws, kept);
    EXPECT_EQ(masks, 1);
    EXPECT_GE(letGoOfKeptNotLaidFor(40), 1);
    paint("laid");
    EXPECT_EQ(draws, kept) << "laid since: kept";
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_GE(letGoOfKeptNotLaidFor(40), 2);
    paint("still");
    EXPECT_GT(draws, kept) << "not laid for a while: drawn anew";
    EXPECT_EQ(masks, 2);
}

namespace {

// Where a kept picture is laid: one to one, between pixels, under a repaint's
// region or the painter's own clip, scaled.
struct LayCase {
    const char* name;
    qreal scale = 1;
    QPointF at;
    QRegion system;
    std::optional<QRectF> clip;
    bool round = false;
};

const std::vector<LayCase> layCases = {
    {"one to one", 1, {14, 11}},
    {"a fraction of a pixel", 1, {12.4, 9.6}},
    {"a repaint of two parts", 1, {14, 11}, QRegion(0, 0, 80, 50) + QRegion(70, 90, 60, 40)},
    {"a clip of whole pixels", 1, {14, 11}, {}, QRectF(20, 10, 70, 90)},
    {"a round clip", 1, {14, 11}, {}, QRectF(20, 10, 70, 90), true},
    {"scaled", 1.5, {9.5, 7.25}},
};

// A picture of 180 x 180 over a colour, repainted where the case says.
QImage layBackground(const LayCase& c)
{
    QImage image = canvas(180, 180);
    image.fill(QColor(40, 90, 150, 200));
    if (!c.system.isEmpty())
        image.paintEngine()->setSystemClip(c.system);
    return image;
}

// The painter placed and clipped as the case says.
void layPlace(QPainter& p, const LayCase& c)
{
    p.scale(c.scale, c.scale);
    p.translate(c.at);
    if (c.clip) {
        QPainterPath shape;
        c.round ? shape.addEllipse(*c.clip) : shape.addRect(*c.clip);
        p.setClipPath(shape);
    }
}

} // namespace

TEST(KitDrawing, AKeptShadowLaysWhatTheShadowMadeInPlaceLays)
{
    // A kept shadow is held as its mask and coloured as it is laid: onto the
    // pixels at whole device pixels, else through Qt's copy. Either way what
    // a shadow made afresh lays, over a background, in every clip.
    static int runs = 0;
    for (const LayCase& c : layCases) {
        SCOPED_TRACE(c.name);
        const quint64 key = 0x6b3a7000ull + quint64(++runs);
        const auto paint = [&](quint64 contentKey) {
            QImage image = layBackground(c);
            QPainter p(&image);
            layPlace(p, c);
            drawContentShadow(p, QRectF(10, 10, 80, 70), [](QPainter& m) {
                m.setRenderHint(QPainter::Antialiasing);
                m.setBrush(Qt::black);
                m.drawEllipse(QRectF(10, 10, 80, 70));
            }, QColor(200, 40, 10, 170), 8, QPointF(1, 3), contentKey);
            return image;
        };
        const QImage made = paint(0);
        EXPECT_EQ(paint(key), made) << "kept the first time";
        EXPECT_EQ(paint(key), made) << "laid from what was kept";
    }
}

TEST(KitDrawing, AKeptDrawingWithRoomAroundItsInkLaysWhatItsWholePictureLays)
{
    // Drawn in bounds with room around it (a notice's plate), a kept drawing
    // keeps only the part its ink lies in: laid, it blends what the whole
    // picture would, one to one, under clips, and scaled.
    const auto drawing = [](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(QColor(250, 220, 40, 230), 5));
        q.setBrush(QColor(20, 200, 250, 120));
        q.drawRoundedRect(QRectF(30, 40, 60, 35), 9, 9);
    };
    static int runs = 0;
    for (const LayCase& c : layCases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("room around %1").arg(++runs);
        // What the whole picture lays: drawn alone, then copied over.
        QImage alone = canvas(180, 180);
        {
            QPainter p(&alone);
            p.scale(c.scale, c.scale);
            p.translate(c.at);
            drawing(p);
        }
        QImage wanted = layBackground(c);
        {
            QPainter p(&wanted);
            layPlace(p, c);
            p.resetTransform();
            p.drawImage(0, 0, alone);
        }
        for (int time = 0; time < 3; ++time) { // the last two from the kept picture
            QImage image = layBackground(c);
            QPainter p(&image);
            layPlace(p, c);
            drawKept(p, key, QRectF(0, 0, 120, 120), drawing);
            p.end();
            if (time > 0)
                EXPECT_EQ(image, wanted) << "time " << time;
        }
    }
}

TEST(KitDrawing, ADrawingAtAnOpacityIsKeptAtThatOpacityAndLaysWhatItDrawsInPlace)
{
    // Overlapping fills at a settled opacity (a done row's plate at 65 %):
    // kept at that opacity, copied, and blending as the fills do in place;
    // another opacity is another picture. Outside a settled part an opacity
    // may change every frame: drawn in place, nothing kept.
    static int runs = 0;
    const QString key = QStringLiteral("faded plate %1").arg(++runs);
    int calls = 0;
    const auto plate = [&](QPainter& p) {
        ++calls;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawRoundedRect(QRectF(10, 10, 100, 40), 12, 12);
        p.setBrush(QColor(20, 40, 200, 160));
        p.drawEllipse(QRectF(30, 15, 40, 30));
    };
    const auto paint = [&](double opacity, bool kept, bool settled = true) {
        QImage image = canvas(130, 70);
        image.setDevicePixelRatio(2);
        image.fill(QColor(200, 120, 40));
        QPainter p(&image);
        p.setOpacity(opacity);
        std::optional<KeptAtOpacity> scope;
        if (settled)
            scope.emplace();
        kept ? drawKept(p, key, QRectF(5, 5, 110, 50), plate) : plate(p);
        return image;
    };
    calls = 0;
    for (int i = 0; i < 3; ++i)
        paint(0.5, true, false);
    EXPECT_EQ(calls, 3);
    for (const double opacity : {0.65, 0.3}) {
        SCOPED_TRACE(opacity);
        const QImage inPlace = paint(opacity, false);
        calls = 0;
        const QImage first = paint(opacity, true), second = paint(opacity, true), third = paint(opacity, true);
        EXPECT_EQ(calls, 2); // in place, then into the kept picture, then copied
        EXPECT_EQ(third, second);
        EXPECT_LE(qv::test::largestDifference(first, inPlace), 1);
        EXPECT_LE(qv::test::largestDifference(second, inPlace), 1);
    }
}

TEST(KitDrawing, AKeptDrawingIsPaintedInThePoolOnTheSamePixelsAsInPlace)
{
    // A ring's arc taller than 96 lines (Qt would hand its fills to the pool
    // one by one from this thread), over translucent ground: drawn once (a
    // new value) and again (into the kept picture), each on a thread of the
    // pool, and the first lands on exactly the pixels of one drawn in place.
    std::set<std::thread::id> threads;
    const auto ring = [&](QPainter& p) {
        threads.insert(std::this_thread::get_id());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QBrush(conicGradient({140, 140}, {{0, Qt::yellow}, {1, Qt::blue}})), 9));
        p.drawArc(QRectF(20, 20, 240, 240), 90 * 16, -250 * 16);
    };
    static int runs = 0; // kept drawings outlive a test: each run's keys are new
    ++runs;
    struct Case {
        const char* name;
        qreal scale;
        QPointF at;
        QRegion repaint; // the device's clip, as a widget's repaint sets it
        bool clipped;    // a clip of the painter's own: drawn in place
    };
    const QRegion ragged = QRegion(0, 0, 300, 300) - QRegion(120, 0, 40, 60);
    const Case cases[] = {
        {"whole", 1, {0, 0}, {}, false},
        {"fraction, ragged repaint", 1, {3.5, 2.25}, ragged, false},
        {"scale 2", 2, {1.25, 0.5}, QRegion(0, 40, 300, 200), false},
        {"clipped", 1, {0, 0}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paint = [&](const QString& key) {
            QImage image = canvas(300, 300);
            image.setDevicePixelRatio(c.scale);
            if (!c.repaint.isEmpty())
                image.paintEngine()->setSystemClip(c.repaint);
            QPainter p(&image);
            p.fillRect(QRectF(0, 0, 300, 100), QColor(30, 60, 90, 200));
            if (c.clipped)
                p.setClipRect(QRectF(0, 0, 200, 260));
            p.translate(c.at);
            p.scale(1 / c.scale, 1 / c.scale);
            key.isEmpty() ? ring(p) : drawKept(p, key, QRectF(10, 10, 260, 260), ring);
            return image;
        };
        const QImage inPlace = paint({});
        threads.clear();
        const QString key = QStringLiteral("pool ring %1 %2").arg(runs).arg(c.name);
        EXPECT_EQ(paint(key), inPlace);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), c.clipped ? 1u : 0u);
        threads.clear();
        EXPECT_LE(qv::test::largestDifference(paint(key), inPlace), 1); // the kept picture
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
}

// A curved clip apart paints its layer on a pool thread, and lays exactly
// the pixels of the clip painted here: over translucent ground, at a
// fraction and at twice the pixels.
TEST(KitDrawing, ACurvedClipApartPaintsInThePoolWhatItPaintsHere)
{
    std::set<std::thread::id> threads;
    const View content = Canvas([&](QPainter& p, const QRectF& r) {
        threads.insert(std::this_thread::get_id());
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(r, QColor(40, 90, 160, 220));
        p.setPen(QPen(Qt::yellow, 9));
        p.drawEllipse(r.adjusted(20, 20, -20, -20));
        p.setPen(Qt::white);
        p.drawText(r.adjusted(30, 30, 0, 0), QStringLiteral("10:09"));
    });
    struct Case {
        qreal scale;
        bool ratio; // the picture's pixel ratio, else the painter's scale
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{2, false}}) {
        const qreal scale = c.scale;
        SCOPED_TRACE(scale + (c.ratio ? 0 : 10));
        const auto paint = [&](bool apart) {
            QImage image = canvas(int(300 * scale), int(300 * scale));
            if (c.ratio)
                image.setDevicePixelRatio(scale);
            QPainter p(&image);
            if (!c.ratio)
                p.scale(scale, scale);
            p.fillRect(QRectF(0, 0, 300, 120), QColor(30, 60, 90, 200));
            p.translate(3.5, 2.25);
            render(p, content.clipShape(Shape::roundedRect(24), apart).padding(10), QRectF(0, 0, 280, 280));
            return image;
        };
        threads.clear();
        const QImage here = paint(false);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u);
        threads.clear();
        EXPECT_EQ(paint(true), here);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "the layer is painted on a pool thread";
    }

    // A repaint of a part (a widget's, at its offset in the window) lays the
    // layer only there, and paints there exactly what the whole paint does.
    const QRegion part(37, 141, 150, 24);
    const auto repaint = [&](bool apart, const QRegion& clip) {
        QImage image = canvas(340, 340);
        if (!clip.isEmpty())
            image.paintEngine()->setSystemClip(clip);
        QPainter p(&image);
        p.translate(3.5, 2.25);
        render(p, content.clipShape(Shape::roundedRect(24), apart).padding(10), QRectF(20, 30, 280, 280));
        return image;
    };
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart);
        threads.clear();
        const QImage full = repaint(apart, {}), partly = repaint(apart, part);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u) << "a short part is painted here";
        for (int y = 0; y < 340; ++y)
            for (int x = 0; x < 340; ++x)
                ASSERT_EQ(partly.pixel(x, y), part.contains(QPoint(x, y)) ? full.pixel(x, y) : canvas(1, 1).pixel(0, 0))
                    << x << "," << y;
    }
}

TEST(KitDrawing, ATurnedPainterIsCutIntoBandsToo)
{
    // Small turned pictures with soft edges, as falling drops are drawn: one
    // span for nearly every edge pixel sends even a short one to the pool.
    QImage drop(40, 40, QImage::Format_ARGB32_Premultiplied);
    drop.fill(QColor(40, 120, 220, 200));
    const QRegion region(0, 0, 300, 300);
    const auto paint = [&](QPainter& p, bool banded) {
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        for (int i = 0; i < 6; ++i) {
            p.save();
            p.translate(40 + 40 * i, 60 + 30 * i);
            p.rotate(17 + 11 * i);
            const QRectF into(-20, -20, 40, 40);
            if (banded)
                paintInBands(p, QRegion(p.deviceTransform().mapRect(into).toAlignedRect()), [&] { p.drawImage(into, drop); }, 6);
            else
                p.drawImage(into, drop);
            p.restore();
        }
    };
    EXPECT_TRUE(qv::test::paintWithoutPool(region, [&](QPainter& p) { paint(p, false); }).isNull());
    const QImage banded = qv::test::paintWithoutPool(region, [&](QPainter& p) { paint(p, true); });
    ASSERT_FALSE(banded.isNull());
    QImage direct = canvas(300, 300);
    {
        QPainter p(&direct);
        p.setClipRect(QRect(0, 0, 300, 300));
        paint(p, false);
    }
    // Cut at a band, a turned edge's coverage may round a few levels apart.
    EXPECT_LE(qv::test::largestDifference(banded, direct), 4);
}

TEST(KitDrawing, PicturesPaintedInThePoolLieAboveWhatIsDrawnMeanwhile)
{
    // A dial's hands start in the pool, the face is drawn below while they
    // paint, then they are laid down: as if drawn in that order in place.
    const auto hands = [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 40, 40, 230));
        p.drawEllipse(QRectF(20, 30, 120, 50));
    };
    const auto face = [](QPainter& p) { p.fillRect(QRectF(0, 0, 160, 110), QColor(30, 60, 200)); };
    for (const bool turned : {false, true}) {
        const auto start = [](QImage& image) {
            image = canvas(320, 240);
            image.setDevicePixelRatio(2);
        };
        QImage split, inPlace;
        start(split);
        {
            QPainter p(&split);
            if (turned)
                p.rotate(3); // a turned painter draws the picture in place, at lay
            PictureInPool picture(p, QRectF(15, 25, 130, 60), hands);
            face(p);
            picture.lay();
        }
        start(inPlace);
        {
            QPainter p(&inPlace);
            if (turned)
                p.rotate(3);
            face(p);
            hands(p);
        }
        // Laid down from a picture of their own, the edges may round a level.
        EXPECT_LE(qv::test::largestDifference(split, inPlace), 1) << turned;
        EXPECT_EQ(split.pixelColor(2 * 80, 2 * 55).red(), inPlace.pixelColor(2 * 80, 2 * 55).red()) << turned;
        EXPECT_GT(split.pixelColor(2 * 80, 2 * 55).red(), 150) << turned;
    }
}

// Pool pictures (in two steps, or laid at once) are laid by their ink or
// painted straight onto clear pixels, and their pixels kept clear for the
// next one: each lays exactly what a fresh transparent picture of the same
// drawing laid whole by Qt would, under the painter's clip, the device's
// own clip (a repaint of part of a widget) and a device scale, one after
// another on the same kept pixels; over translucent pixels, over clear ones
// (a tile's content rendered apart) and over clear ones but one.
TEST(KitDrawing, PoolPicturesLayWhatAFreshPictureLaidWholeLays)
{
    enum class Ground { noise, clear, clearButOne };
    const auto ground = [](qreal scale, Ground kind) {
        QImage image(300, 220, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (kind == Ground::noise) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, qPremultiply(qRgba((x * 3) % 256, (y * 5) % 256, 90, 128 + (x + y) % 128)));
        } else if (kind == Ground::clearButOne) {
            image.setPixel(60, 50, qPremultiply(qRgba(200, 120, 40, 160))); // under every case's ink
        }
        image.setDevicePixelRatio(scale);
        return image;
    };
    // Sparse ink (a dial's hands, a tile's texts) and ink over most of it (an opaque card).
    const auto sparse = [](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(QColor(250, 250, 250, 230), 2.5, Qt::SolidLine, Qt::RoundCap));
        q.drawLine(QPointF(20.3, 30.7), QPointF(130.1, 70.2));
        q.setPen(Qt::NoPen);
        q.setBrush(QColor(220, 40, 40, 200));
        q.drawEllipse(QPointF(60.5, 40.25), 9, 6);
    };
    const auto dense = [](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(QColor(30, 60, 200, 180));
        q.drawRoundedRect(QRectF(8.5, 6.5, 118, 70), 12, 12);
        // A part that replaces what lies below it: laid as a picture, what
        // was there before shows through it.
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.fillRect(QRectF(24, 20, 46, 36), QColor(250, 200, 40, 90));
    };
    QPainterPath round;
    round.addEllipse(QRectF(20, 15, 110, 60));
    struct Case {
        const char* name;
        qreal scale;
        QRectF bounds;
        const std::function<void(QPainter&)>* draw;
        std::function<void(QPainter&)> clip; // none: unclipped
        QRegion deviceClip;                  // none: the whole device
    };
    const std::function<void(QPainter&)> sparseDraw = sparse, denseDraw = dense;
    const Case cases[] = {
        {"sparse", 1, QRectF(10, 20, 140, 90), &sparseDraw, {}, {}},
        {"dense", 1, QRectF(10, 20, 140, 90), &denseDraw, {}, {}},
        {"dense, clip at whole pixels", 1, QRectF(10, 20, 140, 90), &denseDraw,
         [](QPainter& p) { p.setClipRect(QRect(35, 40, 70, 35)); }, {}},
        {"dense, rounded clip", 1, QRectF(10, 20, 140, 90), &denseDraw, [&](QPainter& p) { p.setClipPath(round); }, {}},
        {"dense, scaled", 2, QRectF(5.25, 10.5, 140, 90), &denseDraw, {}, {}},
        {"dense, part repainted", 1, QRectF(10, 20, 140, 90), &denseDraw, {},
         QRegion(30, 35, 50, 30) + QRegion(90, 60, 40, 50)},
        {"small after large", 1, QRectF(30.5, 40.25, 60, 30), &sparseDraw, {}, {}},
        {"clip at whole pixels", 1, QRectF(10, 20, 140, 90), &sparseDraw,
         [](QPainter& p) { p.setClipRect(QRect(35, 40, 70, 35)); }, {}},
        {"clip between pixels", 1, QRectF(10, 20, 140, 90), &sparseDraw,
         [](QPainter& p) { p.setClipRect(QRectF(35.5, 40.3, 70, 35)); }, {}},
        {"rounded clip", 1, QRectF(10, 20, 140, 90), &sparseDraw, [&](QPainter& p) { p.setClipPath(round); }, {}},
        {"scaled", 2, QRectF(5.25, 10.5, 140, 90), &sparseDraw, {}, {}},
        {"scaled, clip at whole device pixels", 2, QRectF(5.25, 10.5, 140, 90), &sparseDraw,
         [](QPainter& p) { p.setClipRect(QRectF(20.5, 30, 40, 25.5)); }, {}},
        {"part repainted", 1, QRectF(10, 20, 140, 90), &sparseDraw, {},
         QRegion(30, 35, 50, 30) + QRegion(90, 60, 40, 50)},
        {"part repainted, clipped", 2, QRectF(5, 10, 140, 90), &sparseDraw,
         [](QPainter& p) { p.setClipRect(QRect(15, 12, 60, 40)); }, QRegion(40, 30, 100, 60) + QRegion(150, 80, 60, 60)},
    };
    for (const Ground kind : {Ground::noise, Ground::clear, Ground::clearButOne})
    for (int pass = 0; pass < 2; ++pass) // the second on pixels kept from the first
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " pass " << pass << " ground " << int(kind));
            enum class Way { fresh, pooled, atOnce };
            const auto paint = [&](Way way) {
                QImage image = ground(c.scale, kind);
                image.paintEngine()->setSystemClip(c.deviceClip);
                QPainter p(&image);
                p.translate(3, 2);
                if (c.clip)
                    c.clip(p);
                if (way == Way::pooled) {
                    PictureInPool(p, c.bounds, *c.draw).lay();
                } else if (way == Way::atOnce) {
                    paintAsOnePicture(p, c.bounds, *c.draw); // over clear pixels: painted onto them
                } else {
                    // A transparent picture of its own, laid whole through Qt.
                    const QTransform device = p.deviceTransform();
                    const QRect area = device.mapRect(c.bounds).toAlignedRect();
                    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
                    picture.fill(Qt::transparent);
                    {
                        QPainter q(&picture);
                        q.setClipRect(picture.rect());
                        q.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()));
                        (*c.draw)(q);
                    }
                    p.save();
                    p.setWorldTransform((p.worldTransform().inverted() * device).inverted());
                    p.drawImage(area.topLeft(), picture);
                    p.restore();
                }
                p.end();
                return image;
            };
            const QImage fresh = paint(Way::fresh);
            EXPECT_EQ(paint(Way::pooled), fresh);
            EXPECT_EQ(paint(Way::atOnce), fresh);
            EXPECT_NE(fresh, ground(c.scale, kind)); // something shows
        }
}

// Pictures asked for one after another, as the tiles of a desktop repaint
// in one pass: each goes to the pool's one thread, even while that thread
// is still on its way back from the last one.
TEST(KitDrawing, PicturesOneAfterAnotherAllGoToThePool)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int limit = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QImage image = canvas(120, 120);
    const QThread* self = QThread::currentThread();
    const auto round = [&] {
        int here = 0;
        for (int i = 0; i < 400; ++i) { // a few in a hundred went astray before
            QPainter p(&image);
            paintAsOnePicture(p, QRectF(0, 0, 120, 120), [&](QPainter& q) {
                if (QThread::currentThread() == self)
                    ++here;
                q.fillRect(QRectF(10, 10, 20, 20), Qt::red);
            });
        }
        pool->waitForDone();
        return here;
    };
    // Each painted here would hand its tall fills to that one thread, a
    // wake-up each. A loaded machine (the other tests) may keep the thread
    // away for a while, so the best of three rounds counts.
    int best = round();
    for (int i = 0; i < 2 && best > 12; ++i)
        best = std::min(best, round());
    pool->setMaxThreadCount(limit);
    EXPECT_LE(best, 12);
}

TEST(KitDrawing, ASoftShadowRepaintedInPartIsTheWholeOnesThereAndStaysOffThePool)
{
    // Content no key can name (a canvas), its shadow laid at a fraction of a
    // pixel and tall enough that laid down in one piece Qt would hand it to
    // its pool; the repaint covers a part of it, as a tile's new second does.
    const View body = Canvas([](QPainter& p, const QRectF& r) {
                          // Pieces short enough that each fill stays here.
                          for (int i = 0; i < 6; ++i)
                              p.fillRect(QRect(int(r.x()) + 20 + 15 * i, int(r.y()) + 10 + 40 * i, 150, 24), Qt::white);
                      })
                          .frame(220, 260)
                          .shadow(QColor(0, 0, 0, 200), 6, 0.5, 3);
    const auto paint = [&](QPainter& p) { render(p, body, QRectF(10.25, 7.5, 270, 285), Env()); };
    QImage whole = canvas(300, 300);
    {
        QPainter p(&whole);
        paint(p);
    }
    const QRegion part = QRegion(40, 30, 150, 200) + QRegion(150, 220, 120, 70);
    const QImage repainted = qv::test::paintWithoutPool(part, paint);
    ASSERT_FALSE(repainted.isNull());
    int shaded = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            if (!part.contains(QPoint(x, y))) {
                EXPECT_EQ(qAlpha(repainted.pixel(x, y)), 0);
                continue;
            }
            ASSERT_EQ(repainted.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
            shaded += qAlpha(whole.pixel(x, y)) > 0 && qAlpha(whole.pixel(x, y)) < 200;
        }
    EXPECT_GT(shaded, 500); // the part holds soft shadow, not only content
}

TEST(KitDrawing, ChangingContentOnAClearPictureIsPaintedOnceWithItsShadowBeneath)
{
    // Translucent strokes over a translucent well, as a chart tile's body: the
    // content cannot be keyed, so each paint used to paint it twice (mask, then
    // for real). One paint with the shadow laid beneath must give the same
    // picture to a few levels' rounding, and exactly the old one where it cannot.
    int painted = 0;
    const auto content = [&](QPainter& p, const QRectF& r) {
        ++painted;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(r.adjusted(4, 30, -4, -4), 6, 6);
        p.setPen(QPen(QColor(120, 200, 255, 230), 2.5));
        p.drawLine(QPointF(8, 90), QPointF(r.right() - 8, 50));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        p.setPen(QColor(240, 240, 240));
        p.drawText(QPointF(10, 20), QStringLiteral("311 B/s"));
    };
    const QColor shade(0, 0, 0, 64);
    const auto body = [&] { return Canvas(content).frame(120, 110).shadow(shade, 2, 0, 1); };
    // The old way: the content's mask blurred and laid first, the content over it.
    const auto twice = [&](QPainter& p, const QRectF& at) {
        p.translate(at.topLeft());
        const QRectF frame(0, 0, 120, 110);
        drawContentShadow(p, frame, [&](QPainter& m) { content(m, frame); }, shade, 2, QPointF(0, 1), 0);
        content(p, frame);
    };
    struct Case {
        const char* name;
        QPointF at;       // the body's place
        QColor backdrop;  // painted first under it
        bool once;        // painted once, its shadow beneath
    };
    const Case cases[] = {
        {"clear, whole pixels", QPointF(10, 12), Qt::transparent, true},
        {"clear, at a fraction of a pixel", QPointF(10.5, 12), Qt::transparent, false},
        {"over a backdrop", QPointF(10, 12), QColor(30, 40, 60, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paintOn = [&](const std::function<void(QPainter&)>& paint) {
            QImage image = canvas(150, 140);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillRect(QRect(0, 0, 150, 140), c.backdrop);
            paint(p);
            return image;
        };
        painted = 0;
        const QImage now = paintOn([&](QPainter& p) { render(p, body(), QRectF(c.at, QSizeF(120, 110)), Env()); });
        EXPECT_EQ(painted, c.once ? 1 : 2);
        const QImage old = paintOn([&](QPainter& p) { twice(p, QRectF(c.at, QSizeF(120, 110))); });
        if (!c.once) {
            EXPECT_EQ(now, old);
            continue;
        }
        EXPECT_LE(qv::test::largestDifference(now, old), 3);
        // The shadow lies beneath the well's lower edge, one pixel down, and nowhere far off.
        EXPECT_GT(qAlpha(now.pixel(70, 12 + 107)), 0);
        EXPECT_EQ(qAlpha(now.pixel(70, 12 + 123)), 0);
        EXPECT_EQ(qAlpha(now.pixel(2, 2)), 0);
    }

    // Exactly Qt's own lay beneath: the content alone, and under it with
    // DestinationOver the shadow drawContentShadow casts on a clear picture.
    // Content with clear lines between its pieces and above and below them
    // (only the lines the blur reaches from ink are blurred), each narrow
    // radius and a wide one, whole and repainted in part.
    const auto fills = [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(r.adjusted(4, 30, -4, -4), 6, 6);
        p.setBrush(QColor(120, 200, 255, 230));
        p.drawEllipse(QPointF(40, 60), 17.3, 11.6);
    };
    const auto bands = [](QPainter& p, const QRectF&) {
        p.fillRect(QRectF(6, 41, 90, 3), QColor(255, 255, 255, 90));
        p.fillRect(QRectF(30, 47, 1, 1), QColor(255, 255, 255, 255)); // one pixel, a few lines below
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 120, 40, 200));
        p.drawEllipse(QPointF(70, 96), 30.5, 6.2);
        p.fillRect(QRectF(8, 100, 20, 8), Qt::white); // solid: the blur's farthest lines still shade
    };
    const auto nothing = [](QPainter&, const QRectF&) {};
    struct Beneath {
        const char* name;
        std::function<void(QPainter&, const QRectF&)> content;
        qreal radius;
        QPointF offset;
        QRegion part; // repainted (holding the frame, for the shadow beneath); empty: all
    };
    const Beneath beneath[] = {
        {"fills", fills, 2, QPointF(0, 1), {}},
        {"bands", bands, 2, QPointF(0, 1), {}},
        {"bands, radius 4", bands, 4, QPointF(1, 2), {}},
        {"bands, radius 6", bands, 6, QPointF(0, -3), {}},
        {"bands, radius 12", bands, 12, QPointF(2, 1), {}},
        {"bands, shadow cut by the repaint", bands, 4, QPointF(0, 1), QRegion(9, 11, 123, 113)},
        {"nothing", nothing, 2, QPointF(0, 1), {}},
    };
    for (const Beneath& c : beneath)
        for (const QColor& tone : {QColor(0, 0, 0, 150), QColor(40, 90, 200, 150)}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << tone.name(QColor::HexArgb).toStdString());
            QImage once = canvas(150, 140);
            if (!c.part.isEmpty())
                once.paintEngine()->setSystemClip(c.part);
            int paints = 0;
            const auto counted = [&](QPainter& p, const QRectF& r) {
                ++paints;
                c.content(p, r);
            };
            {
                QPainter p(&once);
                p.setRenderHint(QPainter::Antialiasing);
                render(p, Canvas(counted).frame(120, 110).shadow(tone, c.radius, c.offset.x(), c.offset.y()),
                       QRectF(10, 12, 120, 110), Env());
            }
            EXPECT_EQ(paints, 1); // with its shadow beneath
            QImage qt = canvas(150, 140), cast = canvas(150, 140);
            {
                QPainter p(&cast);
                p.translate(10, 12);
                drawContentShadow(p, QRectF(0, 0, 120, 110), [&](QPainter& m) { c.content(m, QRectF(0, 0, 120, 110)); },
                                  tone, c.radius, c.offset, 0);
            }
            {
                QPainter p(&qt);
                if (!c.part.isEmpty())
                    p.setClipRegion(c.part);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(10, 12);
                c.content(p, QRectF(0, 0, 120, 110));
                p.resetTransform();
                p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
                p.drawImage(0, 0, cast);
            }
            EXPECT_EQ(once, qt);
        }

    // A repaint of a part: only that part is painted, and it is the whole picture's there
    // (to the same rounding: the part may be painted either way).
    const QRegion part(30, 60, 90, 70);
    const auto whole = [&](QPainter& p) { render(p, body(), QRectF(10, 12, 120, 110), Env()); };
    QImage full = canvas(150, 140);
    {
        QPainter p(&full);
        p.setRenderHint(QPainter::Antialiasing);
        whole(p);
    }
    QImage repainted = canvas(150, 140);
    repainted.paintEngine()->setSystemClip(part); // as a widget's repaint sets it
    {
        QPainter p(&repainted);
        p.setRenderHint(QPainter::Antialiasing);
        whole(p);
    }
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_LE(qv::test::channelDifference(repainted.pixel(x, y), part.contains(QPoint(x, y)) ? full.pixel(x, y) : 0u), 3)
                << x << "," << y;

    // A blend inside the content sees the shadow under it: painted the old way.
    painted = 0;
    draw(ZStack({Canvas(content), Color(QColor(200, 0, 0)).blendMode(Blend::PlusLighter)}).frame(80, 80).shadow(shade, 2, 0, 1),
         QSize(150, 140));
    EXPECT_EQ(painted, 2);
}

TEST(KitDrawing, AShadowLaidBeneathKeepsToThePaintersClip)
{
    // Ink up to the frame's edges (10,12 120 x 110), so that a clip through
    // the shadow's margin cuts where it is dark. Painted once, it must be
    // Qt's own: the content under the clip, and under it with DestinationOver
    // the shadow drawContentShadow casts on a clear picture, under the clip.
    const auto content = [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, 120, 110), QColor(255, 255, 255, 40));
        p.fillRect(QRectF(0, 20, 120, 12), Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 200, 255, 230));
        p.drawEllipse(QPointF(60, 80), 59.6, 29.7);
    };
    const QRectF frame(0, 0, 120, 110);
    const QColor tone(0, 0, 0, 150);
    const qreal radius = 6; // blurred 9 pixels out
    const QPointF offset(2, 3);
    QImage cast = canvas(160, 150);
    {
        QPainter p(&cast);
        p.translate(10, 12);
        drawContentShadow(p, frame, content, tone, radius, offset, 0);
    }
    struct Case {
        const char* name;
        QRectF clip;
        bool once; // must be painted once with its shadow beneath (else it may be declined)
    };
    const Case cases[] = {
        {"whole pixels round the shadow", QRectF(0, 0, 160, 150), true},
        {"whole pixels through the shadow", QRectF(8, 10, 125, 116), true},
        // Qt clips to 8..132 x 10..125, a column and a line past the
        // rectangle rounded as a rectangle (its place and size apart).
        {"fractions through the shadow", QRectF(8.3, 10.2, 124.2, 115.3), false},
        {"fractions round the shadow", QRectF(0.4, 0.3, 150.2, 140.3), false},
        {"whole pixels through the frame", QRectF(20, 10, 110, 116), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clipped = [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipRect(c.clip);
            p.translate(10, 12);
        };
        QImage once = canvas(160, 150);
        int paints = 0;
        bool laid = false;
        {
            QPainter p(&once);
            clipped(p);
            const auto counted = [&](QPainter& q) {
                ++paints;
                content(q);
            };
            laid = paintWithShadowBeneath(p, frame, counted, tone, radius, offset);
        }
        if (c.once) {
            EXPECT_TRUE(laid);
        }
        EXPECT_EQ(paints, laid ? 1 : 0);
        if (!laid) {
            EXPECT_EQ(inkPixels(once), 0); // nothing painted: the caller paints it the old way
            continue;
        }
        QImage qt = canvas(160, 150);
        {
            QPainter p(&qt);
            clipped(p);
            content(p);
            p.resetTransform();
            p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
            p.drawImage(0, 0, cast);
        }
        EXPECT_EQ(qv::test::largestDifference(once, qt), 0);
    }
    // One pixel of ink anywhere the shadow or its mask reaches (0..142 x
    // 1..135 here): declined, with nothing painted (the old way sees the
    // shadow under it). Beyond that it is painted once.
    struct Ink {
        QPoint at;
        bool once;
    };
    for (const Ink ink : {Ink{{0, 3}, false}, Ink{{8, 40}, false}, Ink{{37, 40}, false}, Ink{{53, 41}, false},
                          Ink{{141, 70}, false}, Ink{{120, 135}, false}, Ink{{60, 139}, true}, Ink{{150, 8}, true}}) {
        SCOPED_TRACE(testing::Message() << "ink at " << ink.at.x() << "," << ink.at.y());
        QImage image = canvas(160, 150);
        image.setPixel(ink.at, qRgba(0, 0, 0, 1));
        QPainter p(&image);
        p.translate(10, 12);
        EXPECT_EQ(paintWithShadowBeneath(p, frame, content, tone, radius, offset), ink.once);
    }
}

TEST(KitDrawing, AShadowRepaintedAtTheSameSizeIsTheWholeBlursEveryTime)
{
    // Painted again and again at one size, a shadow beneath is blurred anew
    // only around what changed. Each paint must still be Qt's own lay of the
    // whole cast beneath: changes at each edge of the frame, one column, a
    // run of lines cleared, changes far apart and close together, all of it,
    // nothing at all, and nothing changed; another size painted between.
    const auto content = [](int f) {
        return [f](QPainter& p, const QRectF& r) {
            if (f == 9)
                return;
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, f == 8 ? 70 : 40));
            p.drawRoundedRect(r.adjusted(4, 30, -4, -4), 6, 6);
            if (f != 5)
                p.fillRect(QRectF(6, 52, 90, 6), QColor(255, 255, 255, 90));
            p.fillRect(QRectF(8, 100, 20, 8), Qt::white);
            p.setBrush(QColor(200, 120, 40, 200));
            p.drawEllipse(QPointF(f == 10 ? 40.3 : 40, 70), 12, 9);
            if (f == 2)
                p.fillRect(QRectF(50, 0, 7, 2), Qt::white); // the top line
            if (f == 3)
                p.fillRect(QRectF(0, 34, 1.5, 40), QColor(255, 200, 0, 200)); // the left column
            if (f == 4)
                p.fillRect(QRectF(r.right() - 7, r.bottom() - 14, 7, 14), Qt::white); // the right and bottom
            if (f == 6) {
                p.fillRect(QRectF(30, 3, 10, 3), Qt::white);
                p.fillRect(QRectF(70, r.bottom() - 6, 10, 3), Qt::white);
            }
            if (f == 7) {
                p.fillRect(QRectF(30, 40, 10, 2), Qt::white);
                p.fillRect(QRectF(70, 47, 10, 2), Qt::white);
            }
        };
    };
    const int frames[] = {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 0, 3};
    struct Case {
        const char* name;
        QRectF body;
        qreal radius;
        QPointF offset;
    };
    const Case cases[] = {
        {"radius 2", QRectF(10, 12, 120, 110), 2, QPointF(0, 1)},
        {"radius 6", QRectF(10, 12, 120, 110), 6, QPointF(2, -3)},
        {"at the picture's edges, shadow past them", QRectF(0, 30, 120, 110), 4, QPointF(-3, 4)},
        {"narrower than the blur's steps", QRectF(10, 12, 24, 110), 2, QPointF(1, 1)},
        {"narrower than its lanes", QRectF(10, 12, 12, 110), 2, QPointF(1, 1)},
    };
    const QColor tone(0, 0, 0, 150);
    const auto once = [&](const QRectF& body, const std::function<void(QPainter&, const QRectF&)>& paint, qreal radius,
                          QPointF offset) {
        QImage image = canvas(150, 140);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(body.topLeft());
        const QRectF frame(QPointF(0, 0), body.size());
        EXPECT_TRUE(paintWithShadowBeneath(p, frame, [&](QPainter& q) { paint(q, frame); }, tone, radius, offset));
        return image;
    };
    const auto qt = [&](const QRectF& body, const std::function<void(QPainter&, const QRectF&)>& paint, qreal radius,
                        QPointF offset) {
        const QRectF frame(QPointF(0, 0), body.size());
        QImage cast = canvas(150, 140), image = canvas(150, 140);
        {
            QPainter p(&cast);
            p.translate(body.topLeft());
            drawContentShadow(p, frame, [&](QPainter& m) { paint(m, frame); }, tone, radius, offset, 0);
        }
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(body.topLeft());
        paint(p, frame);
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        p.drawImage(0, 0, cast);
        return image;
    };
    const auto other = [](QPainter& p, const QRectF& r) { p.fillRect(r.adjusted(2, 2, -2, -2), QColor(255, 255, 255, 120)); };
    for (const Case& c : cases)
        for (const int f : frames) {
            SCOPED_TRACE(testing::Message() << c.name << ", frame " << f);
            EXPECT_EQ(qv::test::largestDifference(once(c.body, content(f), c.radius, c.offset),
                                                  qt(c.body, content(f), c.radius, c.offset)),
                      0);
            const QRectF small(20, 20, 40, 30 + f);
            EXPECT_EQ(qv::test::largestDifference(once(small, other, c.radius, c.offset), qt(small, other, c.radius, c.offset)),
                      0);
        }
}

TEST(KitDrawing, BlurringMatchesPlainBoxesAtEveryRadius)
{
    // Three passes of a box each way, zero beyond the edges, rounded to the
    // nearest level: the reference the fast blur must match.
    const auto reference = [](QImage image, int rr) {
        const int w = image.width(), h = image.height();
        const auto box = [&](auto at, int n) {
            std::vector<int> in(static_cast<size_t>(n), 0);
            for (int i = 0; i < n; ++i)
                in[size_t(i)] = at(i);
            for (int i = 0; i < n; ++i) {
                int sum = 0;
                for (int j = i - rr; j <= i + rr; ++j)
                    sum += j >= 0 && j < n ? in[size_t(j)] : 0;
                at(i) = uchar((sum + rr) / (2 * rr + 1));
            }
        };
        for (int pass = 0; pass < 3; ++pass) {
            for (int y = 0; y < h; ++y)
                box([&](int i) -> uchar& { return image.scanLine(y)[i]; }, w);
            for (int x = 0; x < w; ++x)
                box([&](int i) -> uchar& { return image.scanLine(i)[x]; }, h);
        }
        return image;
    };
    // Narrow and wide masks (lines shorter and longer than the steps of
    // sixteen), with a solid block where a window's sum is as high as it gets.
    for (const QSize size : {QSize(5, 3), QSize(61, 47), QSize(203, 131)}) {
        QImage mask(size, QImage::Format_Alpha8);
        quint32 seed = 12345;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const bool solid = (x / 7 + y / 5) % 3 == 0 || (x > 20 && y > 20 && x < 180 && y < 120);
                mask.scanLine(y)[x] = solid ? 255 : uchar(seed >> 24);
            }
        for (const double radius : {1.0, 2.0, 4.0, 5.0, 8.0, 17.0, 60.0, 200.0, 400.0}) {
            QImage fast = mask;
            blurAlpha(fast, radius);
            const int rr = std::max(1, int(std::lround(std::min(radius, 200.0) / 2)));
            EXPECT_EQ(fast, reference(mask, rr)) << radius << " on " << size.width() << " x " << size.height();
        }
    }
}

TEST(KitDrawing, AKeptStrokeLandsOnTheLevelsOfItsFirstPaint)
{
    // A zigzag like a chart's line, on translucent ground (a chart's fill and
    // well), into a colour picture and into a shadow's alpha mask.
    // Kept strokes outlive a test: each run's line starts a hair lower, a
    // stroke of its own, so a repeated run starts as the first.
    static int runs = 0;
    QPainterPath line;
    for (int i = 0; i < 40; ++i)
        i == 0 ? line.moveTo(0, 30 + 1e-4 * ++runs) : line.lineTo(i * 5.37, 30 + 24 * std::sin(i * 1.9) * (i % 3 ? 1 : 0.3));
    QPen solid(QColor(40, 200, 120), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dashed(QColor(250, 140, 30, 220), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({4 / 1.5, 3 / 1.5});
    QPen miter(QColor(255, 255, 255), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const auto ground = [](QImage::Format format, qreal scale) {
        QImage image(260, 90, format);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QLinearGradient fade(0, 0, 0, 90 / scale);
        fade.setColorAt(0, QColor(20, 90, 230, 97));
        fade.setColorAt(1, QColor(20, 90, 230, 0));
        p.fillRect(QRectF(0, 0, 260 / scale, 90 / scale), fade);
        return image;
    };
    struct Case {
        QImage::Format format;
        qreal scale;
        QPointF at;
        const QPen* pen;
        QRectF clip; // none: unclipped
    };
    // Clips at whole device pixels, between them, and at whole pixels of a scaled device.
    const QRectF whole(30, 10, 120, 40), between(30.3, 10.5, 120, 40), wholeScaled(15.5, 5, 60, 20.5);
    const Case cases[] = {
        {QImage::Format_ARGB32_Premultiplied, 1, {3, 4}, &solid, {}},
        {QImage::Format_ARGB32_Premultiplied, 1, {3.5, 4.25}, &solid, {}},
        {QImage::Format_ARGB32_Premultiplied, 1, {1.3, 2.7}, &dashed, {}},
        {QImage::Format_ARGB32_Premultiplied, 2, {2.75, 3.1}, &solid, {}},
        {QImage::Format_ARGB32_Premultiplied, 1, {6.6, 1}, &miter, whole},
        {QImage::Format_ARGB32_Premultiplied, 1, {6.6, 1}, &miter, between},
        {QImage::Format_ARGB32_Premultiplied, 2, {3.3, 1.5}, &miter, wholeScaled},
        {QImage::Format_ARGB32_Premultiplied, 2, {2.75, 3.1}, &solid, wholeScaled},
        {QImage::Format_Alpha8, 1, {3.5, 4.25}, &solid, {}},
        {QImage::Format_Alpha8, 1, {1.3, 2.7}, &dashed, whole},
        {QImage::Format_Alpha8, 2, {0.4, 0.9}, &dashed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << " scale " << c.scale << " at " << c.at.x()
                                        << "," << c.at.y() << " width " << c.pen->widthF() << " clip " << c.clip.x() << ","
                                        << c.clip.y());
        const auto paint = [&](bool kept) {
            QImage image = ground(c.format, c.scale);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            if (!c.clip.isNull())
                p.setClipRect(c.clip);
            p.translate(c.at);
            kept ? strokeKept(p, line, *c.pen) : p.strokePath(line, *c.pen);
            return image;
        };
        const QImage inPlace = paint(false);
        const QImage first = paint(true);
        const int hits = keptStrokeHits();
        const QImage second = paint(true);
        EXPECT_EQ(keptStrokeHits(), hits + 1); // the second from the kept picture
        EXPECT_EQ(second, first);
        // A round polyline is laid by the kit's own filler, within a few
        // levels of Qt's along its edges; any other stroke by Qt itself.
        if (c.pen->capStyle() == Qt::RoundCap && c.pen->joinStyle() == Qt::RoundJoin)
            EXPECT_LE(qv::test::largestDifference(first, inPlace), 96);
        else
            EXPECT_EQ(first, inPlace);
    }
    // Another pen, path or place within a pixel strokes anew; a move by whole
    // device pixels finds the kept one.
    QImage image = ground(QImage::Format_ARGB32_Premultiplied, 1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(3.5, 4.125);
    const int before = keptStrokeHits();
    strokeKept(p, line, solid);
    p.translate(2, 1);
    strokeKept(p, line, solid);
    EXPECT_EQ(keptStrokeHits(), before + 1);
    p.translate(0.5, 0);
    strokeKept(p, line, solid);
    strokeKept(p, line, dashed);
    strokeKept(p, line.translated(1, 0), dashed);
    EXPECT_EQ(keptStrokeHits(), before + 1);
}

TEST(KitDrawing, AStrokeOnAPictureGivenUpByAnOldOneIsTheStrokeOnANewPicture)
{
    // A chart's readings move on each second: strokes and fills of the same
    // bounds follow each other until the kept list gives its old pictures
    // up to new ones. Each must lay what it lays on a thread of its own,
    // whose list starts empty, whatever the old one left there.
    const auto line = [](int second) {
        QPainterPath path(QPointF(0, 40)); // the same corners every second
        for (int j = 1; j < 30; ++j)
            path.lineTo(j * 6.1, j == 29 ? 0 : 38 - 30 * std::abs(std::sin((j + second) * 0.7)) * ((j + second) % 4 == 0));
        return path;
    };
    const QPen pen(QColor(46, 204, 113), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dashed(QColor(74, 144, 226, 230), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({4 / 1.5, 3 / 1.5});
    QLinearGradient fade(0, 0, 0, 40);
    fade.setColorAt(0, QColor(46, 204, 113, 97));
    fade.setColorAt(1, QColor(46, 204, 113, 0));
    const auto paint = [&](int second) {
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 30, 50));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(4.5, 6.25);
        QPainterPath area = line(second);
        area.lineTo(29 * 6.1, 44);
        area.lineTo(0, 44);
        area.closeSubpath();
        fillKept(p, area, fade);
        strokeKept(p, line(second), pen);
        strokeKept(p, line(second + 1), dashed);
        return image;
    };
    for (int second = 0; second < 40; ++second) {
        SCOPED_TRACE(second);
        QImage alone;
        std::thread([&] { alone = paint(second); }).join();
        ASSERT_TRUE(paint(second) == alone);
    }
}

TEST(KitDrawing, AFramesChartStrokesAreFoundKeptForTheTileAndLaidAlikeOnceLetGo)
{
    // A busy frame: three charts, each an area and a line, stroked first on
    // their shadow's mask and then on the tile. The tile finds every one kept;
    // a chart drawn again after later seconds pushed it out is laid as it was.
    const auto line = [](int chart, int second) {
        QPainterPath path(QPointF(0, 30));
        for (int j = 1; j < 24; ++j)
            path.lineTo(j * 7.3, 30 - 25 * std::abs(std::sin((j + second) * 0.6 + chart)));
        return path;
    };
    const QPen pen(QColor(74, 144, 226), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QBrush fade(QColor(74, 144, 226, 80));
    const auto frame = [&](QImage& image, int second) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int chart = 0; chart < 3; ++chart) {
            p.save();
            p.translate(3.5, 2.25 + chart * 40);
            QPainterPath area = line(chart, second);
            area.lineTo(23 * 7.3, 34);
            area.lineTo(0, 34);
            area.closeSubpath();
            fillKept(p, area, fade);
            strokeKept(p, line(chart, second), pen);
            p.restore();
        }
    };
    const auto tile = [&](int second) {
        QImage mask(180, 124, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        frame(mask, second);
        QImage image(180, 124, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 30, 50));
        const int before = keptStrokeHits();
        frame(image, second);
        EXPECT_EQ(keptStrokeHits(), before + 6) << "second " << second;
        return image;
    };
    const QImage first = tile(0);
    for (int second = 1; second < 12; ++second)
        tile(second);
    QImage alone;
    std::thread([&] { alone = tile(0); }).join();
    EXPECT_TRUE(tile(0) == first);
    EXPECT_TRUE(alone == first);
}

TEST(KitDrawing, AClearMaskTakesTheAlphaItsFillsWouldHaveBlended)
{
    // What a chart draws: a gradient area, translucent and opaque fills, a thin
    // gradient outline (stroked a segment at a time), dashed grid lines, kept
    // strokes and their copies (pictures laid one to one).
    QPainterPath line;
    for (int i = 0; i < 30; ++i)
        i == 0 ? line.moveTo(4, 40) : line.lineTo(4 + i * 6.1, 40 - 30 * std::abs(std::sin(i * 0.8)));
    const auto chart = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath face;
        face.addRoundedRect(QRectF(1, 1, 190, 58), 8, 8);
        p.fillPath(face, QColor(255, 255, 255, 9));
        QLinearGradient rim(0, 0, 0, 1);
        rim.setCoordinateMode(QGradient::ObjectBoundingMode);
        rim.setColorAt(0, QColor(255, 255, 255, 25));
        rim.setColorAt(1, QColor(255, 255, 255, 56));
        p.setPen(QPen(QBrush(rim), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 1.5, 189, 57), 8, 8);
        QPen grid(QColor(200, 200, 200, 61), 0.6, Qt::CustomDashLine, Qt::FlatCap);
        grid.setDashPattern({2 / 0.6, 3 / 0.6});
        p.setPen(grid);
        for (double y : {15.0, 30.0, 45.0})
            p.drawLine(QPointF(3, y), QPointF(188, y));
        QPainterPath area = line;
        area.lineTo(181, 58);
        area.lineTo(4, 58);
        area.closeSubpath();
        QLinearGradient fade(0, 0, 0, 58);
        fade.setColorAt(0, QColor(40, 120, 255, 97));
        fade.setColorAt(1, QColor(40, 120, 255, 0));
        p.fillPath(area, fade);
        strokeKept(p, line, QPen(QColor(90, 160, 255), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPen dashed(QColor(250, 140, 30, 220), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        dashed.setDashPattern({4 / 1.5, 3 / 1.5});
        strokeKept(p, line.translated(0, 9), dashed);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(line.currentPosition(), 2, 2);
    };
    struct Case {
        qreal scale;
        QPointF at;
        QRectF clip; // none where empty
        bool groundUnder;
        bool taken = true; // through 32-bit pixels (else in place)
    };
    const Case cases[] = {
        {1, {6, 5}, {}, false},
        {1, {6.5, 5.25}, {}, false},
        {2, {3.25, 4.5}, {}, false},
        {1, {5.3, 6.7}, QRectF(20, 8, 150, 50), false},
        {1.5, {2, 3}, QRectF(20, 8, 150, 50), false},
        {1, {6.5, 5.25}, {}, true, false},
        // Between logical points, on whole device pixels: Qt clips to device
        // pixels 41..281 x 17..97, which rounding the points would put at
        // 42..283 x 18..99.
        {2, {3, 4}, QRectF(20.5, 8.5, 120.5, 40.5), false},
        {2, {3.25, 4.5}, QRectF(20.5, 8.5, 120.5, 40.5), false},
        {2, {3, 4}, QRectF(20, 8, 120, 40), false},
        // Between device pixels Qt rounds its edges its own way (here to
        // 20..170 x 8..48, where the rounded rectangle ends a pixel short): in place.
        {1, {5, 6}, QRectF(20.2, 8.2, 150.3, 40.3), false, false},
        {1, {5.3, 6.7}, QRectF(20.2, 8.2, 150.3, 40.3), false, false},
        {2, {3, 4}, QRectF(20.25, 8.75, 120.5, 40.25), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.at.x() << "," << c.at.y() << " clip "
                                        << c.clip.x() << "," << c.clip.y() << " " << c.clip.width() << "x"
                                        << c.clip.height() << " ground under " << c.groundUnder);
        const auto mask = [&](bool throughPixels) {
            QImage image(int(210 * c.scale), int(80 * c.scale), QImage::Format_Alpha8);
            image.setDevicePixelRatio(c.scale);
            image.fill(0);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            if (c.groundUnder)
                p.fillRect(QRectF(0, 0, 40, 12), QColor(0, 0, 0, 100)); // under the chart's corner
            if (!c.clip.isEmpty())
                p.setClipRect(c.clip);
            p.translate(c.at);
            throughPixels ? drawOntoClearMask(p, QRectF(0, 0, 192, 60), chart) : chart(p);
            return image;
        };
        const QImage inPlace = mask(false);
        for (int paint = 0; paint < 3; ++paint) { // the strokes made, then copied
            const int taken = clearMaskDrawings();
            EXPECT_EQ(mask(true), inPlace) << "paint " << paint;
            EXPECT_EQ(clearMaskDrawings(), taken + (c.taken ? 1 : 0)) << "paint " << paint;
        }
    }
    // Onto colour pixels it is the drawing in place.
    QImage colour(200, 70, QImage::Format_ARGB32_Premultiplied), inPlace(colour.size(), colour.format());
    colour.fill(QColor(30, 60, 90, 200));
    inPlace.fill(QColor(30, 60, 90, 200));
    const int taken = clearMaskDrawings();
    {
        QPainter p(&colour), q(&inPlace);
        drawOntoClearMask(p, QRectF(0, 0, 192, 60), chart);
        chart(q);
    }
    EXPECT_EQ(colour, inPlace);
    EXPECT_EQ(clearMaskDrawings(), taken);
}

// Painted through a header over its pixels, a picture gets what a painter on
// it paints: at its pixel ratio and resolution (text is sized by them), and
// only its own pixels where another image shared them.
TEST(KitOncePainter, PaintsWhatAPainterOnThePicturePaints)
{
    struct Case {
        const char* name;
        QImage::Format format;
        qreal ratio;
        int dotsPerMeter;
    };
    const Case cases[] = {
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, 1, 3780},
        {"opaque at 2x", QImage::Format_RGB32, 2, 3780},
        {"high resolution", QImage::Format_ARGB32_Premultiplied, 1.5, 7000},
        {"alpha only", QImage::Format_Alpha8, 2, 5000},
    };
    const auto drawing = [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(200, 40, 90, 180));
        p.drawEllipse(QRectF(4, 5, 40, 30));
        QFont font;
        font.setPointSizeF(11);
        p.setFont(font);
        p.drawText(QPointF(3, 50), QStringLiteral("Quorvane 12:34"));
    };
    for (const Case& c : cases) {
        const auto blank = [&] {
            QImage image(QSize(90, 70) * c.ratio, c.format);
            image.setDevicePixelRatio(c.ratio);
            image.setDotsPerMeterX(c.dotsPerMeter);
            image.setDotsPerMeterY(c.dotsPerMeter);
            image.fill(0);
            return image;
        };
        QImage direct = blank();
        {
            QPainter p(&direct);
            drawing(p);
        }
        const QImage before = blank();
        QImage picture = before; // sharing its pixels with `before`
        {
            OncePainter painting(picture);
            drawing(*painting);
        }
        EXPECT_EQ(picture, direct) << c.name;
        EXPECT_NE(picture, before) << c.name;
        EXPECT_EQ(picture.devicePixelRatio(), c.ratio) << c.name;
        EXPECT_EQ(before, blank()) << c.name << ": the image it shared pixels with is left as it was";
    }
}
