/*
 * Follows a forecast from its request line through decoding and mapping to the finished reading,
 * and at the end through a whole fetch with air quality. Most tests change one part of the
 * recorded Berlin answer and send it through mapJson, where two stages can refuse it: undecodable
 * means the JSON lacks the needed shape, malformed means it was decoded but holds values or times
 * that cannot be used. The time is passed in as an argument, mostly morning(), so the results
 * don't depend on the day the tests run. The whole fetch takes its hosts from Preferences, which
 * that test resets before and after.
 */
#include "services/weather/AirQualityCache.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherForecast.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/FreshForecast.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;
using qv::test::LocalHttpServer;
using Json = nlohmann::json;

namespace {

// The numbers expected below, such as 2.5 degrees, code 61 and the rain steps, are those of this
// recording, so a new recording means new expectations.
QByteArray berlinAnswer()
{
    return qv::test::recordedAnswer(QStringLiteral(QV_SERVICES_ANSWERS), QStringLiteral("berlin-forecast.json"));
}

// Parses anew on each call, so a test may change its copy freely. The bytes stay in a local
// variable because the parser is given pointers into them.
Json berlinJson()
{
    const QByteArray b = berlinAnswer();
    return Json::parse(b.constData(), b.constData() + b.size());
}

// Turns the JSON back into text first, so the decoder gets what would arrive over the network. A
// refusal by the decoder becomes undecodable here; later errors are those of mapResponse itself.
WxResult<WxLive> mapJson(const Json& j, const QDateTime& now)
{
    const std::string text = j.dump();
    const auto decoded = OMResponse::decode(QByteArray::fromStdString(text));
    if (!decoded)
        return WxResult<WxLive>::fail(WxFetchError::undecodable);
    return WeatherForecast::mapResponse(*decoded, now);
}

// 09:40 local (UTC+1) on the answer's first day.
QDateTime morning()
{
    // A fixed offset and not a named zone, so no daylight-saving rule can shift the expected
    // times.
    return QDateTime(QDate(2025, 3, 14), QTime(9, 40), QTimeZone(3600));
}

QStringList labels(const QList<WxLiveHour>& hours)
{
    QStringList out;
    for (const WxLiveHour& h : hours)
        out << h.label;
    return out;
}

} // namespace

TEST(ForecastURL, TheRequestLineCarriesTheTenItemsInOrder)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/v1/forecast"), berlinAnswer());
    const QUrl url = WeatherForecast::forecastURL(52.52, 13.405, server.origin());
    // Sent to a server instead of comparing the QUrl, because the request line is what counts: the
    // commas inside the lists must arrive as %2C.
    ASSERT_FALSE(QCoro::waitFor(WeatherFetch::get({url, 3000, WeatherFetch::ForecastCap, false, {}})).error);
    ASSERT_EQ(server.requestLines().size(), 1);
    // Coordinates carry four decimals, so 52.52 goes out as 52.5200. Eight forecast days are today
    // and the seven days of the daily list; twelve steps of 15 minutes cover three hours of rain.
    EXPECT_EQ(server.requestLines().first(),
              QStringLiteral("GET /v1/forecast?latitude=52.5200&longitude=13.4050"
                             "&current=temperature_2m%2Capparent_temperature%2Cweather_code%2Cis_day%2Cwind_speed_10m%2Cwind_direction_10m"
                             "&hourly=temperature_2m%2Cweather_code"
                             "&daily=temperature_2m_max%2Ctemperature_2m_min%2Cweather_code%2Csunrise%2Csunset%2Cprecipitation_probability_max%2Cwind_gusts_10m_max%2Csunshine_duration"
                             "&wind_speed_unit=kmh&minutely_15=precipitation&forecast_minutely_15=12&forecast_days=8&timezone=auto HTTP/1.1"));
    // A coordinate that is not a finite number gives an empty URL and not one with "nan" or "inf"
    // in it.
    EXPECT_TRUE(WeatherForecast::forecastURL(std::nan(""), 13.4, server.origin()).isEmpty());
    EXPECT_TRUE(WeatherForecast::forecastURL(52.5, INFINITY, server.origin()).isEmpty());
}

