/*
 * Pins the random generator to exact outputs and checks the ranges and the number of draws of what
 * is built on it. A change that alters the sequence fails here, and it would also change each
 * scene seeded from words. The generator's state is readable, so a test can compare states to tell
 * whether, and how often, a call has drawn.
 */
#include "scene/SceneRandom.h"
#include "scene/SceneTrack.h"

#include <gtest/gtest.h>

using qv::SceneRandom;
using qv::SceneTrack;

TEST(SceneRandom, SeedsAndDrawsMatchTheReferenceSequences)
{
    EXPECT_EQ(SceneRandom(QStringList {}).state, 0x6A2A169E036C9F3AULL);
    EXPECT_EQ(SceneRandom({ "weather", "rain" }).state, 0xAD6817DD45DB3CD4ULL);
    // The separator byte keeps the split between parts.
    EXPECT_EQ(SceneRandom({ "ab", "c" }).state, 0xBEF214E9A4F33036ULL);
    EXPECT_EQ(SceneRandom({ "a", "bc" }).state, 0x3EDACDE599037CC0ULL);

    SceneRandom seeded({ "weather", "rain" });
    EXPECT_EQ(seeded.next(), 0x0B5B64FB48D019CBULL);
    EXPECT_EQ(seeded.next(), 0xAB83FF55FD0655EAULL);
    EXPECT_EQ(seeded.next(), 0xA193A6B1310198BFULL);

    SceneRandom zero;
    zero.state = 0; // the published SplitMix64 test vector
    EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4ULL);

    EXPECT_DOUBLE_EQ(SceneRandom({ "stars" }).unit(), 0.9555402252611573);

    // Two generators with one seed must run in step, which also shows that they share no state.
    SceneRandom a({ "x" }), b({ "x" });
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(a.next(), b.next());
}

TEST(SceneRandom, IntegerWaitAndAroundStayInTheirRanges)
{
    SceneRandom r({ "ranges" });
    const uint64_t before = r.state;
    // A range of one value, or a reversed one, returns the first bound without drawing, so the
    // state must be unchanged.
    EXPECT_EQ(r.integer(5, 5), 5);
    EXPECT_EQ(r.integer(7, 3), 7);
    EXPECT_EQ(r.state, before);

    // The full range is representable and draws once.
    r.integer(INT64_MIN, INT64_MAX);
    EXPECT_NE(r.state, before);

    for (int i = 0; i < 2000; ++i) {
        const auto v = r.integer(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 4);
        const double w = r.wait(2, 3);
        ASSERT_GE(w, 0);
        ASSERT_LE(w, 3);
        const double a = r.around(10, 2);
        ASSERT_GE(a, 8);
        // The upper end of around() is open: 10 with a spread of 2 may give 8 but not 12.
        ASSERT_LT(a, 12);
    }
}

TEST(SceneTrack, WanderHasItsKeyframesAndDrawCount)
{
    SceneRandom r({ "wander" });
    // A copy taken before the call, advanced by hand below to count the draws.
    SceneRandom copy = r;
    const SceneTrack t = SceneTrack::wander(0.2, 0.9, 4, r, true);
    // Four keys for each step and one to close: 4 * 4 + 1 = 17. The last argument starts the track
    // at the high level, and it ends there too, so it can loop.
    ASSERT_EQ(t.values.size(), 17u);
    ASSERT_EQ(t.times.size(), 17u);
    EXPECT_DOUBLE_EQ(t.values.front(), 0.9);
    EXPECT_DOUBLE_EQ(t.values.back(), 0.9);
    EXPECT_DOUBLE_EQ(t.times.back(), 1);
    for (size_t i = 1; i < t.times.size(); ++i)
        EXPECT_LE(t.times[i - 1], t.times[i]);
    for (double v : t.values) {
        EXPECT_GE(v, 0.2 - 1e-12);
        EXPECT_LE(v, 0.9 + 1e-12);
    }
    // 2(n-1) level draws and n timing draws.
    for (int i = 0; i < 2 * 3 + 4; ++i)
        copy.next();
    EXPECT_EQ(copy.state, r.state);

    SceneRandom one({ "one" });
    // A single step has 2 * (1 - 1) = 0 level draws, so the track stays at its low start value
    // throughout.
    const SceneTrack flat = SceneTrack::wander(1, 2, 1, one, false);
    ASSERT_EQ(flat.values.size(), 5u);
    for (double v : flat.values)
        EXPECT_EQ(v, 1);

    // Fewer than one step is taken as one, never a division by zero.
    SceneRandom guard({ "guard" });
    EXPECT_EQ(SceneTrack::wander(1, 2, 0, guard, false).values.size(), 5u);
}
