/*
 * Checks the sprite compositor against QPainter and against results worked out by hand. The
 * comparison tests draw the same content both ways and allow small rounding differences in the
 * mean and in the worst byte, then make sure that something was drawn at all. The others pin down
 * exact rules: clipping, edge coverage, snapping of unscaled sprites, and rectangles that must
 * draw nothing. The pictures made here are premultiplied 32-bit images, which the byte comparison
 * relies on.
 */
#include "SceneFixtures.h"

#include "scene/SpriteBlend.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

using namespace qv;

namespace {

QImage picture(int w, int h, QColor fill = Qt::transparent)
{
    // A new QImage holds uninitialised pixels, so even a transparent picture needs the fill.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// A sprite whose every pixel differs, with partly transparent ones.
QImage patterned(int w, int h)
{
    QImage image = picture(w, h);
    // Alpha is 40 + ((x + y) * 9) % 216 and so stays within 40 to 255: it is 247 where x + y is 23
    // and falls back to 40 at 24.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256, 40 + (x + y) * 9 % 216));
    return image;
}

// The largest difference in a single byte, which shows one wrong channel that a mean would hide.
// It walks the size of a at four bytes a pixel, so b must be 32-bit too and no smaller.
int worstDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            worst = std::max(worst, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
    return worst;
}

} // namespace

TEST(SpriteBlend, ScenesLookAsThePainterDrawsThem)
{
    // The same busy frame with sprites blended by the compositor and drawn by QPainter.
    const SceneModel model = test::busyScene(QSizeF(420, 312), 200);
    for (const double t : { 3.0, 11.5 }) {
        const QImage direct = test::renderLayerPath(model, t, 2.75);
        const QImage painted = test::renderLayerPath(model, t, 2.75, true);
        const auto difference = test::compareImages(direct, painted);
        EXPECT_LT(difference.mean, 0.3) << t;
        EXPECT_LE(worstDifference(direct, painted), 6) << t;
        // Two blank frames would agree perfectly, so the frame must also differ from a transparent
        // one.
        EXPECT_GT(test::compareImages(direct, picture(direct.width(), direct.height())).mean, 1) << "empty frame";
        if (t == 3) {
            test::saveForReview(direct, QStringLiteral("busy-sprites-blended.png"));
            test::saveForReview(painted, QStringLiteral("busy-sprites-painted.png"));
        }
    }
}

TEST(SpriteBlend, TurnedSpritesLookAsThePainterDrawsThem)
{
    // A soft flake (its edge pixels faint, as the scenes' sprites are) and a
    // patterned one, turned, scaled and mirrored at fractional places.
    QImage flake = picture(14, 14);
    {
        // The inner block ends the painter before the flake is copied into the cases.
        QPainter p(&flake);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 240, 255, 200));
        p.drawEllipse(QRectF(2, 2, 10, 10));
    }
    struct Case {
        const char* name;
        QImage sprite;
        double angle, sx, sy, x, y, opacity;
    };
    const QImage pattern = patterned(9, 7);
    for (const Case& c : { Case { "flake 30", flake, 30, 1, 1, 10.3, 8.6, 1 },
                           Case { "flake 200 small", flake, 200, 0.7, 0.7, 20.5, 17.25, 0.6 },
                           Case { "flake sheared", flake, 75, 1.6, 0.9, 15.1, 14.9, 1 },
                           Case { "pattern 45", pattern, 45, 1, 1, 12.4, 11.7, 1 },
                           Case { "pattern mirrored", pattern, 10, -1.3, 1.2, 18.2, 9.4, 0.8 } }) {
        // The call made last acts first on a sprite point: shift by half the size, scale, turn,
        // then move. The middle of the 9 by 7 pattern, (4.5, 3.5), thus goes to the origin and
        // ends at (x, y) whatever the angle or mirroring.
        QTransform toTarget;
        toTarget.translate(c.x, c.y);
        toTarget.rotate(c.angle);
        toTarget.scale(c.sx, c.sy);
        toTarget.translate(-c.sprite.width() / 2.0, -c.sprite.height() / 2.0);
        QImage blended = picture(32, 28, QColor(20, 30, 60));
        // The copy shares its pixels only until one image is written to, so both start from the
        // same background.
        QImage painted = blended;
        SpriteBlend::drawTransformed(blended, blended.rect(), c.sprite, toTarget, c.opacity);
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setOpacity(c.opacity);
            p.setTransform(toTarget);
            p.drawImage(0, 0, c.sprite);
        }
        EXPECT_LT(test::compareImages(blended, painted).mean, 0.3) << c.name;
        EXPECT_LE(worstDifference(blended, painted), 6) << c.name;
        EXPECT_GT(test::compareImages(blended, picture(32, 28, QColor(20, 30, 60))).mean, 1) << c.name;
    }
}

