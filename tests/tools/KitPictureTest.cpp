/*
 * Draws the kit page once light and once dark into a temporary folder and reads each file back,
 * then asks for two targets that can't be written, which must come back as failures.
 */
#include "tools/KitPicture.h"

#include "look/Theme.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(KitPicture, The460PointPageAtScale2InTheChosenChrome)
{
    QTemporaryDir dir;
    for (bool dark : {false, true}) {
        const QString path = dir.filePath(dark ? "dark.png" : "light.png");
        const CaptureResult result = KitPicture::render(path, dark);
        ASSERT_TRUE(result.ok) << result.reason.toStdString();
        const QImage picture(path);
        // 460 points at 2 pixels each give 920; the height is only bounded from below.
        EXPECT_EQ(picture.width(), 920);
        EXPECT_GT(picture.height(), 1000);
        EXPECT_EQ(picture.pixelColor(4, 4).rgb(), Theme::windowChrome(dark, false).surface.toQColor().rgb()) << dark;
    }
    const CaptureResult missing = KitPicture::render(dir.filePath("missing/kit.png"), false);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.reason.isEmpty());
    // A folder can't be overwritten by a picture.
    const CaptureResult folder = KitPicture::render(dir.path(), false);
    EXPECT_FALSE(folder.ok);
}
