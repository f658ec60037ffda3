#include "kit/TurnedPicture.h"

#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include "support/PixelDifference.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qv;

namespace {

// A hand of one colour: a soft glow at half strength and its core, with a
// clear pixel around the ink.
QImage oneColouredHand(const QColor& colour)
{
    QImage picture(22, 90, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor glow = colour;
    glow.setAlphaF(0.5);
    p.setBrush(glow);
    p.drawRoundedRect(QRectF(3.5, 3.5, 15, 83), 7, 7);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(9.3, 8.2, 3.4, 73.1), 1.7, 1.7);
    return picture;
}

} // namespace

TEST(TurnedPicture, APictureOfOneColourTurnsAsQPainterTurnsIt)
{
    // Over clear and over opaque pixels, whole and cut by the picture's edge:
    // turned through its coverage it stays within QPainter's own smooth turn.
    struct Case {
        double turn;
        QPointF at;
        double scale;
        QColor colour;
    };
    const Case cases[] = {
        {2.5, {30.25, 10.5}, 1, QColor(230, 60, 40)},
        {23.5, {50, 12}, 1, QColor(0, 0, 0, 140)},
        {131, {70, 80}, 1, QColor(40, 200, 90)},
        {250, {8, 20}, 1, QColor(230, 60, 40)}, // reaches past the left edge
        {61, {60, -30}, 2, QColor(250, 250, 250)}, // past the top, magnified
    };
    for (const Case& c : cases)
        for (const QColor under : {QColor(Qt::transparent), QColor(30, 60, 200)}) {
            const QImage picture = oneColouredHand(c.colour);
            const kit::OneColourPicture one = kit::oneColour(picture);
            ASSERT_FALSE(one.isNull()) << c.turn;
            QTransform to;
            to.translate(c.at.x(), c.at.y());
            to.rotate(c.turn);
            to.scale(c.scale, c.scale);
            QImage base(120, 100, QImage::Format_ARGB32_Premultiplied);
            base.fill(under);
            QImage byQt = base, fourChannels = base, coverage = base;
            {
                QPainter p(&byQt);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.setTransform(to);
                p.drawImage(QPointF(), picture);
            }
            kit::layTurned(fourChannels, picture, to);
            kit::layTurned(coverage, one, to);
            EXPECT_NE(coverage, base) << c.turn;
            EXPECT_LE(test::largestDifference(coverage, byQt), 8) << c.turn << " over " << under.name().toStdString();
            // One colour at a coverage is what its four channels give, within rounding.
            EXPECT_LE(test::largestDifference(coverage, fourChannels), 3) << c.turn;
        }
}

TEST(TurnedPicture, OnlyAPictureOfOneColourIsKeptAsItsCoverage)
{
    QImage two = oneColouredHand(QColor(230, 60, 40));
    {
        QPainter p(&two);
        p.fillRect(QRect(10, 40, 2, 10), QColor(20, 20, 240));
    }
    QImage clear(10, 10, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(kit::oneColour(two).isNull());
    EXPECT_TRUE(kit::oneColour(clear).isNull());
    EXPECT_TRUE(kit::oneColour(QImage()).isNull());
    const kit::OneColourPicture one = kit::oneColour(oneColouredHand(QColor(230, 60, 40)));
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.colourAt[255], qRgb(230, 60, 40));
    EXPECT_EQ(one.colourAt[0], 0u);
}

TEST(TurnedPicture, EightPixelsAtATimeLayTheSameBytesAsFour)
{
    // Turns across the whole circle, magnified and not, cut by the edges and
    // by a region, over clear, opaque and mottled pixels; a picture as wide
    // as its lines (its last samples end the picture's bytes). Eight at a
    // time read the kept corners, or the coverage where a picture has none
    // (or none of its coverage as it now is). Without AVX2 all are four at a time.
    QImage mottled(120, 100, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mottled.height(); ++y)
        for (int x = 0; x < mottled.width(); ++x) {
            const int a = (x * 37 + y * 11) % 256;
            mottled.setPixel(x, y, qPremultiply(qRgba((x * 7) % 256, (y * 13) % 256, (x * y) % 256, a)));
        }
    QImage clear = mottled, opaque = mottled;
    clear.fill(Qt::transparent);
    opaque.fill(QColor(30, 60, 200));
    QImage wide = oneColouredHand(QColor(230, 60, 40)).copy(0, 0, 24, 90);
    ASSERT_EQ(wide.bytesPerLine(), 24 * 4);
    const kit::OneColourPicture pictures[] = {kit::oneColour(oneColouredHand(QColor(0, 0, 0, 140))),
                                              kit::oneColour(wide)};
    ASSERT_EQ(pictures[1].coverage.bytesPerLine(), pictures[1].coverage.width());
    const QRegion cut = QRegion(10, 5, 60, 40) + QRegion(33, 52, 71, 9) + QRegion(0, 70, 120, 4);
    for (const auto& one : pictures) {
        ASSERT_FALSE(one.isNull());
        ASSERT_TRUE(one.hasCorners());
        kit::OneColourPicture bare = one, stale = one;
        bare.corners = QImage();
        stale.coverage.fill(0); // cleared after its corners were made
        ASSERT_FALSE(bare.hasCorners());
        ASSERT_FALSE(stale.hasCorners());
        for (double turn = 0; turn < 360; turn += 17.3)
            for (const double scale : {1.0, 2.0})
                for (const QImage& base : {clear, opaque, mottled}) {
                    QTransform to;
                    to.translate(60 + std::fmod(turn, 7) - 3.7, 50 - std::fmod(turn, 5) + 0.3);
                    to.rotate(turn);
                    to.scale(scale, scale);
                    to.translate(-11, scale == 2 ? -10 : -45);
                    for (const bool cutByRegion : {false, true}) {
                        QImage eight = base, four = base;
                        const QRegion within = cutByRegion ? cut : QRegion(base.rect());
                        QImage fromCoverage = base, fromStale = base;
                        kit::allowEightLaneTurn(true);
                        kit::layTurned(eight, one, to, within);
                        kit::layTurned(fromCoverage, bare, to, within);
                        kit::layTurned(fromStale, stale, to, within);
                        kit::allowEightLaneTurn(false);
                        kit::layTurned(four, one, to, within);
                        kit::allowEightLaneTurn(true);
                        EXPECT_NE(four, base) << turn;
                        EXPECT_EQ(eight, four) << turn << " at " << scale << (cutByRegion ? " cut" : "");
                        EXPECT_EQ(fromCoverage, four) << turn << " at " << scale << (cutByRegion ? " cut" : "");
                        EXPECT_EQ(fromStale, base) << turn << " at " << scale << (cutByRegion ? " cut" : "");
                    }
                }
    }
}

