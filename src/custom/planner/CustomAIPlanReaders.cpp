/*
 * Picks single facts out of free text or out of one field of a plan, and gives none when nothing
 * fits. Readers of a field lower-case and trim it, try a word table and then fall back on a
 * general form such as a three-letter code. Readers of whole sentences search for the first
 * fitting word or pattern instead. The tables are built once on first use and shared by later
 * calls, and their row order matters where the first hit wins.
 */
#include "CustomAIPlanReaders.h"

#include "CustomAIPlanText.h"
#include "DateDetector.h"

#include <QRegularExpression>

#include <algorithm>

namespace qv::CustomAIPlan {
namespace {

// Decodes the literals as UTF-8, which "€" and "österreich" need, and keeps the rows in the order
// given.
QList<QPair<QString, QString>> table(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [word, code] : rows)
        out.append({QString::fromUtf8(word), QString::fromUtf8(code)});
    return out;
}

// Exact comparison, first row wins. The tables are in lower case, so callers lower-case the word
// first.
std::optional<QString> lookup(const QList<QPair<QString, QString>>& rows, const QString& word)
{
    for (const auto& [w, code] : rows) {
        if (w == word)
            return code;
    }
    return std::nullopt;
}

bool isCurrencySign(char32_t c)
{
    return c == U'€' || c == U'$' || c == U'£' || c == U'¥';
}

// Lets \b, \s and \d follow Unicode, so that a word boundary is also right next to letters such as
// "ü".
constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

} // namespace

const QList<QPair<QString, QString>>& currencyWords()
{
    static const auto rows = table({
        {"euro", "EUR"}, {"euros", "EUR"}, {"€", "EUR"},
        {"dollar", "USD"}, {"dollars", "USD"}, {"us dollar", "USD"}, {"us dollars", "USD"}, {"usd", "USD"}, {"$", "USD"},
        {"pound", "GBP"}, {"pounds", "GBP"}, {"£", "GBP"},
        {"yen", "JPY"}, {"¥", "JPY"},
        {"franc", "CHF"}, {"franken", "CHF"},
        {"zloty", "PLN"}, {"złoty", "PLN"},
        {"lira", "TRY"}, {"won", "KRW"}, {"rupee", "INR"}, {"yuan", "CNY"},
    });
    return rows;
}

const QList<QPair<QString, QString>>& coinNames()
{
    static const auto rows = table({
        {"btc", "bitcoin"}, {"xbt", "bitcoin"}, {"eth", "ethereum"}, {"ether", "ethereum"},
        {"sol", "solana"}, {"doge", "dogecoin"}, {"ada", "cardano"}, {"xrp", "ripple"},
        {"ltc", "litecoin"}, {"bnb", "binancecoin"}, {"dot", "polkadot"}, {"matic", "matic-network"},
        {"avax", "avalanche-2"}, {"link", "chainlink"}, {"xlm", "stellar"}, {"xmr", "monero"},
        {"trx", "tron"}, {"usdt", "tether"}, {"shib", "shiba-inu"}, {"ton", "the-open-network"},
    });
    return rows;
}

const QList<QPair<QString, QString>>& countryWords()
{
    static const auto rows = table({
        {"germany", "DE"}, {"deutschland", "DE"}, {"austria", "AT"}, {"österreich", "AT"},
        {"switzerland", "CH"}, {"schweiz", "CH"}, {"france", "FR"}, {"frankreich", "FR"},
        {"italy", "IT"}, {"italien", "IT"}, {"spain", "ES"}, {"spanien", "ES"},
        {"netherlands", "NL"}, {"niederlande", "NL"}, {"holland", "NL"}, {"belgium", "BE"}, {"belgien", "BE"},
        {"united kingdom", "GB"}, {"england", "GB"}, {"britain", "GB"}, {"großbritannien", "GB"},
        {"ireland", "IE"}, {"irland", "IE"},
        {"united states", "US"}, {"usa", "US"}, {"america", "US"}, {"amerika", "US"},
        {"canada", "CA"}, {"kanada", "CA"}, {"poland", "PL"}, {"polen", "PL"}, {"turkey", "TR"}, {"türkei", "TR"},
        {"japan", "JP"}, {"korea", "KR"}, {"china", "CN"}, {"sweden", "SE"}, {"schweden", "SE"},
        {"norway", "NO"}, {"norwegen", "NO"}, {"denmark", "DK"}, {"dänemark", "DK"}, {"portugal", "PT"},
        {"finland", "FI"}, {"finnland", "FI"}, {"czech", "CZ"}, {"tschechien", "CZ"},
        {"australia", "AU"}, {"australien", "AU"},
    });
    return rows;
}

