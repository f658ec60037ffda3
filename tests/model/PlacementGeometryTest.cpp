/*
 * Pins down the placement numbers and the order in which grid candidates are tried. The first test
 * compares the constants and origin functions with sums written out by hand, in coordinates where
 * y grows upwards. The second drives the walk with callbacks that record, count, accept or refuse
 * candidates.
 */
#include "model/PlacementGeometry.h"
#include "model/WidgetSize.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace qv;
using namespace qv::PlacementGeometry;

TEST(PlacementGeometry, OneSetOfNumbers)
{
    EXPECT_EQ(pitch, 108);
    EXPECT_EQ(span(1), 96);
    EXPECT_EQ(nominalPoints(WidgetSize::extraLarge), QSizeF(span(4), span(3)));
    const QRectF frame(100, 50, 1000, 800); // top edge at 850
    // Rows count down from the top edge, so y falls as the row grows: this is (356, 702).
    EXPECT_EQ(cellOrigin(frame, 2, 1), QPointF(100 + 40 + 2 * 108, 850 - 40 - 108));
    EXPECT_EQ(cellOrigin(frame, 0, 0, presetInset), QPointF(148, 802));
    EXPECT_EQ(cascadeOrigin(frame, 3), QPointF(100 + 60 + 3 * 44, 850 - 60 - 3 * 44));
    // The cascade repeats: step 11 lands on step 3 again, and -3 lands there too.
    EXPECT_EQ(cascadeOrigin(frame, 11), cascadeOrigin(frame, 3));
    EXPECT_EQ(cascadeOrigin(frame, -3), cascadeOrigin(frame, 3));
    EXPECT_EQ(fallbackFrame, QRectF(0, 0, 1440, 900));
}

TEST(PlacementGeometry, WalkVisitsTheGridInTheAskedOrder)
{
    // A 30×30 area, 10×10 candidates, step 10: three rows of three.
    const QRectF area(0, 0, 30, 30);
    struct Case {
        bool topDown, leftToRight;
        QPointF first, second, last;
    };
    for (const Case& c : {Case{true, true, {0, 20}, {10, 20}, {20, 0}}, Case{true, false, {20, 20}, {10, 20}, {0, 0}},
                          Case{false, true, {0, 0}, {10, 0}, {20, 20}}, Case{false, false, {20, 0}, {10, 0}, {0, 20}}}) {
        QList<QPointF> seen;
        // Refusing each candidate forces a full walk, so the order can be read from `seen` and the
        // result stays empty.
        const auto none = walk({area, {10, 10}, 10, c.topDown, c.leftToRight, 0}, [&](const QRectF& r) {
            seen << r.topLeft();
            return false;
        });
        EXPECT_FALSE(none);
        ASSERT_EQ(seen.size(), 9);
        EXPECT_EQ(seen[0], c.first);
        EXPECT_EQ(seen[1], c.second);
        EXPECT_EQ(seen[8], c.last);
    }
    // Slack lets a candidate reach past the far edges; the first taken one is returned.
    int count = 0;
    // The third column and row overhang the area by 0.4, within the slack of 0.5. Without slack
    // only two of each would fit, giving four candidates.
    walk({QRectF(0, 0, 29.6, 29.6), {10, 10}, 10, true, true, 0.5}, [&](const QRectF&) { return ++count, false; });
    EXPECT_EQ(count, 9);
    const auto taken = walk({area, {10, 10}, 10, true, true, 0}, [](const QRectF& r) { return r.x() == 10; });
    EXPECT_EQ(taken, QRectF(10, 20, 10, 10));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Accepts whatever it is offered, so an empty result below means that no candidate was offered
    // at all.
    auto never = [](const QRectF&) { return true; };
    EXPECT_FALSE(walk({area, {10, 10}, 0, true, true, 0}, never));
    EXPECT_FALSE(walk({area, {10, 10}, nan, true, true, 0}, never));
    EXPECT_FALSE(walk({area, {0, 10}, 10, true, true, 0}, never));
    EXPECT_FALSE(walk({QRectF(0, 0, nan, 30), {10, 10}, 10, true, true, 0}, never));
    EXPECT_FALSE(walk({area, {40, 10}, 10, true, true, 0}, never));
}