TEST(MapResponse, TheBerlinAnswerGivesStripDaysRainAndDetails)
{
    const WxResult<WxLive> r = mapJson(berlinJson(), morning());
    ASSERT_TRUE(r);
    const WxLive& live = *r.value;
    EXPECT_EQ(live.temp, 3);   // 2.5 rounds away from zero
    EXPECT_EQ(live.feels, -2); // -1.5
    EXPECT_EQ(live.condition, WxCondition::rain);
    EXPECT_EQ(live.code, 61);
    EXPECT_TRUE(live.isDay);
    EXPECT_EQ(live.hi, 6);
    EXPECT_EQ(live.lo, -1); // -0.5
    // Holds all year round, so the zone keeps the answer's fixed offset. Berlin's own zone would
    // give 7200 in summer.
    EXPECT_EQ(live.timeZone.offsetFromUtc(QDateTime::currentDateTimeUtc()), 3600);
    EXPECT_EQ(live.city, QStringLiteral("Current Location"));
    // The hour that holds the current time comes first and reads "Now" in place of "09"; eleven
    // more follow.
    EXPECT_EQ(labels(live.hourly), QStringList({"Now", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}));
    ASSERT_TRUE(live.sunrise);
    EXPECT_EQ(*live.sunrise, QDateTime(QDate(2025, 3, 14), QTime(6, 24), QTimeZone(3600)));

    // Today is left out, so daily[0] is entry 1 of the answer's lists. Tests that change an entry
    // by index must look for it one place earlier here.
    ASSERT_EQ(live.daily.size(), 7);
    EXPECT_EQ(live.daily.first().date, QDateTime(QDate(2025, 3, 15), QTime(0, 0), QTimeZone(3600)));
    // Every second hour of the day, so 24 entries give twelve.
    EXPECT_EQ(labels(live.daily.first().hours),
              QStringList({"00", "02", "04", "06", "08", "10", "12", "14", "16", "18", "20", "22"}));
    EXPECT_EQ(live.daily[0].details.sunshineHours, 10.0);           // 36000 s
    EXPECT_EQ(live.daily[1].details.sunshineHours, std::nullopt);   // 90000 s is more than a day
    EXPECT_EQ(live.daily[2].details.precipitationChance, std::nullopt); // 101 %
    EXPECT_EQ(live.daily[3].details.precipitationChance, std::nullopt); // null
    EXPECT_EQ(live.daily[0].details.gustKmh, 20.0);

    // 0.0, null, 0.3, -1: two steps, each 15 minutes before its time.
    ASSERT_EQ(live.rain.size(), 2);
    // An amount belongs to the quarter hour that ends at its time: 09:30 becomes a step from
    // 09:15, and 10:00 one from 09:45. The null between them leaves a gap and does not move the
    // later step.
    EXPECT_EQ(live.rain[0], (WxRainStep{QDateTime(QDate(2025, 3, 14), QTime(9, 15), QTimeZone(3600)), 0.0}));
    EXPECT_EQ(live.rain[1], (WxRainStep{QDateTime(QDate(2025, 3, 14), QTime(9, 45), QTimeZone(3600)), 0.3}));
}

TEST(MapResponse, StripStartAndLengthFollowTheCurrentHourText)
{
    struct Case { QTime now; int hours; QString second; };
    Json oneDay = berlinJson();
    for (const char* key : {"time", "temperature_2m", "weather_code"}) {
        Json& list = oneDay["hourly"][key];
        // Keeps the 24 hours of the first day in all three lists, so the strip can run out before
        // it has twelve entries.
        list.erase(list.begin() + 24, list.end());
    }
    oneDay["current"]["time"] = "2025-03-14T18:00";
    const WxResult<WxLive> evening = mapJson(oneDay, QDateTime(QDate(2025, 3, 14), QTime(18, 10), QTimeZone(3600)));
    ASSERT_TRUE(evening);
    // From 18 to 23 there are six hours left, and the strip stays that short instead of being
    // filled up.
    EXPECT_EQ(labels(evening.value->hourly), QStringList({"Now", "19", "20", "21", "22", "23"}));

    // No hour matches (the series starts at the next hour, or the host's
    // clock is off): the strip starts at the first entry.
    Json undated = berlinJson();
    undated["current"].erase("time");
    // With the current time removed, now is 23:00 on the 13th, an hour before the first entry, so
    // it matches none either. The entry for 00:00 becomes "Now", and 01 and 02 follow.
    const WxResult<WxLive> before = mapJson(undated, QDateTime(QDate(2025, 3, 13), QTime(23, 0), QTimeZone(3600)));
    ASSERT_TRUE(before);
    EXPECT_EQ(labels(before.value->hourly).mid(0, 3), QStringList({"Now", "01", "02"}));
}

