/*
 * Checks the list of current displays against real Qt screens instead of a fake provider. One test
 * needs a prepared X server and is skipped without it; the other starts itself again in a child
 * process on Qt's offscreen platform. Both expect the primary first, y counted upwards from its
 * bottom edge, and a topology signature that does not depend on the order of the list.
 */
#include "support/PeerProcess.h"
#include "support/QtPrinters.h"

#include "layouts/DisplayDiagnostics.h"
#include "layouts/LayoutProfileResolver.h"
#include "model/GridLayout.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace qv;

// Run by live-displays.sh against an X server with two RandR monitors
// (QV_LIVE_DISPLAYS=2), then again after one is removed (=1).
TEST(LiveDisplays, MonitorsOfTheXServer)
{
    // The variable also selects the expectations: "1" means one monitor is left, and any other
    // non-empty value is held to the two-monitor layout.
    const QByteArray expected = qgetenv("QV_LIVE_DISPLAYS");
    if (expected.isEmpty())
        GTEST_SKIP() << "needs the X server of live-displays.sh";
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays();
    std::cout << DisplayDiagnostics::report(displays, {}, 0, "test", "X", false).toStdString() << std::endl;
    if (expected == "1") {
        ASSERT_EQ(displays.size(), 1);
        EXPECT_EQ(displays[0].id, "display-QV-P");
        EXPECT_TRUE(displays[0].isMain);
        return;
    }
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays[0].id, "display-QV-P");
    EXPECT_EQ(displays[0].name, "QV-P");
    EXPECT_TRUE(displays[0].isMain);
    EXPECT_EQ(displays[0].frame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(displays[1].id, "display-QV-L");
    EXPECT_FALSE(displays[1].isMain);
    EXPECT_EQ(displays[1].frame, QRectF(-1280, 56, 1280, 1024));
    // The signature puts QV-L first although the list starts with QV-P. In the offscreen test A-1
    // precedes B-1 despite lying to its right, so the order follows the ids, not the positions.
    EXPECT_EQ(LayoutProfileResolver::topologySignature(displays),
              "display-QV-L@-1280.0,56.0,1280.0x1024.0;display-QV-P@0.0,0.0,1920.0x1080.0");
}

// The same listing without X: Qt's offscreen platform with a display left of
// the primary (the primary is the one whose name sorts first).
TEST(LiveDisplays, OffscreenDisplayLeftOfThePrimary)
{
    // The child runs this same test with the variable set. It must return at the end of this
    // branch, or it would start a child of its own.
    if (qEnvironmentVariableIsSet("QV_LIVE_OFFSCREEN_CHILD")) {
        const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays();
        ASSERT_EQ(displays.size(), 2);
        EXPECT_EQ(displays[0].id, "display-A-1");
        EXPECT_TRUE(displays[0].isMain);
        EXPECT_EQ(displays[0].frame, QRectF(0, 0, 1920, 1080));
        EXPECT_EQ(displays[1].id, "display-B-1");
        EXPECT_FALSE(displays[1].isMain);
        // Traced from the configuration below: x is 0 - 1920 = -1920, measured from the primary's
        // left edge. Both tops are at 0 there, so the bottom of the shorter screen lies 1080 -
        // 1024 = 56 above the primary's.
        EXPECT_EQ(displays[1].frame, QRectF(-1920, 56, 1920, 1024));
        EXPECT_EQ(LayoutProfileResolver::topologySignature(displays),
                  "display-A-1@0.0,0.0,1920.0x1080.0;display-B-1@-1920.0,56.0,1920.0x1024.0");
        return;
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [
        {"name": "B-1", "x": 0, "y": 0, "width": 1920, "height": 1024},
        {"name": "A-1", "x": 1920, "y": 0, "width": 1920, "height": 1080}]})");
    // Closing flushes the text to disk before the child reads it.
    file.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QV_LIVE_OFFSCREEN_CHILD"), QStringLiteral("1"));
    const test::ChildRun run = test::runTestInChild(QStringLiteral("LiveDisplays.OffscreenDisplayLeftOfThePrimary"), env);
    EXPECT_TRUE(run.passed()) << run.output.constData();
}