const QList<NamedDay>& namedDays()
{
    // The order is a rule: date() takes the first row with a word contained in the text.
    // "christmas eve" also contains "christmas", and "new year's eve" contains "new year", so the
    // eves must come before the shorter names.
    static const QList<NamedDay> days = {
        {{QStringLiteral("christmas eve"), QStringLiteral("heiligabend"), QStringLiteral("heiliger abend")}, 12, 24},
        {{QStringLiteral("christmas"), QStringLiteral("weihnacht"), QStringLiteral("xmas"), QStringLiteral("noël"),
          QStringLiteral("navidad"), QStringLiteral("natale")},
         12, 25},
        {{QStringLiteral("new year's eve"), QStringLiteral("new years eve"), QStringLiteral("silvester")}, 12, 31},
        {{QStringLiteral("new year"), QStringLiteral("neujahr"), QStringLiteral("neues jahr")}, 1, 1},
        {{QStringLiteral("halloween")}, 10, 31},
        {{QStringLiteral("summer"), QStringLiteral("sommer"), QStringLiteral("midsummer")}, 6, 21},
        {{QStringLiteral("winter")}, 12, 21},
        {{QStringLiteral("spring"), QStringLiteral("frühling")}, 3, 20},
        {{QStringLiteral("autumn"), QStringLiteral("herbst")}, 9, 23},
        {{QStringLiteral("valentine")}, 2, 14},
    };
    return days;
}

// Rewrites the text as lower-case words between single characters of space, then looks for each
// table row and keeps the hit furthest to the left. In "50€ or dollars" the sign is at index 3 of
// the padded text and " dollars " at 7, so the answer is EUR.
std::optional<QString> currencyIn(const QString& text)
{
    QString padded = QStringLiteral(" ");
    padded.reserve(text.size() + 2);
    // Whole code points, so that a pair is one letter and a lone surrogate a space.
    const QString lowered = Text::lower(text);
    Text::forEachCodePoint(lowered, [&](char32_t c, qsizetype start, qsizetype size) {
        // Punctuation turns into a space, so "euros," still matches as a whole word. The currency
        // signs must survive here, because they are searched for below.
        if (c != Text::invalidCodePoint && (Text::isLetter(c) || Text::isNumber(c) || isCurrencySign(c)))
            padded.append(QStringView(lowered).mid(start, size));
        else
            padded.append(u' ');
    });
    padded.append(u' ');
    qsizetype best = -1;
    std::optional<QString> code;
    for (const auto& [word, c] : currencyWords()) {
        // Signs are the one-character rows and may touch a number, as in "$5". Longer words need a
        // space on both sides, so "won" is not found inside "wonder".
        const QString needle = word.size() == 1 ? word : QStringLiteral(" ") + word + QStringLiteral(" ");
        const qsizetype at = padded.indexOf(needle);
        if (at >= 0 && (best < 0 || at < best)) {
            best = at;
            code = c;
        }
    }
    return code;
}

std::optional<QString> currency(const std::optional<QString>& field)
{
    if (!field)
        return std::nullopt;
    const QString value = Text::trimmedSpace(Text::lower(*field));
    // The table comes first because "yen" and "won" also have three letters and would otherwise
    // come out as YEN and WON instead of JPY and KRW.
    if (auto code = lookup(currencyWords(), value))
        return code;
    // Other characters are dropped before counting: "chf." gives CHF, while "swiss" has five
    // letters and gives none.
    const QString letters = Text::filtered(value, Text::isLetter);
    if (letters.size() == 3)
        return Text::upper(letters);
    return std::nullopt;
}