TEST(MapResponse, DayCountsFollowTheDailyEntries)
{
    // One entry is always today: 8 entries give 7 days, 2 give 1, and a single entry gives none
    // without making the answer unusable.
    for (const auto& [entries, days] : std::vector<std::pair<int, int>>{{8, 7}, {2, 1}, {1, 0}}) {
        Json j = berlinJson();
        for (auto& [key, value] : j["daily"].items())
            if (value.is_array())
                value.erase(value.begin() + entries, value.end());
        const WxResult<WxLive> r = mapJson(j, morning());
        ASSERT_TRUE(r) << entries;
        EXPECT_EQ(r.value->daily.size(), days) << entries;
        // Today's maximum comes from entry 0, so it survives even when no later day is left.
        EXPECT_EQ(r.value->hi, 6);
    }
}

TEST(MapResponse, RoundingIsDayAndZoneRules)
{
    struct Case { double value; int expected; };
    // Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where adding a half
    // and rounding down would give -2. Below a half the result is 0, also for -0.4.
    for (const Case& c : std::vector<Case>{{2.5, 3}, {-2.5, -3}, {21.5, 22}, {-0.5, -1}, {0.49, 0}, {-0.4, 0}})
        EXPECT_EQ(WeatherForecast::wholeDegrees(c.value), c.expected) << c.value;

    // Only 1 means day. Another number, such as 2, reads as night and is not an error.
    for (const auto& [isDay, expected] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}}) {
        Json j = berlinJson();
        j["current"]["is_day"] = isDay;
        EXPECT_EQ(mapJson(j, morning()).value->isDay, expected) << isDay;
    }
    const QDateTime now = QDateTime::currentDateTime();
    Json noOffset = berlinJson();
    // Sets this machine's offset while the times are made fresh and removes it only afterwards.
    // Without the field the mapping has to fall back to the local offset, which is also that of
    // now.
    noOffset["utc_offset_seconds"] = now.offsetFromUtc();
    const QByteArray fresh = qv::test::freshForecast(QByteArray::fromStdString(noOffset.dump()), now);
    noOffset = Json::parse(fresh.constData(), fresh.constData() + fresh.size());
    noOffset.erase("utc_offset_seconds");
    EXPECT_EQ(mapJson(noOffset, now).value->timeZone.offsetFromUtc(now), now.offsetFromUtc());
}

