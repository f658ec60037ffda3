/*
 * Builds the text a wish is sent to the planner with, and obtains the English form of that wish.
 * `english` trims the wish first, hands it back when `isEnglish` accepts it, and otherwise awaits
 * the translator and passes the answer through `cleanedTranslation`. Each way of failing ends in
 * an empty optional, so a caller has one case to handle. `request` then adds the English section
 * only when it says something the wish does not.
 */
#include "CustomAIPlanRequest.h"

#include "CustomAIPlanText.h"
#include "custom/conversation/CustomAIConversation.h"
#include "platform/LanguageRecognizer.h"

#include <QLocale>

namespace qv::CustomAIPlan {

QString request(const QString& wish, const std::optional<QString>& english, const QDateTime& now,
                const QTimeZone& zone)
{
    const QString trimmedWish = Text::trimmed(wish);
    const QString date = QLocale::c().toString(now.toTimeZone(zone), QStringLiteral("yyyy-MM-dd (dddd)"));
    QString out = QStringLiteral("TODAY\n") + date + QStringLiteral("\n\nWISH\n") + trimmedWish;
    // Case alone makes no difference worth sending: "Weather in Paris" beside "weather in paris"
    // adds no section. This also covers a wish that was English already, since `english` returns
    // it unchanged.
    if (english && Text::lower(*english) != Text::lower(trimmedWish))
        out += QStringLiteral("\n\nTHE WISH IN ENGLISH\n") + *english;
    return out;
}

bool isEnglish(const QString& text, const platform::LanguageRecognizer& recognizer)
{
    const auto dominant = recognizer.dominantLanguage(text);
    if (!dominant || *dominant != u"en")
        return false;
    // Being dominant is not enough, because a short text can have a dominant language with little
    // certainty. At 0.6 exactly the text still counts as not English and goes to the translator.
    for (const auto& hypothesis : recognizer.hypotheses(text, 1)) {
        if (hypothesis.language == u"en")
            return hypothesis.probability > 0.6;
    }
    return false;
}

std::optional<QString> cleanedTranslation(const QString& answer, const QString& trimmedWish)
{
    static const QString quotes = QStringLiteral("\"\u201C\u201D'`");
    QString cleaned = Text::trimmed(answer);
    qsizetype start = 0;
    qsizetype end = cleaned.size();
    // Strips any run and mix of quote marks, not just matching pairs. An answer of nothing but
    // quotes leaves `start == end`, which gives an empty text and is refused below.
    while (start < end && quotes.contains(cleaned.at(start)))
        ++start;
    while (end > start && quotes.contains(cleaned.at(end - 1)))
        --end;
    cleaned = cleaned.mid(start, end - start);
    if (cleaned.isEmpty() || cleaned.contains(u'{') || cleaned.contains(QStringLiteral("\n\n")))
        return std::nullopt;
    // The limit grows with the wish and leaves room for very short ones: a wish of 10 characters
    // gives 4 * 10 + 40 = 80, so 79 characters pass and 80 are refused.
    if (Text::length(cleaned) >= 4 * Text::length(trimmedWish) + 40)
        return std::nullopt;
    return cleaned;
}

QCoro::Task<std::optional<QString>> english(QString of, CustomAIConversation* translator,
                                            const platform::LanguageRecognizer& recognizer)
{
    const QString wish = Text::trimmed(of);
    if (isEnglish(wish, recognizer))
        co_return wish;
    if (!translator)
        co_return std::nullopt;
    CustomAIConversation::Reply reply;
    try {
        reply = co_await translator->reply(wish);
    } catch (...) {
        co_return std::nullopt; // a failing translator means no translation
    }
    // A reply that holds something other than text counts as no translation.
    const QString* answer = std::get_if<QString>(&reply);
    if (!answer)
        co_return std::nullopt;
    co_return cleanedTranslation(*answer, wish);
}

} // namespace qv::CustomAIPlan