std::optional<QString> coin(const QString& field)
{
    const QString value = Text::trimmedSpace(Text::lower(field));
    if (auto id = lookup(coinNames(), value))
        return id;
    // Spaces become hyphens before the filter, which would drop them and join the words: "Shiba
    // Inu" gives "shiba-inu".
    const QString slug = Text::filtered(QString(value).replace(u' ', u'-'),
                                        [](char32_t c) { return Text::isLetter(c) || Text::isNumber(c) || c == U'-'; });
    // Measured after filtering, so "x!" counts as one character and is refused.
    const qsizetype n = Text::length(slug);
    if (n < 2 || n > 40)
        return std::nullopt;
    return slug;
}

std::optional<QString> countryCode(const QString& field)
{
    const QString value = Text::trimmedSpace(Text::lower(field));
    // The surrogate tests are needed because one character beyond the 16-bit range also has size
    // 2. "usa" is too long for this branch and gets US from the table.
    if (value.size() == 2 && Text::isLetter(value.at(0).unicode()) && Text::isLetter(value.at(1).unicode()) &&
        !value.at(0).isSurrogate() && !value.at(1).isSurrogate())
        return Text::upper(value);
    return lookup(countryWords(), value);
}

std::optional<QString> place(const QString& text)
{
    // The preposition must be in lower case, and one to three words with a capital A to Z follow
    // it. In "weather in New York today" the lower-case "today" ends the capture at "New York".
    static const QRegularExpression pattern(
        QStringLiteral(R"(\b(?:in|for|at|near|of)\s+((?:[A-Z][\p{L}'.-]+)(?:\s+[A-Z][\p{L}'.-]+){0,2}))"), unicode);
    const auto match = Text::firstMatch(pattern, text);
    if (!match)
        return std::nullopt;
    const QString found = match->captured(1);
    // Capitalised words that follow "in" or "for" without being places, as in "in Celsius". The
    // whole capture is compared, and a refused one ends the search.
    static const QStringList refused = {QStringLiteral("English"), QStringLiteral("US"),
                                        QStringLiteral("Euro"),    QStringLiteral("Euros"),
                                        QStringLiteral("Fahrenheit"), QStringLiteral("Celsius")};
    if (refused.contains(found))
        return std::nullopt;
    return found;
}

std::optional<QPair<QString, QString>> repository(const QString& text, const QString& webHost)
{
    // The regex engine rejects subjects that are not valid UTF-16, so such text gives none up
    // front.
    if (Text::hasLoneSurrogate(text))
        return std::nullopt;
    // The host is escaped so that its dots match only dots. The optional prefix swallows the host
    // and a "repos/" behind it; without that, the host would be taken for the owner and the real
    // owner for the name.
    const QRegularExpression pattern(QStringLiteral("(?:") + QRegularExpression::escape(webHost) +
                                         QStringLiteral(R"(/(?:repos/)?)?\b([A-Za-z0-9][A-Za-z0-9_.-]*)/([A-Za-z0-9][A-Za-z0-9_.-]*))"),
                                     unicode);
    if (!pattern.isValid())
        return std::nullopt;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString owner = m.captured(1);
        QString name = m.captured(2);
        const QString lowOwner = Text::lower(owner);
        // A rejected match does not end the search: the next one starts behind it, so a path later
        // in the text can still be found.
        if (owner.contains(QStringLiteral(".com")) || owner.startsWith(QStringLiteral("http")) ||
            lowOwner == u"repos" || lowOwner == u"www")
            continue;
        // Keeps "24/7" and fractions such as "1/2" from passing as a repository.
        if (Text::parseDouble(owner) || Text::parseDouble(name))
            continue;
        // The name pattern allows dots, so a path at the end of a sentence is captured as "tool."
        // and cut to "tool" here.
        static const QString trimmedMarks = QStringLiteral(".,;:");
        qsizetype start = 0;
        qsizetype end = name.size();
        while (start < end && trimmedMarks.contains(name.at(start)))
            ++start;
        while (end > start && trimmedMarks.contains(name.at(end - 1)))
            --end;
        name = name.mid(start, end - start);
        if (name.isEmpty())
            continue;
        return QPair<QString, QString>{owner, name};
    }
    return std::nullopt;
}