TEST(MapResponse, UnusableAnswersAreMalformedOrUndecodable)
{
    struct Case { const char* name; std::function<void(Json&)> change; WxFetchError error; };
    // A wrong type, a null or a missing required part stops the decoder. An empty required list, a
    // number beyond int, a code outside the table or a time that does not read passes the decoder
    // and is refused by the mapping. Some changes sit deep in their lists, such as hour 150 or day
    // 7, because later entries are checked as well as the first.
    const std::vector<Case> cases{
        {"no daily maximum", [](Json& j) { j["daily"]["temperature_2m_max"] = Json::array(); }, WxFetchError::malformed},
        {"no hourly entries", [](Json& j) { j["hourly"]["time"] = Json::array(); }, WxFetchError::malformed},
        {"temperature beyond int", [](Json& j) { j["current"]["temperature_2m"] = 1e300; }, WxFetchError::malformed},
        {"hour beyond int", [](Json& j) { j["hourly"]["temperature_2m"][12] = -1e20; }, WxFetchError::malformed},
        {"null in a required list", [](Json& j) { j["hourly"]["temperature_2m"][3] = nullptr; }, WxFetchError::undecodable},
        {"wrong type", [](Json& j) { j["current"]["weather_code"] = "61"; }, WxFetchError::undecodable},
        {"offset of another type", [](Json& j) { j["utc_offset_seconds"] = "3600"; }, WxFetchError::undecodable},
        {"missing current", [](Json& j) { j.erase("current"); }, WxFetchError::undecodable},
        // Well-formed, but made up.
        {"negative current code", [](Json& j) { j["current"]["weather_code"] = -5; }, WxFetchError::malformed},
        {"hour code past the table", [](Json& j) { j["hourly"]["weather_code"][150] = 100; }, WxFetchError::malformed},
        {"unknown day code", [](Json& j) { j["daily"]["weather_code"][7] = 1000; }, WxFetchError::malformed},
        {"impossible hour", [](Json& j) { j["hourly"]["time"][40] = "2026-13-45T10:00"; }, WxFetchError::malformed},
        {"hour without minutes", [](Json& j) { j["hourly"]["time"][0] = "2025-03-14T00"; }, WxFetchError::malformed},
        {"the made-up Testville answer", [](Json& j) {
             // Every type is right, so this decodes. Its lists of 3 times, 2 temperatures and 4
             // codes are no fault in themselves, as uneven lists are cut to the shortest. The code
             // of -5 and the thirteenth month are each enough to make it malformed.
             j = Json::parse(R"({"current":{"temperature_2m":22,"apparent_temperature":21,"weather_code":-5,"is_day":1},
                 "hourly":{"time":["2026-13-45T10:00","2026-13-45T11:00","2026-13-45T12:00"],"temperature_2m":[22,23],"weather_code":[2,3,3,1]},
                 "daily":{"time":["2026-13-45","2026-13-46"],"temperature_2m_max":[30,31],"temperature_2m_min":[10,11],"weather_code":[2,3]}})");
         }, WxFetchError::malformed},
    };
    for (const Case& c : cases) {
        Json j = berlinJson();
        c.change(j);
        const WxResult<WxLive> r = mapJson(j, morning());
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
    // An unreadable optional part costs only that part.
    Json badMinutely = berlinJson();
    // Both parts have a type the decoder does not expect, but neither is required, so the rain and
    // the sunshine hours go missing and the rest of the reading stands.
    badMinutely["minutely_15"]["time"] = 5;
    badMinutely["daily"]["sunshine_duration"] = "lots";
    const WxResult<WxLive> r = mapJson(badMinutely, morning());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.value->rain.isEmpty());
    EXPECT_EQ(r.value->daily[0].details.sunshineHours, std::nullopt);
    Json unevenMinutely = berlinJson();
    // One amount fewer than there are times. Unlike the hourly and daily lists, the rain is not
    // cut to the shorter list but dropped as a whole.
    unevenMinutely["minutely_15"]["precipitation"].erase(unevenMinutely["minutely_15"]["precipitation"].end() - 1);
    const WxResult<WxLive> uneven = mapJson(unevenMinutely, morning());
    ASSERT_TRUE(uneven);
    EXPECT_TRUE(uneven.value->rain.isEmpty());

    // Being valid JSON is not enough: an array or a bare null is refused as well, since the answer
    // must be an object.
    for (const char* body : {"", "garbage", "[1,2]", "{\"current\":", "null", "\x1f\x8b\x08\x00"})
        EXPECT_FALSE(OMResponse::decode(QByteArray(body))) << body;
    // Replaces every 2.5 in the text. A number of 1e400 is more than a double can hold, so the
    // whole body is refused.
    EXPECT_FALSE(OMResponse::decode(berlinAnswer().replace("2.5", "1e400")));
}

