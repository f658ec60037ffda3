#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qv {
class CustomAIConversation;
namespace platform {
class LanguageRecognizer;
}
} // namespace qv

// The planner model's user turn and the English form of a wish.
namespace qv::CustomAIPlan {

// "TODAY\n<yyyy-MM-dd (EEEE)>\n\nWISH\n<wish>" and, when the English text
// differs from the wish in more than letter case, "\n\nTHE WISH IN
// ENGLISH\n<english>". The date is `now` in `zone`, always in English.
QString request(const QString& wish, const std::optional<QString>& english, const QDateTime& now,
                const QTimeZone& zone = QTimeZone::systemTimeZone());

// The English wish: the trimmed wish when it is English, else the
// translator's cleaned answer when it passes the checks, else none. Never
// throws; the wish and its translation never reach the log.
QCoro::Task<std::optional<QString>> english(QString of, CustomAIConversation* translator,
                                            const platform::LanguageRecognizer& recognizer);

// The translator's answer as the English wish, or none: quotes trimmed,
// refused when empty, JSON, several paragraphs, or 4n + 40 characters or more.
std::optional<QString> cleanedTranslation(const QString& answer, const QString& trimmedWish);

// English is the dominant language and its top hypothesis has a
// probability above 0.6.
bool isEnglish(const QString& text, const platform::LanguageRecognizer& recognizer);

} // namespace qv::CustomAIPlan
