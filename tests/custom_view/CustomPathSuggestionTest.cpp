/*
 * Gives path suggestion a parsed JSON answer and a path that does not match it, and checks which
 * real path comes back. A suggestion pairs that path with a flag, true when a rule leads to it and
 * false when only the spelling is near; no suggestion at all is an empty optional. What the
 * reference needs, the fields its items must have and the list it sits in narrow the candidates.
 * The helpers for distance, words and list paths are checked on their own.
 */
#include "custom/runtime/CustomPathSuggestion.h"
#include "custom/values/CustomJSON.h"

#include <QElapsedTimer>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

using namespace qv;
using CustomWidgetDoctor::Need;
using CustomWidgetDoctor::Reference;

namespace {

// Text that does not parse marks the test as failed and yields an empty object, so the caller can
// go on. ASSERT_TRUE would not compile here, as it returns without a value.
CustomJSON answerOf(const char* json)
{
    const auto d = CustomJSON::fromJSON(QByteArray(json));
    EXPECT_TRUE(d) << json;
    return d ? *d : CustomJSON(nlohmann::json::object());
}

Reference suggestedRef(const char* path, Need need = Need::scalar)
{
    Reference r;
    r.path = QString::fromUtf8(path);
    r.need = need;
    return r;
}

} // namespace

TEST(CustomPathSuggestion, EachRungOfTheLadder)
{
    // The price is a text with a decimal comma, which must still satisfy a need for a number.
    const CustomJSON answer = answerOf(R"({"main": {"temp_max": 21, "feelsLike": 19, "humidity": 60},
                                      "items": [{"title": "a", "price": "1,5"}],
                                      "wind": {"speed": 3}, "windSpeedAvg": 2, "cityName": "Lisbon"})");
    struct Case {
        const char* written;
        Need need;
        std::optional<CustomPathSuggestion::Suggestion> expected;
    } cases[] = {
        {"Main.Temp-Max", Need::scalar, {{"main.temp_max", true}}},        // 2: case, underscores, hyphens
        {"data.main.humidity", Need::scalar, {{"main.humidity", true}}},   // 3: a wrapper in front
        {"weather.wind.speed", Need::scalar, {{"wind.speed", true}}},      // 4: the candidate ends the written path
        {"items.title", Need::scalar, {{"items.0.title", true}}},          // 5: a list position left out
        {"speed", Need::number, {{"wind.speed", true}}},                   // 4 again: the tail
        {"like_feels", Need::scalar, {{"main.feelsLike", true}}},          // 8: all words, another order
        {"humidty", Need::scalar, {{"main.humidity", false}}},             // 9: near spelling
        {"citynam", Need::scalar, {{"cityName", false}}},                  // 9
        {"zz", Need::scalar, std::nullopt},                                // nothing near
        {"items.0.price", Need::number, {{"items.0.price", true}}},        // a text that reads as a number
    };
    // One expectation serves the whole table, so the written path is printed to tell which case
    // failed. For example, "humidty" is one letter short of "humidity" and so comes back with
    // false.
    for (const Case& c : cases)
        EXPECT_EQ(CustomPathSuggestion::suggestion(suggestedRef(c.written, c.need), answer), c.expected) << c.written;
}

TEST(CustomPathSuggestion, ListsAndItemFields)
{
    // "points" resembles none of these names, so the item field decides: only the items of b carry
    // a value.
    const CustomJSON answer = answerOf(R"({"a": [{"name": "x"}], "b": [{"value": 3}], "empty": []})");
    Reference chart = suggestedRef("points", Need::array);
    chart.itemFields = {QStringLiteral("value")};
    EXPECT_EQ(CustomPathSuggestion::suggestion(chart, answer), (CustomPathSuggestion::Suggestion{QStringLiteral("b"), true}));

    Reference field = suggestedRef("titel");
    field.listPath = QStringLiteral("empty");
    // An empty list has no items whose fields could be suggested.
    EXPECT_FALSE(CustomPathSuggestion::suggestion(field, answer));
    field.listPath = QStringLiteral("a");
    field.path = QStringLiteral("nam");
    // The suggestion is relative to an item of the list: "name", not "a.0.name".
    EXPECT_EQ(CustomPathSuggestion::suggestion(field, answer), (CustomPathSuggestion::Suggestion{QStringLiteral("name"), false}));

    // A list at the root is written as ".", and one inside its first item as "0.x".
    EXPECT_EQ(CustomPathSuggestion::arrayPaths(answerOf(R"([{"x": [1]}])"), 40), (QStringList{".", "0.x"}));
}

TEST(CustomPathSuggestion, DistancesCountCharactersAsSeen)
{
    // Two letters replaced (k by s, e by i) and a g added make 3.
    EXPECT_EQ(CustomPathSuggestion::distance("kitten", "sitting"), 3);
    EXPECT_EQ(CustomPathSuggestion::distance("", "abc"), 3);
    // An emoji and a letter with a combining mark are one character each.
    EXPECT_EQ(CustomPathSuggestion::distance(QString::fromUtf8("a\xF0\x9F\x98\x80"), QString::fromUtf8("ae\xCC\x81")), 1);
    // Words come back in lower case and sorted, not in written order, which is what lets
    // "like_feels" meet "feelsLike".
    EXPECT_EQ(CustomPathSuggestion::words("cityNameFull"), (QStringList{"city", "full", "name"}));
    EXPECT_EQ(CustomPathSuggestion::words("city_name-full"), (QStringList{"city", "full", "name"}));
    // A run of capitals is not split, so this stays one word.
    EXPECT_EQ(CustomPathSuggestion::words("HTTPCode"), (QStringList{"httpcode"}));
}

TEST(CustomPathSuggestion, HugeAndDeepAnswersAreBounded)
{
    // 400 objects nested in one another around a single number, built as text so that the parser
    // meets the depth too.
    std::string deep;
    for (int i = 0; i < 400; ++i)
        deep += R"({"k":)";
    deep += "1";
    for (int i = 0; i < 400; ++i)
        deep += "}";
    nlohmann::json wide = nlohmann::json::object();
    for (int i = 0; i < 10000; ++i)
        wide["key" + std::to_string(i)] = i;
    QElapsedTimer clock;
    clock.start();
    const auto d = CustomJSON::fromJSON(QByteArray::fromStdString(deep));
    // The parser may refuse such depth, and either outcome passes; what matters is that the call
    // returns in time.
    if (d)
        CustomPathSuggestion::suggestion(suggestedRef("k.k.x", Need::array), *d);
    // None of the 10000 keys is near twelve z's, so the search has to give up without a match.
    EXPECT_FALSE(CustomPathSuggestion::suggestion(suggestedRef("zzzzzzzzzzzz"), CustomJSON(wide)).has_value());
    // One limit of two seconds covers parsing the deep answer and both searches; building the
    // inputs happens before the clock starts.
    EXPECT_LT(clock.elapsed(), 2000);
}