// Every number of the answer, pushed past what the weather can be; none may
// be drawn as a reading.
TEST(MapResponse, ImpossibleNumbersAreMalformedAndWrongTypesUndecodable)
{
    // An empty error means that the changed answer must still give a reading.
    struct Case { const char* name; std::function<void(Json&)> change; std::optional<WxFetchError> error; };
    // These helpers return the change to apply later. They capture by value, because their
    // parameters are gone by the time the returned function runs.
    auto set = [](const char* part, const char* key, Json value) {
        return [=](Json& j) { j[part][key] = value; };
    };
    auto at = [](const char* part, const char* key, int index, Json value) {
        return [=](Json& j) { j[part][key][index] = value; };
    };
    auto drop = [](const char* part, const char* key) { return [=](Json& j) { j[part].erase(key); }; };
    const auto malformed = WxFetchError::malformed, undecodable = WxFetchError::undecodable;
    // Air temperature may go from -90 to 60 degrees, with 60 itself allowed and 60.1 not. The felt
    // temperature must stay near it: 39 below passes and 41 below does not. That is why the row
    // for the hottest air raises the felt one too, as the recorded -1.5 would lie 61.5 below 60.
    // Wind may be missing or null, but a wind that is there must be possible, so -3 is malformed.
    // A day's maximum must not lie below its minimum.
    const std::vector<Case> cases{
        {"temperature 5000", set("current", "temperature_2m", 5000), malformed},
        {"temperature -500", set("current", "temperature_2m", -500), malformed},
        {"temperature just above the hottest", set("current", "temperature_2m", 60.1), malformed},
        {"temperature just below the coldest", set("current", "temperature_2m", -90.1), malformed},
        {"temperature at the hottest", [](Json& j) { j["current"]["temperature_2m"] = 60; j["current"]["apparent_temperature"] = 70;
                                                      j["daily"]["temperature_2m_max"][0] = 60; }, std::nullopt},
        {"temperature as text", set("current", "temperature_2m", "2.5"), undecodable},
        {"temperature null", set("current", "temperature_2m", nullptr), undecodable},
        {"temperature missing", drop("current", "temperature_2m"), undecodable},
        {"feels like -600", set("current", "apparent_temperature", -600), malformed},
        {"feels like 41 below the air", set("current", "apparent_temperature", 2.5 - 41), malformed},
        {"feels like 39 below the air", set("current", "apparent_temperature", 2.5 - 39), std::nullopt},
        {"feels like as text", set("current", "apparent_temperature", "cold"), undecodable},
        {"feels like missing", drop("current", "apparent_temperature"), undecodable},
        {"negative wind", set("current", "wind_speed_10m", -3), malformed},
        {"wind of 900 km/h", set("current", "wind_speed_10m", 900), malformed},
        {"wind as text", set("current", "wind_speed_10m", "fresh"), undecodable},
        {"wind missing", drop("current", "wind_speed_10m"), std::nullopt},
        {"wind null", set("current", "wind_speed_10m", nullptr), std::nullopt},
        {"wind from 361 degrees", set("current", "wind_direction_10m", 361), malformed},
        {"wind from -1 degrees", set("current", "wind_direction_10m", -1), malformed},
        {"code missing", drop("current", "weather_code"), undecodable},
        {"code 2.5", set("current", "weather_code", 2.5), undecodable},
        {"day flag as text", set("current", "is_day", "1"), undecodable},
        {"day flag missing", drop("current", "is_day"), undecodable},
        {"an hour at 5000", at("hourly", "temperature_2m", 30, 5000), malformed},
        {"an hour at -95", at("hourly", "temperature_2m", 100, -95), malformed},
        {"an hour as text", at("hourly", "temperature_2m", 30, "4"), undecodable},
        {"a day's maximum below its minimum", [](Json& j) { j["daily"]["temperature_2m_max"][2] = -40; j["daily"]["temperature_2m_min"][2] = 60; }, malformed},
        {"today's maximum below its minimum", [](Json& j) { j["daily"]["temperature_2m_max"][0] = -5; }, malformed},
        {"a maximum of 70", at("daily", "temperature_2m_max", 4, 70), malformed},
        {"a minimum of -120", at("daily", "temperature_2m_min", 4, -120), malformed},
        {"a minimum as text", at("daily", "temperature_2m_min", 4, "-1"), undecodable},
    };
    for (const Case& c : cases) {
        Json j = berlinJson();
        c.change(j);
        const WxResult<WxLive> r = mapJson(j, morning());
        if (c.error) {
            EXPECT_FALSE(r) << c.name;
            EXPECT_EQ(r.error, *c.error) << c.name;
        } else {
            // Prints the error's name, since a row that should pass has no expected error to
            // compare with.
            EXPECT_TRUE(r) << c.name << " " << WxFetchErrors::name(r.error).toStdString();
        }
    }
    // JSON has no NaN or infinity: such numbers leave the answer unread.
    for (const char* number : {"NaN", "Infinity", "-Infinity", "1e400", "-1e400"}) {
        QByteArray body = berlinAnswer();
        // Matches the recording's exact spelling, space included. If that changed, nothing would
        // be replaced, the body would decode and the test would fail.
        body.replace("\"temperature_2m\": 2.5", "\"temperature_2m\": " + QByteArray(number));
        EXPECT_FALSE(OMResponse::decode(body)) << number;
    }
    // Optional extras out of range are left out, the reading stands.
    Json gusty = berlinJson();
    // Entry 1 of the answer is tomorrow, so the missing gust shows in daily[0].
    gusty["daily"]["wind_gusts_10m_max"][1] = 900;
    gusty["minutely_15"]["precipitation"][0] = 500;
    const WxResult<WxLive> r = mapJson(gusty, morning());
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value->daily[0].details.gustKmh, std::nullopt);
    // The recording gives two steps, 0.0 and 0.3. The first is now 500 and is dropped as out of
    // range, which leaves the 0.3.
    ASSERT_EQ(r.value->rain.size(), 1);
    EXPECT_EQ(r.value->rain[0].mm, 0.3);
}

