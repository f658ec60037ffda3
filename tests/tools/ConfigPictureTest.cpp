#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "tools/ConfigPicture.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

// A picture is as wide and as high as asked, also below the window's least
// size (800 × 500): it shows the part of the window that fits.
TEST(ConfigPicture, ThePictureHasTheSizeAsked)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QTemporaryDir dir;
    const struct {
        double width, height;
        QSize pixels;
    } cases[] = {{1, 820, {2, 1640}}, {300, 200, {600, 400}}, {1000, 600, {2000, 1200}}};
    for (const auto& c : cases) {
        ConfigPictureRequest request;
        request.path = dir.filePath(QStringLiteral("about.png"));
        request.section = QStringLiteral("about");
        request.width = c.width;
        request.height = c.height;
        ASSERT_TRUE(Snapshot::renderConfig(request).ok);
        EXPECT_EQ(QImage(request.path).size(), c.pixels) << c.width;
    }
}