TEST(SpriteBlend, WideRowsBlendAsNarrowOnes)
{
    // Four columns at a time lay what one or two at a time lay: the same
    // sprite drawn whole and through clips two columns wide, at sizes near
    // its own and far from it, over a background that shows through.
    const QImage sprite = patterned(23, 11);
    for (const QRectF to : { QRectF(1.3, 2.6, 22.7, 10.6), QRectF(0.5, 1.2, 30.4, 14.1), QRectF(3.7, 0.4, 11.2, 8.8) }) {
        QImage whole = picture(36, 18, QColor(20, 30, 60, 200));
        QImage strips = whole;
        SpriteBlend::draw(whole, whole.rect(), sprite, to, 0.8);
        // The strips must not overlap, since a partly transparent sprite laid twice on a column
        // would come out denser. Steps of 2 over a width of 36 cover each column once.
        for (int x = 0; x < strips.width(); x += 2)
            SpriteBlend::draw(strips, QRect(x, 0, 2, strips.height()), sprite, to, 0.8);
        // No tolerance here: the clip may not change a single pixel.
        EXPECT_EQ(whole, strips) << to.width();
    }
}

TEST(SpriteBlend, UnscaledSpritesLandOnWholePixels)
{
    const QImage sprite = patterned(6, 5);
    QImage target = picture(16, 16);
    // The size equals the sprite's, so the place is rounded instead of the sprite being resampled:
    // 3.4 goes to 3 and 5.6 to 6. On a transparent target the sprite's pixels then arrive
    // unchanged.
    SpriteBlend::draw(target, target.rect(), sprite, QRectF(3.4, 5.6, 6, 5), 1);
    EXPECT_EQ(target.copy(3, 6, 6, 5), sprite);
    EXPECT_EQ(target.pixel(2, 6), 0u);
    EXPECT_EQ(target.pixel(9, 6), 0u);
    EXPECT_EQ(target.pixel(3, 5), 0u);
}

TEST(SpriteBlend, OpacityCoverageAndClip)
{
    // White over black: half opacity gives mid grey; a rectangle edge halfway
    // through a pixel covers half of it; nothing lands outside the clip.
    const QImage white = picture(2, 2, Qt::white);
    QImage target = picture(8, 4, Qt::black);
    SpriteBlend::draw(target, target.rect(), white, QRectF(0, 0, 2, 2), 0.5);
    EXPECT_NEAR(qRed(target.pixel(1, 1)), 128, 1);
    EXPECT_EQ(qAlpha(target.pixel(1, 1)), 255);

    target = picture(8, 4, Qt::black);
    // The rectangle spans 2.5 to 5.5: half of column 2, all of columns 3 and 4, and half of column
    // 5.
    SpriteBlend::draw(target, target.rect(), white, QRectF(2.5, 0, 3, 2), 1);
    EXPECT_NEAR(qRed(target.pixel(2, 0)), 128, 1);
    EXPECT_EQ(qRed(target.pixel(3, 0)), 255);
    EXPECT_NEAR(qRed(target.pixel(5, 0)), 128, 1);
    EXPECT_EQ(qRed(target.pixel(6, 0)), 0);
    EXPECT_EQ(qRed(target.pixel(3, 2)), 0);

    target = picture(8, 4, Qt::black);
    // The rectangle fills the whole target, so the clip alone decides what turns white: columns 2
    // and 3 of rows 1 and 2.
    SpriteBlend::draw(target, QRect(2, 1, 2, 2), white, QRectF(0, 0, 8, 4), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(qRed(target.pixel(x, y)), QRect(2, 1, 2, 2).contains(x, y) ? 255 : 0) << x << "," << y;
}

TEST(SpriteBlend, RectanglesWithoutAreaOrFarOffDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const QImage sprite = patterned(4, 4);
    const QImage blank = picture(8, 8, Qt::black);
    // NaN, infinity and 1e12 do not fit an int, and converting them to one is undefined in C++.
    // The last rectangle is enormous but its right edge is at -1e6, still left of the target.
    for (const QRectF to : { QRectF(nan, 0, 4, 4), QRectF(0, 0, inf, 4), QRectF(0, 0, 0, 4), QRectF(0, 0, 4, -1),
                             QRectF(1e12, 1e12, 4, 4), QRectF(-1e12, 0, 1e12 - 1e6, 4) }) {
        QImage target = blank;
        SpriteBlend::draw(target, target.rect(), sprite, to, 1);
        EXPECT_EQ(target, blank) << to.x() << " " << to.y() << " " << to.width() << " " << to.height();
    }
    // A picture of another format is left to the painter.
    EXPECT_FALSE(SpriteBlend::takes(blank, sprite.convertToFormat(QImage::Format_ARGB32)));
}