// The host's clock plays no part: an answer whose current time is hours off,
// or recorded a month before, is the reading. Lists of unequal lengths are cut
// to the shortest and a day whose date does not read is left out; empty and
// 10,000-entry lists give a clear result.
TEST(MapResponse, NoClockTestAndUnequalListsCutToTheShortest)
{
    const QTimeZone zone(3600);
    struct Case { const char* name; std::function<void(Json&)> change; QDateTime now; std::optional<WxFetchError> error; };
    // The current time is optional, so one that does not read costs nothing, while an hour that
    // does not read makes the answer malformed. An empty hourly list cuts the hours to none and is
    // refused. Missing daily times only take away the later days, as today's maximum and minimum
    // come from lists of their own.
    const std::vector<Case> cases{
        {"current time five hours off", [](Json& j) { j["current"]["time"] = "2025-03-14T04:30"; }, morning(), std::nullopt},
        {"current time 30 days old", [](Json& j) { j["current"]["time"] = "2025-02-12T09:30"; }, morning(), std::nullopt},
        {"recorded a month before now", [](Json&) {}, QDateTime(QDate(2025, 4, 14), QTime(9, 40), zone), std::nullopt},
        {"unreadable current time", [](Json& j) { j["current"]["time"] = "yesterday"; }, morning(), std::nullopt},
        {"short hourly codes", [](Json& j) { j["hourly"]["weather_code"].erase(j["hourly"]["weather_code"].end() - 1); }, morning(), std::nullopt},
        {"long hourly temperatures", [](Json& j) { j["hourly"]["temperature_2m"].push_back(4.0); }, morning(), std::nullopt},
        {"short daily minimums", [](Json& j) { j["daily"]["temperature_2m_min"].erase(j["daily"]["temperature_2m_min"].end() - 1); }, morning(), std::nullopt},
        {"no hourly codes", [](Json& j) { j["hourly"]["weather_code"] = Json::array(); }, morning(), WxFetchError::malformed},
        {"no daily times", [](Json& j) { j["daily"]["time"] = Json::array(); }, morning(), std::nullopt},
        // Past the shortest list nothing is read, made up or not.
        {"an impossible hour past the shortest list", [](Json& j) {
             // The list of times is not made longer, so both additions lie past the shortest list
             // and are not looked at.
             j["hourly"]["temperature_2m"].push_back(5000);
             j["hourly"]["weather_code"].push_back(1000);
         }, morning(), std::nullopt},
        {"an impossible hour within", [](Json& j) { j["hourly"]["temperature_2m"][5] = 5000; }, morning(), WxFetchError::malformed},
    };
    // The last row changes hour 5 of today, which is before the strip's start at 09 and not part
    // of a later day. It is refused all the same: an hour within the common length is checked
    // whether it is shown or not.
    for (const Case& c : cases) {
        Json j = berlinJson();
        c.change(j);
        const WxResult<WxLive> r = mapJson(j, c.now);
        if (c.error) {
            EXPECT_FALSE(r) << c.name;
            EXPECT_EQ(r.error, *c.error) << c.name;
        } else {
            EXPECT_TRUE(r) << c.name << " " << WxFetchErrors::name(r.error).toStdString();
        }
    }
    // Cut to the shortest: a daily list one short gives one day fewer.
    Json cut = berlinJson();
    // Three minimums are left, for today and two more days, so two days remain although the other
    // lists still have eight entries.
    for (const char* key : {"temperature_2m_min"})
        cut["daily"][key].erase(cut["daily"][key].begin() + 3, cut["daily"][key].end());
    EXPECT_EQ(mapJson(cut, morning()).value->daily.size(), 2);
    // A day whose date does not read is left out; the others stay.
    Json odd = berlinJson();
    // The first is a real date in another notation, the second has the right notation but a
    // thirteenth month. Both days are skipped, so 7 become 5, whereas a bad hourly time would
    // refuse the whole answer.
    odd["daily"]["time"][2] = "15.03.2025";
    odd["daily"]["time"][3] = "2026-13-45";
    const WxResult<WxLive> skipped = mapJson(odd, morning());
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped.value->daily.size(), 5);
    // Ten thousand hours: twelve in the strip, seven days.
    Json many = berlinJson();
    for (const char* key : {"time", "temperature_2m", "weather_code"}) {
        Json& list = many["hourly"][key];
        // A copy and not a reference, because push_back may move the list's elements while it
        // grows.
        const Json last = list.back();
        while (list.size() < 10000)
            list.push_back(last);
    }
    const WxResult<WxLive> big = mapJson(many, morning());
    ASSERT_TRUE(big);
    // The strip stops at twelve however many hours there are, and the number of days follows the
    // daily lists and not the hours.
    EXPECT_EQ(big.value->hourly.size(), 12);
    EXPECT_EQ(big.value->daily.size(), 7);
}