std::optional<QString> date(const QString& wish, const QString& english, const QDateTime& now, const QTimeZone& zone,
                            const DateDetector& detector)
{
    // One instant can fall on two different days, so the zone decides what today is.
    const QDate today = now.toTimeZone(zone).date();
    const QString lowered = Text::lower(wish) + QStringLiteral(" ") + Text::lower(english);
    // Row order decides between several named days, not their place in the text. Words match as
    // substrings, so "weihnacht" also covers "weihnachten".
    for (const NamedDay& day : namedDays()) {
        const bool named = std::any_of(day.words.cbegin(), day.words.cend(),
                                       [&](const QString& w) { return lowered.contains(w); });
        if (!named)
            continue;
        // On 2025-12-28 "christmas" first tries 2025-12-25, which is past, and then gives
        // 2026-12-25. The days in the table are found this year or next; the longer span would
        // even reach a 29 February from 2096 to 2104.
        for (int year = today.year(); year <= today.year() + 8; ++year) {
            const QDate candidate(year, day.month, day.day);
            if (candidate.isValid() && candidate >= today)
                return candidate.toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    // The wish is searched completely before the English text, so a date in the user's own words
    // wins.
    for (const QString& subject : {wish, english}) {
        for (const auto& match : detector.matches(subject, today)) {
            const QString covered = subject.mid(match.start, match.length);
            // A match in words alone, without a digit, is passed over and the next one is tried.
            const bool hasDigit = std::any_of(covered.cbegin(), covered.cend(), [](QChar c) { return c.isDigit(); });
            if (hasDigit && match.date.isValid())
                return match.date.toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    return std::nullopt;
}

std::optional<QString> date(const QString& wish, const QString& english, const QDateTime& now)
{
    // Takes zone and detector from the machine; the longer overload gives results that do not
    // depend on its time zone.
    return date(wish, english, now, QTimeZone::systemTimeZone(), DateDetector());
}

std::optional<double> minutes(const QString& text)
{
    const QString lowered = Text::lower(text);
    // These phrases hold no digit, so the pattern below could not see them.
    if (lowered.contains(QStringLiteral("half an hour")) || lowered.contains(QStringLiteral("halbe stunde")))
        return 30.0;
    // The short units end in \b, so the "h" of "3 hats" is not read as hours.
    static const QRegularExpression pattern(
        QStringLiteral(R"((\d+(?:[.,]\d+)?)\s*(?:-\s*)?(minutes?|minuten?|mins?|min\b|hours?|stunden?|std\b|h\b|seconds?|sekunden?|sek\b|sec\b|s\b))"),
        unicode);
    const auto match = Text::firstMatch(pattern, lowered);
    if (!match)
        return std::nullopt;
    // Turns a decimal comma into a point: "1,5 stunden" becomes 1.5 and gives 90 minutes.
    const auto number = Text::parseDouble(match->captured(1).replace(u',', u'.'));
    // The pattern reads no sign, so this mainly refuses zero, as in "0 min".
    if (!number || *number <= 0)
        return std::nullopt;
    const QString unit = match->captured(2);
    // "st" stands for "stunde" and "std" and must be tested before the plain "s" below, or hours
    // would be divided as seconds. "90 sec" passes on to that test and gives 1.5.
    if (unit.startsWith(u'h') || unit.startsWith(QStringLiteral("st")))
        return *number * 60;
    if (unit.startsWith(u's'))
        return *number / 60;
    return *number;
}

} // namespace qv::CustomAIPlan
