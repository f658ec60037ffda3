/*
 * Checks the change from Qt's screen rectangles, where y grows downwards, to points measured
 * upwards from the primary display's lower left corner. The conversion is first tested as a plain
 * function, then through the provider on the displays Qt reports. A last test starts itself again
 * in a child process to get a layout with two displays.
 */
#include "platform/ScreenProvider.h"
#include "support/PeerProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(ScreenProvider, QtRectanglesBecomeYUpPointsFromThePrimaryDisplay)
{
    struct Case {
        QRectF qt;
        QRectF primary;
        QRectF global;
    };
    const QRectF atOrigin(0, 0, 1920, 1080);
    // The X11 layout: a 1280×1024 display at the root's origin, the primary to its right.
    const QRectF toTheRight(1280, 0, 1920, 1080);
    // The new x is the rectangle's x less the primary's; the new y is the primary's bottom edge
    // less the rectangle's. In the fourth case that is 1080 - (200 + 1024) = -144, and in the last
    // x is 0 - 1280 and y is 1080 - 1024 = 56.
    for (const Case& c : {Case{QRectF(0, 0, 1920, 1080), atOrigin, QRectF(0, 0, 1920, 1080)},
                          Case{QRectF(0, 30, 1920, 1050), atOrigin, QRectF(0, 0, 1920, 1050)},
                          Case{QRectF(0, -1200, 1920, 1200), atOrigin, QRectF(0, 1080, 1920, 1200)},
                          Case{QRectF(1920, 200, 1280, 1024), atOrigin, QRectF(1920, -144, 1280, 1024)},
                          Case{toTheRight, toTheRight, QRectF(0, 0, 1920, 1080)},
                          Case{QRectF(1280, 30, 1920, 1050), toTheRight, QRectF(0, 0, 1920, 1050)},
                          Case{QRectF(0, 0, 1280, 1024), toTheRight, QRectF(-1280, 56, 1280, 1024)}})
        EXPECT_EQ(QtScreenProvider::toGlobalPoints(c.qt, c.primary), c.global) << c.qt.x() << "," << c.qt.y();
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
    // The fake was handed over by address and lives on this stack, so it has to be taken out
    // before the test returns.
    ScreenProvider::setCurrent(nullptr);
    EXPECT_FALSE(ScreenProvider::current().screens().isEmpty());
}

// Runs again in a child process whose offscreen platform has two displays: the
// primary at a negative x and lower, another to its right at the origin. (Qt's
// offscreen platform makes the display whose name sorts first the primary.)
TEST(ScreenProvider, TwoDisplaysWithThePrimaryAwayFromTheOrigin)
{
    // The variable marks the child's run. Without this branch the child would start a child of its
    // own, and so on.
    if (qEnvironmentVariableIsSet("QV_SCREEN_LAYOUT_CHILD")) {
        QtScreenProvider qt;
        const auto screens = qt.screens();
        ASSERT_EQ(screens.size(), 2);
        EXPECT_EQ(screens[0].name, QStringLiteral("DP-1"));
        EXPECT_EQ(screens[0].frame, QRectF(0, 0, 1920, 1080));
        EXPECT_EQ(screens[1].name, QStringLiteral("HDMI-1"));
        // From the file written below: the primary's bottom is 100 + 1080 = 1180, so y is 1180 -
        // 1024 = 156, and x is 0 + 1920.
        EXPECT_EQ(screens[1].frame, QRectF(1920, 156, 1280, 1024));
        ASSERT_TRUE(qt.mainScreen());
        EXPECT_EQ(qt.mainScreen()->frame, QRectF(0, 0, 1920, 1080));
        return;
    }
    // Removes its folder when it goes out of scope, so it must outlive the child that reads the
    // layout.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [
        {"name": "DP-1", "x": -1920, "y": 100, "width": 1920, "height": 1080},
        {"name": "HDMI-1", "x": 0, "y": 0, "width": 1280, "height": 1024}]})");
    // Closing flushes the text, which the child needs in full at its start.
    file.close();

    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QV_SCREEN_LAYOUT_CHILD"), QStringLiteral("1"));
    // This has to match the suite and test name above; rename them together.
    const test::ChildRun run =
        test::runTestInChild(QStringLiteral("ScreenProvider.TwoDisplaysWithThePrimaryAwayFromTheOrigin"), env);
    EXPECT_TRUE(run.passed()) << run.output.constData();
}