TEST(FetchForecast, BerlinThroughTheConfiguredHostsWithAirQuality)
{
    qv::test::ScopedDataHome home;
    Preferences::resetStandard();
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/v1/forecast"), qv::test::freshForecast(berlinAnswer()));
    server.serve(QStringLiteral("/v1/air-quality"),
                 qv::test::recordedAnswer(QStringLiteral(QV_SERVICES_ANSWERS), QStringLiteral("berlin-air-quality.json")));
    // fetchForecast takes no host, so both have to be set before the call. The reset at the end
    // removes them again; otherwise later tests in this process would ask a port that has closed.
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::forecast), server.origin().toString());
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::airQuality), server.origin().toString());

    // Starts empty and serves all the fetches of this test.
    AirQualityCache cache;
    const WxResult<WxLive> r = QCoro::waitFor(WeatherForecast::fetchForecast(52.52, 13.405, cache));
    ASSERT_TRUE(r) << WxFetchErrors::name(r.error).toStdString();
    EXPECT_EQ(r.value->temp, 3);
    EXPECT_EQ(r.value->condition, WxCondition::rain);
    EXPECT_EQ(r.value->hourly.size(), 12);
    EXPECT_EQ(r.value->daily.size(), 7);
    // Air quality comes from a second request and is optional in the reading, so it is checked
    // before its values are read.
    ASSERT_TRUE(r.value->air);
    EXPECT_EQ(r.value->air->index, 43);
    EXPECT_EQ(r.value->air->pm10, std::nullopt); // the answer has none

    // The recorded answer as it stands is months old: still the reading, its strip from the first hour.
    server.serve(QStringLiteral("/v1/forecast"), berlinAnswer());
    EXPECT_TRUE(QCoro::waitFor(WeatherForecast::fetchForecast(52.52, 13.405, cache)));
    // The status is fine but the JSON breaks off, so the failure comes from the decoder.
    server.serve(QStringLiteral("/v1/forecast"), QByteArray("{\"current\": 1"));
    EXPECT_EQ(QCoro::waitFor(WeatherForecast::fetchForecast(52.52, 13.405, cache)).error, WxFetchError::undecodable);
    // The body is the good recording, which shows that the status decides before the body is read
    // as a forecast.
    server.serve(QStringLiteral("/v1/forecast"), berlinAnswer(), 500);
    EXPECT_EQ(QCoro::waitFor(WeatherForecast::fetchForecast(52.52, 13.405, cache)).error, WxFetchError::badStatus);
    Preferences::resetStandard();
}
