#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "tools/ConfigPicture.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

// A picture is as wide and as high as asked, raised to the window's least
// size (800 × 500): the whole window, never a cut-off part of it.
TEST(ConfigPicture, ThePictureHasTheSizeAsked)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QTemporaryDir dir;
    const struct {
        double width, height;
        QSize pixels;
    } cases[] = {{1, 820, {1600, 1640}}, {300, 200, {1600, 1000}}, {1000, 600, {2000, 1200}}};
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
