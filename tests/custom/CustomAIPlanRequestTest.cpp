#include "custom/conversation/CustomAIConversation.h"
#include "custom/planner/CustomAIPlanRequest.h"
#include "platform/LanguageRecognizer.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

using namespace CustomAIPlan;

// Calls a text English when it starts with an upper-case ASCII letter, with the given probability.
class FakeRecognizer final : public platform::LanguageRecognizer {
public:
    explicit FakeRecognizer(double probability = 0.9) : m_probability(probability) {}
    std::optional<QString> dominantLanguage(const QString& text) const override
    {
        if (text.isEmpty())
            return std::nullopt;
        return text.at(0).unicode() >= 'A' && text.at(0).unicode() <= 'Z' ? QStringLiteral("en") : QStringLiteral("de");
    }
    QList<platform::LanguageHypothesis> hypotheses(const QString& text, int) const override
    {
        const auto d = dominantLanguage(text);
        if (!d)
            return {};
        return {{*d, m_probability}};
    }

private:
    double m_probability;
};

// Answers each turn with the next scripted reply and records what it was asked.
class ScriptedConversation final : public CustomAIConversation {
public:
    explicit ScriptedConversation(std::optional<Reply> answer, bool throws = false) : m_answer(std::move(answer)), m_throws(throws) {}
    QCoro::Task<Reply> reply(QString to) override
    {
        asked.append(to);
        if (m_throws)
            throw std::runtime_error("model gone");
        co_return *m_answer;
    }
    QStringList asked;

private:
    std::optional<Reply> m_answer;
    bool m_throws;
};

std::optional<QString> englishOf(const QString& wish, CustomAIConversation* translator, const platform::LanguageRecognizer& r)
{
    return QCoro::waitFor(english(wish, translator, r));
}

TEST(CustomAIPlanRequest, RequestTextExactly)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2025, 12, 15), QTime(10, 0), berlin);
    EXPECT_EQ(request(QStringLiteral("  Uhr in Tokio \n"), std::nullopt, now, berlin),
              QStringLiteral("TODAY\n2025-12-15 (Monday)\n\nWISH\nUhr in Tokio"));
    EXPECT_EQ(request(QStringLiteral("Uhr in Tokio"), QStringLiteral(" Clock in Tokyo "), now, berlin),
              QStringLiteral("TODAY\n2025-12-15 (Monday)\n\nWISH\nUhr in Tokio\n\nTHE WISH IN ENGLISH\n Clock in Tokyo "));
    // Differs only in case: no English section.
    EXPECT_EQ(request(QStringLiteral("clock in tokyo"), QStringLiteral("Clock in Tokyo"), now, berlin),
              QStringLiteral("TODAY\n2025-12-15 (Monday)\n\nWISH\nclock in tokyo"));
    // The date is the day in the given zone: late on Monday in New York is Tuesday in Tokyo.
    const QDateTime late(QDate(2025, 12, 15), QTime(23, 30), QTimeZone("America/New_York"));
    EXPECT_TRUE(request(QStringLiteral("x"), std::nullopt, late, QTimeZone("Asia/Tokyo")).startsWith(
        QStringLiteral("TODAY\n2025-12-16 (Tuesday)\n")));
}

TEST(CustomAIPlanRequest, EnglishWishIsItselfAndAsksNoTranslator)
{
    FakeRecognizer recognizer;
    ScriptedConversation translator(CustomAIConversation::Reply(QStringLiteral("never")));
    EXPECT_EQ(englishOf(QStringLiteral("  What time is it in Tokyo?  "), &translator, recognizer),
              QStringLiteral("What time is it in Tokyo?"));
    EXPECT_TRUE(translator.asked.isEmpty());
    // Dominant English below the 0.6 threshold goes to the translator.
    FakeRecognizer unsure(0.6);
    EXPECT_FALSE(isEnglish(QStringLiteral("What"), unsure));
    EXPECT_FALSE(englishOf(QStringLiteral("uhr in tokio"), nullptr, recognizer));
}

TEST(CustomAIPlanRequest, TranslatorAnswersAreChecked)
{
    FakeRecognizer recognizer;
    const QString wish = QStringLiteral("uhr in tokio bitte!!"); // 20 characters
    ASSERT_EQ(wish.size(), 20);
    struct Case {
        QString answer;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("\u201CClock in Tokyo, please\u201D\n"), QStringLiteral("Clock in Tokyo, please")},
        {QStringLiteral("`'\"It's \"fine\"'`"), QStringLiteral("It's \"fine")},
        {QStringLiteral("{\"english\":\"Clock\"}"), std::nullopt},
        {QStringLiteral("Clock in Tokyo.\n\nOr: a clock."), std::nullopt},
        {QStringLiteral("Clock\nin Tokyo"), QStringLiteral("Clock\nin Tokyo")},
        {QStringLiteral("  \u201C\u201D  "), std::nullopt},
        {QString(119, u'a'), QString(119, u'a')},
        {QString(120, u'a'), std::nullopt},
    };
    for (const Case& c : cases) {
        ScriptedConversation translator(CustomAIConversation::Reply(c.answer));
        EXPECT_EQ(englishOf(QStringLiteral(" ") + wish + QStringLiteral("\n"), &translator, recognizer), c.expected)
            << c.answer.toStdString();
        EXPECT_EQ(translator.asked, QStringList{wish});
    }
}

TEST(CustomAIPlanRequest, AFailingTranslatorGivesNothing)
{
    FakeRecognizer recognizer;
    ScriptedConversation throwing(std::nullopt, true);
    EXPECT_EQ(englishOf(QStringLiteral("uhr"), &throwing, recognizer), std::nullopt);
    ScriptedConversation failing(CustomAIConversation::Reply(CustomAIConversationError{QStringLiteral("offline")}));
    EXPECT_EQ(englishOf(QStringLiteral("uhr"), &failing, recognizer), std::nullopt);
    // An empty wish is no English; the translator is asked with an empty text and 40 characters are too many.
    ScriptedConversation echo(CustomAIConversation::Reply(QString(40, u'a')));
    EXPECT_EQ(englishOf(QString(), &echo, recognizer), std::nullopt);
    EXPECT_EQ(echo.asked, QStringList{QString()});
}

TEST(CustomAIPlanRequest, Cld2TellsClearEnglishFromGerman)
{
    const auto cld2 = platform::LanguageRecognizer::system();
    EXPECT_TRUE(isEnglish(QStringLiteral("Show me the weather in London and the time in Tokyo, please."), *cld2));
    EXPECT_TRUE(isEnglish(QStringLiteral("I would like a widget that shows my battery and the current price of bitcoin."), *cld2));
    EXPECT_FALSE(isEnglish(QStringLiteral("Zeig mir bitte das Wetter in Berlin und die Uhrzeit in Tokio."), *cld2));
    EXPECT_FALSE(isEnglish(QStringLiteral("Ich möchte ein Widget, das meinen Akku und den aktuellen Bitcoin-Preis zeigt."), *cld2));
    EXPECT_FALSE(isEnglish(QString(), *cld2));
    EXPECT_FALSE(isEnglish(QString(QChar(0xD800)), *cld2));
}

} // namespace
} // namespace qv
