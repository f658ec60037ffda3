/*
 * Checks the value types that describe a widget: its size on the grid, how often it refreshes and
 * which permission it names. Sizes and permissions are turned into raw strings and back, and a
 * string that doesn't match gives an empty optional. The size table ties spans, hints and points
 * together, so a changed size must agree in each.
 */
#include "model/RefreshCadence.h"
#include "model/WidgetPermission.h"
#include "model/WidgetSize.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(WidgetSize, SpansHintsAndPointsFollowTheGridRule)
{
    struct Row {
        WidgetSize size;
        int cols, rows;
        const char* hint;
        double w, h;
    };
    // Points follow from the span: n cells of 96 with gaps of 12 give 108n - 12, so 3 columns are
    // 312. Rows stand in the order of allCases(), which the loop compares by index. extraLarge
    // spans 4 by 3 like grand, though its hint reads 6×4.
    const Row table[] = {
        {WidgetSize::small, 1, 1, "1×1", 96, 96},       {WidgetSize::tall, 1, 2, "1×2", 96, 204},
        {WidgetSize::wide, 2, 1, "2×1", 204, 96},       {WidgetSize::large, 2, 2, "2×2", 204, 204},
        {WidgetSize::banner, 3, 1, "3×1", 312, 96},     {WidgetSize::wideTall, 3, 2, "3×2", 312, 204},
        {WidgetSize::huge, 3, 3, "3×3", 312, 312},      {WidgetSize::panorama, 4, 2, "4×2", 420, 204},
        {WidgetSize::grand, 4, 3, "4×3", 420, 312},     {WidgetSize::extraLarge, 4, 3, "6×4", 420, 312},
    };
    // Stops the test on a wrong count, before the loop indexes past the end of either list.
    ASSERT_EQ(WidgetSizes::allCases().size(), 10);
    for (int i = 0; i < 10; ++i) {
        const Row& r = table[i];
        SCOPED_TRACE(rawValue(r.size).toStdString());
        EXPECT_EQ(WidgetSizes::allCases()[i], r.size);
        EXPECT_EQ(columns(r.size), r.cols);
        EXPECT_EQ(rows(r.size), r.rows);
        EXPECT_EQ(cellCount(r.size), r.cols * r.rows);
        EXPECT_EQ(spanHint(r.size), QString::fromUtf8(r.hint));
        EXPECT_EQ(nominalPoints(r.size), QSizeF(r.w, r.h));
        EXPECT_EQ(widgetSizeFromRaw(rawValue(r.size)), r.size);
    }
}

TEST(WidgetSize, RawValuesAreExact)
{
    // Matching is exact: case and surrounding spaces count, and an empty string is no size.
    for (const char* bad : {"WideTall", "widetall", " small", "small ", "extralarge", ""})
        EXPECT_FALSE(widgetSizeFromRaw(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(widgetSizeFromRaw(QStringLiteral("extraLarge")), WidgetSize::extraLarge);
}

TEST(WidgetSize, StandardSizesLeaveOutExtraLarge)
{
    const auto& standard = WidgetSizes::standardSizes();
    ASSERT_EQ(standard.size(), 9);
    EXPECT_EQ(standard.first(), WidgetSize::small);
    EXPECT_EQ(standard.last(), WidgetSize::grand);
    EXPECT_FALSE(standard.contains(WidgetSize::extraLarge));
    EXPECT_EQ(WidgetSizes::allCases().last(), WidgetSize::extraLarge);
}

TEST(WidgetSize, LabelFallsBackToEnglish)
{
    EXPECT_EQ(label(WidgetSize::wideTall), QString::fromUtf8("Big (3×2)"));
    EXPECT_EQ(label(WidgetSize::extraLarge), QString::fromUtf8("Dashboard (6×4)"));
}

TEST(RefreshCadence, Equality)
{
    // Two separately built values are equal when their intervals are.
    EXPECT_EQ(RefreshCadence::every(60), RefreshCadence::every(60));
    EXPECT_NE(RefreshCadence::every(60), RefreshCadence::every(30));
    EXPECT_NE(RefreshCadence::every(60), RefreshCadence::never());
    EXPECT_EQ(RefreshCadence::never(), RefreshCadence::never());
}

TEST(WidgetPermission, RawValuesRoundTrip)
{
    EXPECT_EQ(widgetPermissionFromRaw(QStringLiteral("accessibility")), WidgetPermission::accessibility);
    EXPECT_EQ(rawValue(WidgetPermission::microphone), QStringLiteral("microphone"));
    EXPECT_FALSE(widgetPermissionFromRaw(QStringLiteral("Camera")).has_value());
}
