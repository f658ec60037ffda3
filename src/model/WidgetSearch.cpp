/*
 * Brings typed text and an entry's texts to one normal form and grades how well they match. Both
 * sides must go through normalize, because rank compares characters exactly.
 */
#include "WidgetSearch.h"

#include "TextFold.h"

namespace qv {

namespace {

bool isSeparator(QChar c)
{
    return c.isSpace() || c.category() == QChar::Punctuation_Dash;
}

bool anyContains(const QStringList& texts, QStringView term)
{
    for (const QString& t : texts) {
        if (QStringView(t).contains(term))
            return true;
    }
    return false;
}

} // namespace

QString WidgetSearchQuery::normalize(const QString& text)
{
    const QString folded = TextFold::fold(text);
    QString out;
    out.reserve(folded.size());
    bool pendingSpace = false;
    for (QChar c : folded) {
        if (isSeparator(c)) {
            // Held back until the next kept character, so leading and trailing separators vanish
            // and a run gives one space: " To - Do " becomes "to do".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) {
            out.append(QLatin1Char(' '));
            pendingSpace = false;
        }
        out.append(c);
    }
    return out;
}

QStringList normalizedSearchTexts(const QStringList& texts)
{
    QStringList out;
    for (const QString& t : texts) {
        QString n = WidgetSearchQuery::normalize(t);
        // Repeats are judged after folding, so "To-Do" and "to do" leave one entry.
        if (!n.isEmpty() && !out.contains(n))
            out.append(std::move(n));
    }
    return out;
}

WidgetSearchQuery::WidgetSearchQuery(const QString& typed) : m_text(normalize(typed))
{
    m_words = m_text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Lower is better, and all names are tried for a prefix first: "clock" against "world clock" gives
// 1, "world" gives 0. An empty term would match any name.
std::optional<int> WidgetSearchQuery::rank(QStringView term, const QStringList& names, const QStringList& keywords,
                                           const QStringList& categories)
{
    for (const QString& n : names) {
        if (QStringView(n).startsWith(term))
            return 0;
    }
    if (anyContains(names, term))
        return 1;
    if (anyContains(keywords, term))
        return 2;
    if (anyContains(categories, term))
        return 3;
    return std::nullopt;
}

} // namespace qv
