#include "custom/importer/CustomSymbols.h"
#include "custom/planner/CustomAIPlanReading.h"
#include "custom/planner/CustomAIPlanText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

using namespace CustomAIPlan;

QMap<QString, QString> fields(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QMap<QString, QString> out;
    for (const auto& [k, v] : rows)
        out.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return out;
}

TEST(CustomAIPlanText, TrimsCasesAndCounts)
{
    EXPECT_EQ(Text::trimmedSpace(QStringLiteral("\u00A0 a b\t")), QStringLiteral("a b"));
    EXPECT_EQ(Text::trimmedSpace(QStringLiteral("\na\n")), QStringLiteral("\na\n"));
    EXPECT_EQ(Text::trimmed(QStringLiteral("\u2028\u0085 a\u2029\r\n")), QStringLiteral("a"));
    // A family emoji is one character, and a cut never splits it.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(Text::length(family + QStringLiteral("ab")), 3);
    EXPECT_EQ(Text::left(family + QStringLiteral("ab"), 1), family);
    EXPECT_EQ(Text::filtered(QStringLiteral("a\U0001D400\xD800-1"), Text::isLetter), QStringLiteral("a\U0001D400"));
    EXPECT_TRUE(Text::hasLoneSurrogate(QString(QChar(0xDC00))));
}

