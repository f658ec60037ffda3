#include "platform/ScreenProvider.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ScreenProvider, QtRectanglesBecomeYUpGlobalPoints)
{
    struct Case {
        QRectF qt;
        QRectF global;
    };
    // Primary display 1080 points high; a panel of 30 at its top; a display above it; one to its right, lower.
    for (const Case& c : {Case{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)},
                          Case{QRectF(0, 30, 1920, 1050), QRectF(0, 0, 1920, 1050)},
                          Case{QRectF(0, -1200, 1920, 1200), QRectF(0, 1080, 1920, 1200)},
                          Case{QRectF(1920, 200, 1280, 1024), QRectF(1920, -144, 1280, 1024)}})
        EXPECT_EQ(QtScreenProvider::toGlobalPoints(c.qt, 1080), c.global) << c.qt.y();
}

TEST(ScreenProvider, QtProviderListsThePrimaryFirstAndFakesReplaceIt)
{
    QtScreenProvider qt;
    const auto screens = qt.screens();
    ASSERT_FALSE(screens.isEmpty()); // the offscreen platform has one display
    EXPECT_EQ(screens.first().frame.topLeft(), QPointF(0, 0));
    EXPECT_TRUE(screens.first().frame.contains(screens.first().visibleFrame));
    EXPECT_TRUE(qt.mainScreen().has_value());

    FakeScreenProvider fake;
    fake.mainIndex = -1;
    ScreenProvider::setCurrent(&fake);
    EXPECT_TRUE(ScreenProvider::current().screens().isEmpty());
    EXPECT_FALSE(ScreenProvider::current().mainScreen());
    ScreenProvider::setCurrent(nullptr);
    EXPECT_FALSE(ScreenProvider::current().screens().isEmpty());
}
