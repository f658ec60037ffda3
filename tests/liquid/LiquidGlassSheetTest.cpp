#include "LiquidGlassSheet.h"

#include "support/TestEnv.h"
#include "tools/PictureWriter.h"

#include <gtest/gtest.h>

using namespace qv;

// Writes the review picture (QVX_TEST_PICTURES keeps it; the 2x sheet only then).
TEST(LiquidGlassSheet, LabelledSlabsOverThePreviewWallpaper)
{
    const test::ReviewPictureDir dir("QVX_TEST_PICTURES");
    const QImage sheet = test::LiquidGlassSheet::render(1);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(PictureWriter::writeImage(sheet, dir.filePath(QStringLiteral("liquid-sheet@1x.png")), true));
    if (qEnvironmentVariableIsSet("QVX_TEST_PICTURES")) {
        EXPECT_TRUE(PictureWriter::writeImage(test::LiquidGlassSheet::render(2),
                                              dir.filePath(QStringLiteral("liquid-sheet@2x.png")), true));
    }

    // The first bare light slab's middle is lighter than the wallpaper beside it.
    const QPoint slab = (test::LiquidGlassSheet::cellOrigin(0, 0) + QPointF(48, 48)).toPoint();
    EXPECT_GT(qGray(sheet.pixel(slab)), qGray(sheet.pixel(slab.x() - 60, slab.y())));
    // The column labels: white text above the first row, where the wallpaper
    // itself has no white.
    int white = 0;
    const int top = int(test::LiquidGlassSheet::cellOrigin(0, 0).y());
    for (int y = 0; y < top; ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            white += qGray(sheet.pixel(x, y)) > 230;
        }
    }
    EXPECT_GT(white, 6 * 50);
    EXPECT_TRUE(test::LiquidGlassSheet::render(qQNaN()).isNull());
}
