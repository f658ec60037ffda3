/*
 * Runs five regular expressions over a text, one for each written form of a date, and turns their
 * captures into QDate values. Month names come from one word table that also supplies the
 * alternatives for the two patterns with names, so a name the pattern accepts can be looked up
 * again. The hits of all patterns go into one list, where impossible dates are dropped, and a
 * final sort and sweep leaves matches that do not overlap. The caller's `today` fills in a missing
 * year.
 */
#include "DateDetector.h"

#include "CustomAIPlanText.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace qv {
namespace {

const QHash<QString, int>& monthWords()
{
    // Keys are lower case, so a lookup must lower the captured text first. Names spelled alike in
    // both languages, such as "april", are inserted twice with the same number.
    static const QHash<QString, int> words = [] {
        QHash<QString, int> w;
        const char* const english[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};
        const char* const german[] = {"januar", "februar", "märz",      "april",   "mai",      "juni",
                                      "juli",   "august",  "september", "oktober", "november", "dezember"};
        const char* const shortNames[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep",
                                          "oct", "nov", "dec", "mär", "mrz", "okt", "dez", "sept", "jän"};
        // Runs parallel to shortNames and must keep its order and length: entry 12, "mär", gives 3
        // and entry 17, "jän", gives 1.
        const int shortMonths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 3, 3, 10, 12, 9, 1};
        for (int i = 0; i < 12; ++i) {
            w.insert(QString::fromUtf8(english[i]), i + 1);
            w.insert(QString::fromUtf8(german[i]), i + 1);
        }
        for (size_t i = 0; i < std::size(shortNames); ++i)
            w.insert(QString::fromUtf8(shortNames[i]), shortMonths[i]);
        return w;
    }();
    return words;
}

QString monthPattern()
{
    QStringList names = monthWords().keys();
    // Longest first, so that "march" wins over "mar".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Equal lengths fall back to alphabetical order, so the pattern does not depend on the
        // order the hash hands out its keys.
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    for (QString& n : names)
        n = QRegularExpression::escape(n);
    // The names form one capturing group, which shifts the numbers after it: the year is group 3
    // in both patterns that use it.
    return QStringLiteral("(") + names.join(u'|') + QStringLiteral(")\\.?");
}

int yearOf(const QString& text, const QDate& today)
{
    // An absent year group arrives as empty text. "26" gives 2026, while four digits are taken as
    // they are.
    if (text.isEmpty())
        return today.year();
    const int y = text.toInt();
    return text.size() == 2 ? 2000 + y : y;
}

} // namespace

bool DateDetector::usRegion()
{
    return QLocale::system().territory() == QLocale::UnitedStates;
}

QList<DateDetector::Match> DateDetector::matches(const QString& text, const QDate& today) const
{
    if (text.isEmpty() || CustomAIPlan::Text::hasLoneSurrogate(text))
        return {};
    const auto options = QRegularExpression::UseUnicodePropertiesOption;
    const auto caseless = options | QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression iso(QStringLiteral(R"((?<![\d.\-/])(\d{4})-(\d{1,2})-(\d{1,2})(?![\d\-]))"), options);
    // The second dot is required, so "1.3" alone is no date but "1.3." is. The closing (?!\d) also
    // refuses a three-digit year instead of reading two digits of it.
    static const QRegularExpression dotted(
        QStringLiteral(R"((?<![\d.])(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})?(?!\d))"), options);
    static const QRegularExpression slashed(
        QStringLiteral(R"((?<![\d/])(\d{1,2})/(\d{1,2})(?:/(\d{4}|\d{2}))?(?![\d/]))"), options);
    static const QRegularExpression dayMonth(
        QStringLiteral(R"((?<!\d)(\d{1,2})\.?\s*)") + monthPattern() + QStringLiteral(R"((?:\s+(\d{4}))?(?![\p{L}\d]))"),
        caseless);
    static const QRegularExpression monthDay(
        QStringLiteral(R"((?<!\p{L}))") + monthPattern() +
            QStringLiteral(R"(\s+(\d{1,2})(?:st|nd|rd|th)?(?:,?\s+(\d{4}))?(?![\p{L}\d]))"),
        caseless);

    QList<Match> found;
    const auto collect = [&](const QRegularExpression& pattern, auto&& dateOf) {
        auto it = pattern.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            const QDate date = dateOf(m);
            // QDate judges the calendar: "31.2.2026" fits the pattern but is dropped here, and
            // "29.2." counts only when the year of `today` is a leap year.
            if (date.isValid())
                found.append(Match{m.capturedStart(0), m.capturedLength(0), date});
        }
    };
    collect(iso, [](const QRegularExpressionMatch& m) {
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    });
    collect(dotted, [&](const QRegularExpressionMatch& m) {
        return QDate(yearOf(m.captured(3), today), m.captured(2).toInt(), m.captured(1).toInt());
    });
    collect(slashed, [&](const QRegularExpressionMatch& m) {
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        // The order is fixed by the setting and not guessed from the numbers: with the month
        // first, "13/2" is month 13 and is dropped, not swapped.
        return m_monthFirst ? QDate(yearOf(m.captured(3), today), a, b) : QDate(yearOf(m.captured(3), today), b, a);
    });
    collect(dayMonth, [&](const QRegularExpressionMatch& m) {
        const int month = monthWords().value(m.captured(2).toLower());
        return QDate(yearOf(m.captured(3), today), month, m.captured(1).toInt());
    });
    collect(monthDay, [&](const QRegularExpressionMatch& m) {
        const int month = monthWords().value(m.captured(1).toLower());
        return QDate(yearOf(m.captured(3), today), month, m.captured(2).toInt());
    });

    // In order of appearance; of overlapping matches the earlier, then longer, stays.
    std::sort(found.begin(), found.end(), [](const Match& a, const Match& b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    QList<Match> out;
    qsizetype end = -1;
    for (const Match& m : std::as_const(found)) {
        // `end` is exclusive. In "1 March 5", "1 March" covers 0 to 7, so "March 5" starting at 2
        // is skipped.
        if (m.start < end)
            continue;
        out.append(m);
        end = m.start + m.length;
    }
    return out;
}

} // namespace qv
