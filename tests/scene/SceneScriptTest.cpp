/*
 * Checks that tracks and paths interpolate between timed values, and that a recorded script
 * becomes an element keeping only what changes. A script is driven by setting its public fields
 * and calling record(), which captures the state of that moment. element() then turns the captures
 * into a duration, times scaled to 0..1 and optional tracks, so the fields must be set before the
 * record() meant to hold them.
 */
#include "scene/SceneScript.h"
#include "scene/SceneTrack.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(SceneTrack, LooksUpSegmentsLikeTheModelSays)
{
    struct Case {
        SceneTrack track;
        double u;
        double expected;
    };
    // Times come first, then values. At 0.25 between (0, 0) and (0.5, 10) the result is 10 * 0.25
    // / 0.5 = 5. Outside the times the nearest end value holds, and where two times are equal the
    // later value wins.
    const std::vector<Case> cases = {
        { { {}, {} }, 0.3, 0 },
        { { {}, { 2 } }, 0.7, 2 },
        { { { 0, 0.5, 1 }, { 0, 10, 0 } }, 0.25, 5 },
        { { { 0, 0.5, 1 }, { 0, 10, 0 } }, 0.75, 5 },
        { { { 0, 0.5, 1 }, { 0, 10, 0 } }, 1, 0 },
        { { { 0, 0.5, 1 }, { 0, 10, 0 } }, -0.1, 0 },
        { { { 0, 0.5, 0.5, 1 }, { 0, 1, 3, 3 } }, 0.5, 3 },
        { { { 0.2, 0.6 }, { 4, 8 } }, 0.1, 4 },
        { { { 0.2, 0.6 }, { 4, 8 } }, 0.9, 8 },
        // Fewer times than values: the extra values are never read.
        { { { 0, 1 }, { 0, 10, 99 } }, 0.5, 5 },
        { { { 0 }, { 3, 10 } }, 0.5, 3 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.track.value(c.u), c.expected) << c.u;

    const ScenePath path { { 0, 1 }, { { 0, 0 }, { 10, 20 } } };
    EXPECT_EQ(path.point(0.5), QPointF(5, 10));
    EXPECT_EQ((ScenePath { {}, {} }).point(0.5), QPointF(0, 0));
    EXPECT_EQ((ScenePath { {}, { { 3, 4 } } }).point(0.9), QPointF(3, 4));
}

TEST(SceneTrack, CyclePositionWrapsIntoTheUnitInterval)
{
    EXPECT_DOUBLE_EQ(sceneCyclePosition(0, 4, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(sceneCyclePosition(1, 4, 0.25), 0.5);
    // -1 / 4 is -0.25, which wraps to 0.75 rather than staying negative.
    EXPECT_DOUBLE_EQ(sceneCyclePosition(-1, 4, 0), 0.75);
    EXPECT_DOUBLE_EQ(sceneCyclePosition(0.0005, 0, 0), 0.5); // duration raised to 0.001
}

TEST(SceneScript, MakesElementsWithoutConstantTracks)
{
    SceneScript s(QPointF(5, 5));
    s.record();
    s.time = 1;
    s.record();
    s.time = 3;
    s.record();
    const SceneElement e = s.element(2, 0.5, QPointF(0.5, 1));
    EXPECT_DOUBLE_EQ(e.duration, 3);
    EXPECT_EQ(e.picture, 2);
    EXPECT_EQ(e.path.points, std::vector<QPointF> { QPointF(5, 5) });
    EXPECT_TRUE(e.path.times.empty());
    EXPECT_FALSE(e.opacity || e.scale || e.stretch || e.rotation);

    SceneScript moving(QPointF(0, 0));
    moving.record();
    moving.time = 1;
    moving.position = QPointF(10, 0);
    moving.rotation = 0.5;
    moving.record();
    moving.time = 3;
    moving.record();
    const SceneElement m = moving.element(0, 0, QPointF(0.5, 0.5));
    ASSERT_EQ(m.path.times.size(), 3u);
    // Records at 0, 1 and 3 seconds are divided by the duration of 3.
    EXPECT_DOUBLE_EQ(m.path.times[1], 1.0 / 3);
    EXPECT_EQ(m.path.times[2], 1);
    ASSERT_TRUE(m.rotation);
    EXPECT_EQ(m.rotation->times, m.path.times);

    SceneScript still(QPointF(1, 1));
    still.record();
    const SceneElement z = still.element(0, 0, {});
    EXPECT_DOUBLE_EQ(z.duration, 0.004);
    EXPECT_EQ(z.path.points.size(), 1u);

    auto opacityKept = [](double second) {
        SceneScript o(QPointF(0, 0));
        o.record();
        o.time = 1;
        o.opacity = second;
        o.record();
        return o.element(0, 0, {}).opacity.has_value();
    };
    // A change of 1e-12 still counts as constant and gives no track; one of 0.001 does.
    EXPECT_FALSE(opacityKept(1 - 1e-12));
    EXPECT_TRUE(opacityKept(0.999));

    // Nothing recorded: the current state stands still instead of reading past the end.
    SceneScript empty(QPointF(7, 8));
    const SceneElement none = empty.element(1, 0, {});
    EXPECT_EQ(none.path.points, std::vector<QPointF> { QPointF(7, 8) });
}
