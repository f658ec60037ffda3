/*
 * Checks how long the air quality cache holds an answer, how it groups coordinates, when it drops
 * old entries and what its parser accepts. AirFixture gives the cache a clock and a fetch under
 * the test's control, so a test moves time by assigning now and counts requests in fetches. The
 * parser test needs no fixture, since parse takes the bytes directly.
 */
#include "services/weather/AirQualityCache.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

struct AirFixture {
    QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(9, 0), QTimeZone(0));
    int fetches = 0;
    std::optional<WxAirQuality> next = WxAirQuality{42, 8.1, 0};
    // The clock lambda holds this and reads now at each call, so a fixture must stay where it was
    // built.
    AirQualityCache cache{[this] { return now; }};

    std::optional<WxAirQuality> read(double lat, double lon)
    {
        return QCoro::waitFor(cache.reading(AirQualityCache::key(lat, lon), [this]() -> QCoro::Task<std::optional<WxAirQuality>> {
            ++fetches;
            std::optional<WxAirQuality> copy = next; // co_return of a member would move from it
            co_return copy;
        }));
    }
};

} // namespace

TEST(AirQualityCache, OneRequestAnHourPerTwoDecimalPlace)
{
    AirFixture f;
    // 48.1374 and 11.5755 round to 48.14 and 11.58; cutting the digits off would give 48.13 and
    // 11.57, another key.
    EXPECT_EQ(f.read(48.1374, 11.5755)->index, 42);
    f.now = f.now.addSecs(59 * 60);
    EXPECT_EQ(f.read(48.1401, 11.5812)->index, 42); // same key 48.14,11.58
    EXPECT_EQ(f.fetches, 1);
    // 59 minutes and 60 s make exactly 3600 s, an age at which the entry is already too old.
    f.now = f.now.addSecs(60);
    f.read(48.1374, 11.5755);
    EXPECT_EQ(f.fetches, 2);
    EXPECT_EQ(AirQualityCache::key(48.1374, 11.5755), QStringLiteral("48.14,11.58"));
}

TEST(AirQualityCache, AFailureIsRememberedForAnHour)
{
    AirFixture f;
    f.next.reset();
    EXPECT_FALSE(f.read(1, 2));
    f.next = WxAirQuality{10, 1, 1};
    f.now = f.now.addSecs(3599);
    EXPECT_FALSE(f.read(1, 2));
    f.now = f.now.addSecs(1);
    EXPECT_TRUE(f.read(1, 2));
    EXPECT_EQ(f.fetches, 2);
}

TEST(AirQualityCache, TheTwentyFifthEntrySweepsOnlyEntriesOlderThanAnHour)
{
    AirFixture old;
    for (int i = 0; i < 24; ++i)
        old.read(i, 0);
    // 3601 s puts all 24 entries past the hour, so the 25th read leaves only its own.
    old.now = old.now.addSecs(3601);
    old.read(50, 50);
    EXPECT_EQ(old.cache.count(), 1);

    AirFixture fresh;
    for (int i = 0; i < 24; ++i)
        fresh.read(i, 0);
    fresh.read(50, 50);
    EXPECT_EQ(fresh.cache.count(), 25);
}

TEST(AirQualityCache, AnswersWithoutAnIndexGiveNothing)
{
    struct Case { const char* body; std::optional<WxAirQuality> expected; };
    // The expected values are index, PM2.5 and PM10. 42.5 rounds up to 43, and a PM10 given as
    // text refuses the whole answer.
    const std::vector<Case> cases{
        {R"({"current":{"european_aqi":42.5,"pm2_5":8.1}})", WxAirQuality{43, 8.1, std::nullopt}},
        // Negative or beyond any air: made up, so no air at all.
        {R"({"current":{"european_aqi":-80,"pm2_5":8.1}})", std::nullopt},
        {R"({"current":{"european_aqi":999999}})", std::nullopt},
        {R"({"current":{"european_aqi":42,"pm2_5":-20}})", std::nullopt},
        {R"({"current":{"european_aqi":42,"pm10":-1e300}})", std::nullopt},
        {R"({"current":{"european_aqi":42,"pm10":1e300}})", std::nullopt},
        {R"({"current":{"european_aqi":42,"pm10":"3"}})", std::nullopt},
        {R"({"current":{"european_aqi":1000,"pm2_5":0,"pm10":20000}})", WxAirQuality{1000, 0.0, 20000.0}},
        {R"({"current":{"european_aqi":null,"pm2_5":8.1}})", std::nullopt},
        {R"({"current":{"pm10":3}})", std::nullopt},
        {R"({"current":{"european_aqi":"42"}})", std::nullopt},
        {R"({"current":{"european_aqi":1e400}})", std::nullopt},
        {R"({"current":[]})", std::nullopt},
        {R"([1])", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AirQualityCache::parse(QByteArray(c.body)), c.expected) << c.body;
}
