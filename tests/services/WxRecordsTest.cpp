/*
 * Checks the small value rules of the weather code: air quality bands, place details, the choice
 * of temperature unit, the mapping of weather codes, equality of live records and the shared hub's
 * signal. Most tests are tables of inputs with their expected results, chosen around limits and
 * missing values. They are independent of each other; only the last touches an object shared by
 * the whole process.
 */
#include "look/LiveBackdropView.h"
#include "services/weather/GeoSuggestion.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherUnits.h"
#include "services/weather/WxLive.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(WxAirQualityBand, ThresholdsAtTwentyFortySixtyEightyAndHundred)
{
    // A limit belongs to the band above it: 19 is good and 20 fair, 39 fair and 40 moderate. The
    // ends are open, so -3 still reads as good and 250 as extreme.
    const std::vector<std::pair<int, WxAirQuality::Band>> cases{
        {-3, WxAirQuality::Band::good},     {19, WxAirQuality::Band::good},
        {20, WxAirQuality::Band::fair},     {39, WxAirQuality::Band::fair},
        {40, WxAirQuality::Band::moderate}, {60, WxAirQuality::Band::poor},
        {99, WxAirQuality::Band::veryPoor}, {100, WxAirQuality::Band::extreme},
        {250, WxAirQuality::Band::extreme},
    };
    for (const auto& [index, band] : cases)
        EXPECT_EQ((WxAirQuality{index, 0, 0}.band()), band) << index;
    EXPECT_EQ(WxAirQuality::title(WxAirQuality::Band::veryPoor), QStringLiteral("Very poor"));
}

TEST(GeoSuggestionDetail, JoinsAreaAndCountryThatArePresent)
{
    GeoSuggestion s;
    s.admin = QStringLiteral("Bavaria");
    s.country = QStringLiteral("Germany");
    EXPECT_EQ(s.detail(), QStringLiteral("Bavaria, Germany"));
    s.admin.reset();
    EXPECT_EQ(s.detail(), QStringLiteral("Germany"));
    // An empty area counts like an absent one: with no country either, the result is empty and
    // holds no stray separator.
    s.admin = QString();
    s.country.reset();
    EXPECT_EQ(s.detail(), QString());
}

TEST(WeatherUnits, FahrenheitByCountryElseEnglishWithUSMeasurement)
{
    struct Case { std::optional<QString> country; QString language; bool us; bool expected; };
    // A known country decides alone and in either letter case: "pr" gives Fahrenheit despite
    // German and metric, "DE" refuses it despite English and US measurement. Without a country
    // both English and US measurement are needed. An empty country text counts as none.
    const std::vector<Case> cases{
        {QStringLiteral("pr"), QStringLiteral("de"), false, true},
        {QStringLiteral("DE"), QStringLiteral("en"), true, false},
        {std::nullopt, QStringLiteral("en"), true, true},
        {std::nullopt, QStringLiteral("de"), true, false},
        {std::nullopt, QStringLiteral("en"), false, false},
        {QString(), QStringLiteral("en"), true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherUnits::prefersFahrenheit(c.country, c.language, c.us), c.expected)
            << c.country.value_or(QStringLiteral("<none>")).toStdString() << " " << c.language.toStdString();
}

TEST(WxConditions, WmoCodesMapToFourSkiesAndOneToOneToTheBackdrop)
{
    // Codes outside the known ones (4, -1, 100) fall back to clouds. Snow comes in two separate
    // runs, with the rain showers 80 to 82 between them, so a single range check would not do.
    const std::vector<std::pair<long long, WxCondition>> cases{
        {0, WxCondition::clear},  {1, WxCondition::clear},  {2, WxCondition::clouds}, {3, WxCondition::clouds},
        {45, WxCondition::clouds}, {48, WxCondition::clouds}, {51, WxCondition::rain}, {56, WxCondition::rain},
        {67, WxCondition::rain},  {71, WxCondition::snow},  {77, WxCondition::snow},  {80, WxCondition::rain},
        {82, WxCondition::rain},  {85, WxCondition::snow},  {86, WxCondition::snow},  {95, WxCondition::rain},
        {96, WxCondition::rain},  {99, WxCondition::rain},  {4, WxCondition::clouds},  {-1, WxCondition::clouds},
        {100, WxCondition::clouds},
    };
    for (const auto& [code, condition] : cases)
        EXPECT_EQ(WxConditions::fromWmo(code), condition) << code;

    // The round trip fails if two conditions share a name or one name is not read back.
    for (WxCondition c : WxConditions::all())
        EXPECT_EQ(WxConditions::fromName(WxConditions::name(c)), c);
}

TEST(WxLiveEquality, AnyFieldDifferenceIsAChange)
{
    WxLive a;
    a.timeZone = QTimeZone(3600);
    a.rain = {WxRainStep{QDateTime(QDate(2025, 3, 14), QTime(9, 0), QTimeZone(3600)), 0.3}};
    WxLive b = a;
    EXPECT_EQ(a, b);
    b.rain[0].mm = 0.4;
    EXPECT_NE(a, b);
    // Starting again from a copy leaves one difference at a time, so each inequality is owed to
    // the field just changed.
    b = a;
    b.approximate = true;
    EXPECT_NE(a, b);
    b = a;
    b.timeZone = QTimeZone(7200);
    EXPECT_NE(a, b);
}

TEST(WeatherHub, OneSharedHubSignals)
{
    int changes = 0;
    // As the context object, the receiver ends the connection when it is destroyed. It is declared
    // after the counter and so goes first, which keeps the lambda from reaching a dead counter
    // through the lasting hub.
    QObject receiver;
    QObject::connect(&WeatherHub::shared(), &WeatherHub::changed, &receiver, [&] { ++changes; });
    WeatherHub::shared().notify();
    // The count is read without running an event loop, so the signal has to arrive directly within
    // notify().
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(&WeatherHub::shared(), &WeatherHub::shared());
}
