#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qv {
class DateDetector;
}

// Facts read straight from the user's words: a currency, a coin, a country,
// a place, a repository, a date, a duration. Each gives a value or none;
// the text is only ever a subject, never part of a pattern.
namespace qv::CustomAIPlan {

struct NamedDay {
    QStringList words;
    int month = 0;
    int day = 0;
};

// Word tables, in their fixed order.
const QList<QPair<QString, QString>>& currencyWords(); // word or sign → ISO 4217
const QList<QPair<QString, QString>>& coinNames();     // ticker → coin id
const QList<QPair<QString, QString>>& countryWords();  // English or German name → ISO 3166
const QList<NamedDay>& namedDays();

// The code of the earliest currency word (whole words) or sign (€ $ £ ¥).
// "won" and "pound" count too: callers use it only for coin and metal pieces.
std::optional<QString> currencyIn(const QString& text);
// A table word, else exactly three letters in capitals.
std::optional<QString> currency(const std::optional<QString>& field);
// A table ticker, else a slug of 2 to 40 characters ("shiba-inu").
std::optional<QString> coin(const QString& field);
// Two letters in capitals, else a table name.
std::optional<QString> countryCode(const QString& field);
// The words after in/for/at/near/of that start with capitals ("New York").
std::optional<QString> place(const QString& text);
// The first owner/name path, also behind the code host's web address.
std::optional<QPair<QString, QString>> repository(const QString& text,
                                                  const QString& webHost = QStringLiteral("github.com"));
// A named day's next date (today counting), else the first written date with
// a digit, as "yyyy-MM-dd"; the day is `now` in `zone`.
std::optional<QString> date(const QString& wish, const QString& english, const QDateTime& now,
                            const QTimeZone& zone, const DateDetector& detector);
std::optional<QString> date(const QString& wish, const QString& english, const QDateTime& now);
// A duration in minutes: "half an hour", "25-minute", "1,5 Stunden", "90 sec".
std::optional<double> minutes(const QString& text);

} // namespace qv::CustomAIPlan
