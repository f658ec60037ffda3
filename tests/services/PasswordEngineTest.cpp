/*
 * Pins the numbers behind password making: fair random picks, what a generated password must
 * contain, and the strength, slider and meter values derived from a choice of sets and length. The
 * bounded pick is fed scripted words so that its redraw can be checked exactly, while the real
 * random source is judged by statistics. Most of the rest are tables of input and expected result.
 * The tests share no state of their own.
 */
#include "services/password/PasswordEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace qv;
using PasswordEngine::Sets;

TEST(PasswordEngine, ABoundedIndexDrawsAgainInTheBiasedBand)
{
    // For n = 3 the biased band is a low half below (2^64 − 3) mod 3 = 1:
    // the word 0 falls in it and is drawn again.
    std::vector<quint64> words{0, std::numeric_limits<quint64>::max()};
    size_t used = 0;
    // at() throws once the script runs out, so one draw too many fails the test instead of reading
    // past the end.
    const auto next = [&] { return words.at(used++); };
    // The index is the high half of word × n: (2^64 − 1) × 3 has the high half 2. Taking the
    // remainder of that word by 3 would give 0.
    EXPECT_EQ(PasswordEngine::boundedIndex(3, next), 2u);
    EXPECT_EQ(used, 2u);
    used = 0;
    words = {std::numeric_limits<quint64>::max() / 2};
    // (2^63 − 1) × 68 is 34 × 2^64 − 68, so the high half is 33.
    EXPECT_EQ(PasswordEngine::boundedIndex(68, next), 33u);
    // The only scripted word is used up by now, so this passes only if a range of one is answered
    // without a draw.
    EXPECT_EQ(PasswordEngine::boundedIndex(1, next), 0u);
}

TEST(PasswordEngine, SecureDrawsAreUniform)
{
    // A chi-square test over 68 cells: 99.9 % of unbiased runs stay below 117.
    constexpr int n = 68, draws = 200'000;
    std::vector<int> cells(n);
    for (int i = 0; i < draws; ++i)
        ++cells.at(size_t(PasswordEngine::draw(n)));
    double chi = 0;
    // About 2941 draws per cell. Even a fair generator goes over the limit in roughly one run out
    // of a thousand.
    const double expected = double(draws) / n;
    for (int c : cells)
        chi += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi, 117.0);
}

TEST(PasswordEngine, PasswordsHoldOneOfEachSetAndNoLookAlikes)
{
    const auto holds = [](const QString& p, QStringView set) {
        for (QChar c : p)
            if (set.contains(c))
                return true;
        return false;
    };
    // One random password may hold every set by luck; fifty rounds make a lost guarantee show.
    for (int round = 0; round < 50; ++round) {
        const QString p = PasswordEngine::make(8, Sets{});
        ASSERT_EQ(p.size(), 8);
        EXPECT_TRUE(holds(p, PasswordEngine::upperSet) && holds(p, PasswordEngine::lowerSet) && holds(p, PasswordEngine::digitSet)
                    && holds(p, PasswordEngine::symbolSet))
            << p.toStdString();
        for (QChar c : QStringLiteral("IOl01"))
            EXPECT_FALSE(p.contains(c)) << p.toStdString();
    }
    // With every set off the small letters step in, so the pool is never empty.
    const QString lower = PasswordEngine::make(20, Sets{false, false, false, false});
    EXPECT_EQ(lower.size(), 20);
    for (QChar c : lower)
        EXPECT_TRUE(PasswordEngine::lowerSet.contains(c));
    // Two places cannot cover four sets: capitals and small letters come first.
    const QString two = PasswordEngine::make(2, Sets{});
    EXPECT_TRUE(holds(two, PasswordEngine::upperSet) && holds(two, PasswordEngine::lowerSet)) << two.toStdString();
    EXPECT_EQ(PasswordEngine::make(32, Sets{}).size(), 32);
    EXPECT_EQ(PasswordEngine::upperSet.size() + PasswordEngine::lowerSet.size() + PasswordEngine::digitSet.size()
                  + PasswordEngine::symbolSet.size(),
              68);
}