TEST(TurnedPicture, EightPixelsAtATimeFindTheSameSpansAsFour)
{
    // The eight-lane turn finds each row's span on its own (rounding in one
    // instruction): the same spans to the pixel, and the same first sample,
    // as the four-lane one. Quarter turns (a row runs along one axis of the
    // picture) and whole-pixel offsets put a span's ends on whole numbers;
    // a hair off them a row's bounds lie far out, past any rounding; the
    // others at fine steps round the circle, shrunk, magnified, cut.
    if (!kit::allowEightLaneTurn(true))
        GTEST_SKIP() << "no eight-lane turn on this processor";
    QImage mottled(130, 110, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mottled.height(); ++y)
        for (int x = 0; x < mottled.width(); ++x)
            mottled.setPixel(x, y, qPremultiply(qRgba((x * 7) % 256, (y * 13) % 256, (x * y) % 256, (x * 37 + y * 11) % 256)));
    const kit::OneColourPicture one = kit::oneColour(oneColouredHand(QColor(230, 60, 40)));
    ASSERT_TRUE(one.hasCorners());
    const QRegion cut = QRegion(10, 5, 60, 40) + QRegion(33, 52, 71, 9) + QRegion(0, 70, 130, 4);
    std::vector<double> turns = {0, 90, 180, 270, 45, -30, 60, 1e-9, -0.001, 0.02, 89.999, 90.001, 179.98, 180.003,
                                 269.9999, 270.01, 359.999};
    for (double turn = 0.35; turn < 360; turn += 2.9)
        turns.push_back(turn);
    const QPointF offsets[] = {{65, 55}, {64.5, 54.25}, {61.37, 57.81}};
    for (const double turn : turns)
        for (const double scale : {1.0, 0.6, 1.5, 3.0})
            for (const QPointF& at : offsets)
                for (const bool cutByRegion : {false, true}) {
                    QTransform to;
                    to.translate(at.x(), at.y());
                    to.rotate(turn);
                    to.scale(scale, scale);
                    to.translate(-11, -45);
                    const QRegion within = cutByRegion ? cut : QRegion(mottled.rect());
                    QImage eight = mottled, four = mottled;
                    kit::layTurned(eight, one, to, within);
                    kit::allowEightLaneTurn(false);
                    kit::layTurned(four, one, to, within);
                    kit::allowEightLaneTurn(true);
                    ASSERT_NE(four, mottled) << turn;
                    EXPECT_EQ(eight, four) << turn << " at " << scale << " from " << at.x() << ", " << at.y()
                                           << (cutByRegion ? " cut" : "");
                }
}

TEST(TurnedPicture, TheInkedRectHoldsEveryPixelThatIsNotClearWithAClearOneAround)
{
    // Single inked pixels on both sides of the eight-pixel steps the scan takes
    // over clear pixels, from either end of a line, and pictures too narrow for one.
    struct Case {
        int width, height;
        std::vector<QPoint> inked;
        QRect expected;
    };
    const Case cases[] = {
        {40, 6, {}, QRect()},
        {40, 6, {{0, 0}}, QRect(0, 0, 2, 2)},
        {40, 6, {{39, 5}}, QRect(38, 4, 2, 2)},
        {40, 6, {{7, 2}}, QRect(6, 1, 3, 3)},
        {40, 6, {{8, 2}}, QRect(7, 1, 3, 3)},
        {40, 6, {{31, 3}, {32, 1}}, QRect(30, 0, 4, 5)},
        {40, 6, {{8, 2}, {16, 4}}, QRect(7, 1, 11, 5)},
        {41, 3, {{33, 1}}, QRect(32, 0, 3, 3)},
        {5, 4, {{4, 3}}, QRect(3, 2, 2, 2)},
        {9, 4, {{1, 1}, {8, 2}}, QRect(0, 0, 9, 4)},
    };
    for (const Case& c : cases) {
        QImage picture(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        for (const QPoint& at : c.inked)
            picture.setPixel(at, qRgba(0, 0, 1, 1));
        EXPECT_EQ(kit::inkedRect(picture), c.expected) << c.width << " wide, first ink at " << (c.inked.empty() ? QPoint() : c.inked[0]).x();
    }
}
