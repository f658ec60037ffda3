/*
 * Paints the preview wallpaper into an image and samples single pixels, with a few steps of
 * tolerance for the gradient.
 */
#include "look/PreviewWallpaper.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(PreviewWallpaper, PaintsTheNightGradientAndNothingForAnEmptyFrame)
{
    const QImage image = test::paintInto(QSize(640, 400), PreviewWallpaper::paint);
    const QColor top = image.pixelColor(2, 2);
    EXPECT_NEAR(top.red(), 18, 3);
    EXPECT_NEAR(top.green(), 23, 3);
    EXPECT_NEAR(top.blue(), 61, 4);
    // Waves reach past the right edge: the bottom-right corner is wave colour, opaque.
    EXPECT_EQ(image.pixelColor(639, 399).alpha(), 255);
    EXPECT_GT(image.pixelColor(639, 399).blue(), 200);

    // The lambda ignores the image's size and passes a zero width; the pixel stays fully
    // transparent, so nothing was painted.
    const QImage empty = test::paintInto(QSize(10, 10), [](QPainter& p, QSizeF) { PreviewWallpaper::paint(p, QSizeF(0, 10)); });
    EXPECT_EQ(empty.pixel(5, 5), 0u);
}