TEST(PasswordEngine, StrengthIsBitsOfThePoolTimesTheLength)
{
    struct Case {
        int length;
        Sets sets;
        double bits;
        PasswordEngine::Level level;
        double fraction;
    };
    // Bits are length × log2(pool), as in 18 × log2(68) = 109.57. The fractions fit bits / 110
    // capped at 1: 73.05 / 110 = 0.664, while 194.80 bits give 1.0.
    const Case cases[] = {
        {18, Sets{}, 109.57, PasswordEngine::Level::strong, 0.996},
        {12, Sets{}, 73.05, PasswordEngine::Level::good, 0.664},
        {8, Sets{}, 48.70, PasswordEngine::Level::fair, 0.443},
        {8, Sets{false, true, false, false}, 37.15, PasswordEngine::Level::weak, 0.338},
        {32, Sets{}, 194.80, PasswordEngine::Level::strong, 1.0},
        {8, Sets{true, true, false, false}, 44.92, PasswordEngine::Level::fair, 0.408},
    };
    for (const Case& c : cases) {
        const auto s = PasswordEngine::strength(PasswordEngine::poolSize(c.sets), c.length);
        EXPECT_NEAR(s.bits, c.bits, 0.005) << c.length;
        EXPECT_EQ(s.level, c.level) << c.length;
        EXPECT_NEAR(s.fraction, c.fraction, 0.0005) << c.length;
    }
    EXPECT_EQ(PasswordEngine::poolSize(Sets{false, false, false, false}), 25);
    EXPECT_EQ(PasswordEngine::label(PasswordEngine::Level::good), QStringLiteral("Good"));
}

TEST(PasswordEngine, TheStoredDefaultsSeedTheTile)
{
    struct Case {
        WidgetSettings settings;
        int length;
        Sets sets;
    };
    const PasswordEngine::Choice start{14, Sets{false, false, true, true}};
    // A whole number is clamped to 8..32; other text, or a number too big to read, keeps the start
    // length 14. Only the exact text "true" turns a set on, and a key that is absent leaves its
    // start value.
    const Case cases[] = {
        {{{"length", "7"}}, 8, start.sets},
        {{{"length", "33"}}, 32, start.sets},
        {{{"length", "+12"}}, 12, start.sets},
        {{{"length", "-3"}}, 8, start.sets},
        {{{"length", "twelve"}}, 14, start.sets},
        {{{"length", "12.5"}}, 14, start.sets},
        {{{"length", ""}}, 14, start.sets},
        {{{"length", "1e3"}}, 14, start.sets},
        {{{"length", "99999999999999999999"}}, 14, start.sets},
        {{{"digits", "True"}, {"symbols", "yes"}}, 14, Sets{false, true, false, false}}, // nothing left: small letters
        {{{"digits", "true"}, {"symbols", "1"}}, 14, Sets{false, false, true, false}},
    };
    for (const Case& c : cases) {
        const PasswordEngine::Choice seeded = PasswordEngine::seeded(start, c.settings);
        EXPECT_EQ(seeded.length, c.length) << c.settings.first().toStdString();
        EXPECT_EQ(seeded.sets, c.sets) << c.settings.first().toStdString();
    }
    EXPECT_EQ(PasswordEngine::seeded(start, std::nullopt), start);
    EXPECT_EQ(PasswordEngine::seeded({}, WidgetSettings{}), PasswordEngine::Choice{});
}

TEST(PasswordEngine, TheSliderAndTheMeterReadTheirInput)
{
    struct Drag {
        double x, width;
        int length;
    };
    // The ends are inset: plain proportion would put 5.9 at 9 and 126.5 at 31. An inset of 6 fits
    // the rows: (61 − 6) / 120 × 24 = 11 steps above 8, so 19. A width of 10 leaves no track and
    // gives the minimum, as does NaN.
    const Drag drags[] = {{61, 132, 19}, {0, 132, 8}, {5.9, 132, 8}, {132, 132, 32}, {126.5, 132, 32},
                          {66, 132, 20}, {-40, 132, 8}, {500, 132, 32}, {3, 10, 8}, {std::nan(""), 132, 8}};
    for (const Drag& d : drags)
        EXPECT_EQ(PasswordEngine::lengthAt(d.x, d.width), d.length) << d.x;

    struct Meter {
        double fraction;
        int segments, lit;
    };
    // At least one segment is lit, even for 0 or NaN, and never more than there are: 0.443 × 4 =
    // 1.77 lights 2, and a fraction of 2 lights all 10.
    const Meter meters[] = {{0, 5, 1}, {1, 5, 5}, {0.5, 5, 3}, {0.996, 7, 7}, {0.443, 4, 2}, {std::nan(""), 4, 1}, {2, 10, 10}};
    for (const Meter& m : meters)
        EXPECT_EQ(PasswordEngine::litSegments(m.fraction, m.segments), m.lit) << m.fraction;
}

TEST(PasswordEngine, FilmsPickOneOfThreeSamples)
{
    EXPECT_EQ(PasswordEngine::filmPassword(std::nullopt), PasswordEngine::filmPasswords()[0]);
    // An index below the range gives the first sample, and 5, past the end, gives the last.
    EXPECT_EQ(PasswordEngine::filmPassword(-1), PasswordEngine::filmPasswords()[0]);
    EXPECT_EQ(PasswordEngine::filmPassword(1), PasswordEngine::filmPasswords()[1]);
    EXPECT_EQ(PasswordEngine::filmPassword(5), PasswordEngine::filmPasswords()[2]);
    for (const QString& p : PasswordEngine::filmPasswords())
        EXPECT_EQ(p.size(), 18);
}