TEST(CustomAIPlanText, ReadsAndWritesNumbersWithoutALocale)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"5", 5}, {"-2.5", -2.5}, {"+1e3", 1000}, {".5", 0.5}, {"1,5", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e999", std::nullopt}, {" 5", std::nullopt}, {"0x10", std::nullopt},
        {"", std::nullopt}, {"5%", std::nullopt}, {"++5", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Text::parseDouble(QString::fromUtf8(text)), expected) << text;
    EXPECT_EQ(Text::shortestDouble(25), QStringLiteral("25.0"));
    EXPECT_EQ(Text::shortestDouble(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(Text::shortestDouble(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(Text::shortestDouble(1e12), QStringLiteral("1000000000000.0"));
    EXPECT_EQ(Text::fixed(1234.5, 2), QStringLiteral("1234.50"));
}

TEST(CustomAIPlanReading, WordsOfScalars)
{
    using Json = nlohmann::ordered_json;
    EXPECT_EQ(word(Json(5)), QStringLiteral("5"));
    EXPECT_EQ(word(Json(2.0)), QStringLiteral("2"));
    EXPECT_EQ(word(Json(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(word(Json(1e12)), QStringLiteral("1000000000000.0"));
    EXPECT_EQ(word(Json(999999999999.0)), QStringLiteral("999999999999"));
    EXPECT_EQ(word(Json(true)), QStringLiteral("true"));
    EXPECT_EQ(word(Json(" x ")), QStringLiteral(" x "));
    EXPECT_EQ(word(Json(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(word(Json(nullptr)), std::nullopt);
    EXPECT_EQ(word(Json::array()), std::nullopt);
}

TEST(CustomAIPlanReading, AnswersWithoutAPlan)
{
    const char* const answers[] = {
        "Sure! I would show a clock and the weather.",
        "",
        R"({"pieces":["clock","weather"]})",
        R"({"name":"x"})",
        R"({"pieces":[{"kind":7}]})",
        R"({"kind":7,"type":"clock"})",
        R"(["clock","weather"])",
        R"("clock")",
        R"({"pieces":{"kind":"clock"}})",
    };
    for (const char* answer : answers)
        EXPECT_FALSE(read(QString::fromUtf8(answer))) << answer;
}

TEST(CustomAIPlanReading, MessyAnswersBecomePlans)
{
    struct Case {
        const char* answer;
        QList<Piece> pieces;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {"Here you go:\n```json\n{\"name\":\"Desk\",\"pieces\":[{\"kind\":\"clock\"}]}\n```\nEnjoy!",
         {{QStringLiteral("clock"), {}}}, QStringLiteral("Desk")},
        {R"([{"kind":"battery"},{"kind":"cpu"}])",
         {{QStringLiteral("battery"), {}}, {QStringLiteral("cpu"), {}}}, std::nullopt},
        {R"({"kind":"clock","place":"London"})", {{QStringLiteral("clock"), fields({{"place", "London"}})}}, std::nullopt},
        {R"({"pieces":{"kind":"x"},"parts":[{"kind":"clock"}]})", {{QStringLiteral("clock"), {}}}, std::nullopt},
        {R"({"pieces":[{"type":"Weather At","place":"Tokyo"}]})",
         {{QStringLiteral("weatherat"), fields({{"place", "Tokyo"}})}}, std::nullopt},
        {R"({"pieces":[{"kind":"timer","minutes":25, "focus"}]})",
         {{QStringLiteral("timer"), fields({{"minutes", "25"}, {"focus", "true"}})}}, std::nullopt},
        {R"({"pieces":[{"kind":"checklist","tasks":["Water; plants","Walk"]}]})",
         {{QStringLiteral("checklist"), fields({{"items", "Water, plants;Walk"}})}}, std::nullopt},
        {R"({"pieces":[{"kind":"checklist","items":[]}]})",
         {{QStringLiteral("checklist"), fields({{"items", ""}})}}, std::nullopt},
        {R"({"pieces":[{"kind":"crypto","coin":["bitcoin"],"n":2.5,"m":2.0,"e":1e12,"x":{"a":1},"z":null}]})",
         {{QStringLiteral("crypto"), fields({{"coin", "bitcoin"}, {"n", "2.5"}, {"m", "2"}, {"e", "1000000000000.0"}})}},
         std::nullopt},
        {R"({"pieces":[{"kind":"cpu","Show":"bar"}]})", {{QStringLiteral("cpu"), fields({{"show", "bar"}})}}, std::nullopt},
        // Keys that differ only in case: the first in the answer stays.
        {R"({"pieces":[{"kind":"cpu","Label":"A","label":"B"}]})",
         {{QStringLiteral("cpu"), fields({{"label", "A"}})}}, std::nullopt},
        // A number too large for a double is no text; "Kind" is no kind key and stays a field.
        {R"({"pieces":[{"Kind":"x","kind":"clock","max":1e999,"min":-1e999}]})",
         {{QStringLiteral("clock"), fields({{"kind", "x"}})}}, std::nullopt},
        // A present "kind" that is no text is not replaced by "type".
        {R"({"pieces":[{"kind":["x"],"type":"clock"},{"kind":" Mac-Battery! "}]})",
         {{QStringLiteral("macbattery"), {}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto plan = read(QString::fromUtf8(c.answer));
        ASSERT_TRUE(plan) << c.answer;
        EXPECT_EQ(plan->pieces, c.pieces) << c.answer << "\n" << describe(*plan).constData();
        EXPECT_EQ(plan->name, c.name) << c.answer;
    }
}

TEST(CustomAIPlanReading, TheFirstListOfSeveralValuesSplitsThePiece)
{
    const auto plan = read(QStringLiteral(
        R"({"pieces":[{"kind":"clock","label":"Cities","place":["Europe/Berlin","Asia/Tokyo"],"style":["a","b"]}]})"));
    ASSERT_TRUE(plan);
    const QList<Piece> expected = {
        {QStringLiteral("clock"), fields({{"place", "Europe/Berlin"}, {"style", "a"}})},
        {QStringLiteral("clock"), fields({{"place", "Asia/Tokyo"}, {"style", "a"}})},
    };
    EXPECT_EQ(plan->pieces, expected);
}

TEST(CustomAIPlanReading, RootFields)
{
    CustomSymbols::setExists([](const QString& name) { return name == u"clock"; });
    const auto plan = read(QStringLiteral(
        R"({"name":"N","english":"E","wish":"W","accent":"red","symbol":"clock","pieces":[{"kind":"clock"}]})"));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->english, QStringLiteral("E"));
    EXPECT_TRUE(plan->accent && plan->accent->startsWith(u'#'));
    EXPECT_EQ(plan->symbol, QStringLiteral("clock"));

    const auto other = read(QStringLiteral(
        R"({"english":5,"wish":"W","accent":7,"color":"red","symbol":"no.such.symbol","pieces":[{"kind":"clock"}]})"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->english, std::nullopt);
    EXPECT_EQ(other->accent, std::nullopt);
    EXPECT_EQ(other->symbol, std::nullopt);
    CustomSymbols::setExists({});
}

TEST(CustomAIPlanReading, FieldIsTrimmedAndBlankIsNone)
{
    const Piece piece{QStringLiteral("clock"), fields({{"label", "   "}, {"place", "  Berlin \n"}})};
    EXPECT_EQ(piece.field(QStringLiteral("label")), std::nullopt);
    EXPECT_EQ(piece.field(QStringLiteral("place")), QStringLiteral("Berlin"));
    EXPECT_EQ(piece.field(QStringLiteral("Place")), std::nullopt);
}

TEST(CustomAIPlanReading, HostileAnswersNeverCrash)
{
    EXPECT_FALSE(read(QString(10000, u'[') + QString(10000, u']')));
    EXPECT_FALSE(read(QStringLiteral("{\"pieces\":") + QString(10000, u'[')));
    EXPECT_FALSE(read(QStringLiteral("{\"kind\":\"clock\"}") + QString(largestAnswer, u' ')));
    // Lists of many values, long kinds, kinds empty after reduction.
    QString many = QStringLiteral(R"({"kind":"clock","place":[)");
    for (int i = 0; i < 5000; ++i)
        many += QStringLiteral("\"p%1\",").arg(i);
    many += QStringLiteral("\"last\"]}");
    const auto split = read(many);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->pieces.size(), 5001);
    const auto empty = read(QStringLiteral(R"({"pieces":[{"kind":"!!!"},{"kind":")") + QString(10000, u'x') +
                            QStringLiteral("\"}]}"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->pieces.first().kind, QString());
    EXPECT_EQ(empty->pieces.last().kind.size(), 10000);
    // A lone surrogate in the answer.
    EXPECT_TRUE(read(QStringLiteral(R"({"kind":"clock","label":")") + QChar(0xD800) + QStringLiteral("\"}")));
}

} // namespace
} // namespace qv
