#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <optional>

namespace qv {

// One searchable item; every list is stored normalised.
template <typename Value>
struct WidgetSearchEntry {
    Value value;
    QStringList names;
    QStringList keywords;
    QStringList categories;
};

// Normalises each text, dropping empty results and repeats, keeping first order.
QStringList normalizedSearchTexts(const QStringList& texts);

// What the user typed, folded once per search, and the ranking of entries by it.
class WidgetSearchQuery {
public:
    explicit WidgetSearchQuery(const QString& typed);

    // Folds case, diacritics and width, splits at white space and dashes, and
    // joins the pieces with single spaces.
    static QString normalize(const QString& text);

    const QString& text() const { return m_text; }
    const QStringList& words() const { return m_words; }

    // The matching entries, best first; ties keep their input order.
    template <typename Value>
    QList<WidgetSearchEntry<Value>> ranked(const QList<WidgetSearchEntry<Value>>& entries) const;

    // 0 a name starts with the term, 1 a name holds it, 2 a keyword holds it,
    // 3 a category name holds it; none otherwise.
    static std::optional<int> rank(QStringView term, const QStringList& names, const QStringList& keywords,
                                   const QStringList& categories);

private:
    template <typename Value>
    std::optional<int> score(const WidgetSearchEntry<Value>& entry) const;

    QString m_text;
    QStringList m_words;
};

template <typename Value>
std::optional<int> WidgetSearchQuery::score(const WidgetSearchEntry<Value>& entry) const
{
    if (auto r = rank(m_text, entry.names, entry.keywords, entry.categories))
        return 2 * *r;
    if (m_words.size() < 2)
        return std::nullopt;
    int worst = 0;
    for (const QString& word : m_words) {
        auto r = rank(word, entry.names, entry.keywords, entry.categories);
        if (!r)
            return std::nullopt;
        worst = std::max(worst, *r);
    }
    return 2 * worst + 1;
}

template <typename Value>
QList<WidgetSearchEntry<Value>> WidgetSearchQuery::ranked(const QList<WidgetSearchEntry<Value>>& entries) const
{
    if (m_text.isEmpty())
        return {};
    struct Hit {
        int score;
        qsizetype index;
    };
    QList<Hit> hits;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (auto s = score(entries[i]))
            hits.append({*s, i});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.score < b.score; });
    QList<WidgetSearchEntry<Value>> out;
    out.reserve(hits.size());
    for (const Hit& h : hits)
        out.append(entries[h.index]);
    return out;
}

} // namespace qv
