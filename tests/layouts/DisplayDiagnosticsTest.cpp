/*
 * Checks the plain-text report on screens and widgets that the report function builds, line by
 * line, and the number rounding behind it. Fixture helpers supply the widgets and the layout, and
 * the displays are written out by hand. The expected text therefore fixes the rounding, the
 * shortened ids and the off-screen rule together.
 */
#include "LayoutsFixture.h"
#include "support/QtPrinters.h"

#include "layouts/DisplayDiagnostics.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace qv;
using namespace qv::test;

TEST(DisplayReport, ExactLines)
{
    const LayoutDisplay main{"6F1C7A52-3D0E-4B8A-9C55-2E7D4F0A8B31", "Built-in", QRectF(0, 0, 1512, 982),
                             QRectF(0, 0, 1512, 944), true};
    const LayoutDisplay side{"display-HDMI-1", "", QRectF(-1920.4, 0, 1920, 1080), QRectF(-1920.4, 0, 1920, 1080),
                             false};
    WidgetInstance clock = widget(WidgetSize::small, std::nullopt, 5);
    // The wide tile is 204 points across, so its trailing offset is 1512 - 1000 - 204 = 308. The
    // top offset counts from the visible frame: 944 - 800 = 144.
    WidgetInstance custom = widget(WidgetSize::wide, 1000, 800, "custom.6F1C7A52-3D0E-4B8A-9C55-2E7D4F0A8B31");
    WidgetInstance off = widget(WidgetSize::small, -3000.5, 2.5);
    WidgetInstance edge = widget(WidgetSize::small, 1512, 500); // touches the visible frame only along its edge
    // Offsets from the centre are signed. The large tile's centre is (702, 498) and the visible
    // frame's is (756, 472), which gives -54,26.
    WidgetInstance middle = widget(WidgetSize::large, 600, 600);
    const QString report = DisplayDiagnostics::report({main, side}, layoutOf({clock, custom, off, edge, middle}), 3,
                                                      "0.1.0", "Debian GNU/Linux 12 (bookworm)", false);
    const QStringList expected = {
        "Quorvane display report",
        "App 0.1.0 · Debian GNU/Linux 12 (bookworm) · separate workspaces per display: off",
        "Remembered display configurations: 3",
        "",
        "Screens (2):",
        "  [1] Built-in · id 6F1C7A52 · primary",
        "      frame   0,0 1512×982",
        "      visible 0,0 1512×944",
        "  [2] (unnamed) · id display-HDMI-1",
        "      frame   -1920,0 1920×1080",
        "      visible -1920,0 1920×1080",
        "",
        "Widgets (5):",
        "  clock small · no position yet",
        "  custom wide · x 1000, top 800 · on 6F1C7A52, pinned trailing/top 308,144",
        "  clock small · x -3001, top 3 · OFF SCREEN",
        "  clock small · x 1512, top 500 · OFF SCREEN",
        "  clock large · x 600, top 600 · on 6F1C7A52, pinned center/center -54,26",
    };
    EXPECT_EQ(report.split('\n'), expected);
    EXPECT_FALSE(report.endsWith('\n'));
}

TEST(DisplayReport, NumbersAndEmptyInput)
{
    // Halves round away from zero, so -0.5 becomes -1. Values beyond the 64-bit range stop at its
    // limits and NaN prints as 0.
    const struct {
        double v;
        const char* text;
    } cases[] = {{-0.5, "-1"}, {0.5, "1"}, {2.5, "3"}, {2.4, "2"}, {-1920.4, "-1920"}, {1e300, "9223372036854775807"},
                 {-INFINITY, "-9223372036854775808"}, {NAN, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(DisplayDiagnostics::whole(c.v), c.text) << c.v;
    const QString empty = DisplayDiagnostics::report({}, layoutOf({widget(WidgetSize::small, 1e300, -1e300)}), 0, "?",
                                                     "Linux", false);
    EXPECT_TRUE(empty.contains("Screens (0):"));
    EXPECT_TRUE(empty.endsWith("  clock small · x 9223372036854775807, top -9223372036854775808 · OFF SCREEN"));
}
