#include "CustomAIDressing.h"

#include "custom/looks/CustomLooks.h"
#include "settings/Localization.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace qv::CustomAIDressing {

namespace dressingWords {

struct LookWords {
    const char* id;
    QStringList words;
};

const QList<LookWords>& strongLooks()
{
    static const QList<LookWords> t{
        {"neon", {QStringLiteral("neon"), QStringLiteral("cyberpunk")}},
        {"candy", {QStringLiteral("candy"), QStringLiteral("bonbon"), QStringLiteral("pastel"), QStringLiteral("pastell")}},
        {"aurora",
         {QStringLiteral("aurora"), QStringLiteral("polarlicht"), QStringLiteral("nordlicht"), QStringLiteral("northern lights")}},
        {"graphite", {QStringLiteral("graphite"), QStringLiteral("graphit")}},
    };
    return t;
}

const QList<LookWords>& weakLooks()
{
    static const QList<LookWords> t{
        {"sunset", {QStringLiteral("sunset"), QStringLiteral("sonnenuntergang"), QStringLiteral("abendrot")}},
        {"ocean", {QStringLiteral("ocean"), QStringLiteral("ozean"), QStringLiteral("sea"), QStringLiteral("meer")}},
        {"forest", {QStringLiteral("forest"), QStringLiteral("wald")}},
        {"midnight",
         {QStringLiteral("midnight"), QStringLiteral("mitternacht"), QStringLiteral("dark"), QStringLiteral("dunkel"),
          QStringLiteral("night"), QStringLiteral("nacht")}},
        {"mono",
         {QStringLiteral("mono"), QStringLiteral("black and white"), QString::fromUtf8("schwarz weiß"),
          QString::fromUtf8("schwarzweiß"), QString::fromUtf8("schwarz-weiß"), QStringLiteral("minimal")}},
        {"glass", {QStringLiteral("glass"), QStringLiteral("glas")}},
    };
    return t;
}

QString lookWord() { return L(QStringLiteral("custom.field.look"), QStringLiteral("Look")).toLower(); }

QStringList phraseWords()
{
    QStringList w{lookWord()};
    for (const char* s : {"look", "style", "stil", "design", "theme", "optik", "colours", "colors", "farben", "estilo",
                          "stile", "styl", "görünüm", "スタイル", "스타일", "风格", "風格"})
        w.append(QString::fromUtf8(s));
    return w;
}

QStringList hints()
{
    QStringList w{lookWord()};
    for (const char* s : {"estilo", "stile", "styl", "görünüm", "スタイル", "스타일", "风格", "風格", "look", "style", "stil",
                          "design", "theme", "optik", "colours", "colors", "farben", "aussehen", "like a", "wie ein"})
        w.append(QString::fromUtf8(s));
    return w;
}

const QString& connectors()
{
    static const QString c = [] {
        QStringList parts;
        for (const char* s : {"in a", "in an", "in the", "in", "im", "with a", "with", "mit", "as", "als", "en", "con",
                              "dans", "nel", "w", "z"})
            parts.append(QRegularExpression::escape(QString::fromLatin1(s)));
        return parts.join(QLatin1Char('|'));
    }();
    return c;
}

int characters(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

// Every hit-bounded search uses constant table words; the wish is only searched.
bool containsWordStart(const QString& padded, const QList<LookWords>& table, QString& id)
{
    for (const LookWords& row : table)
        for (const QString& word : row.words)
            if (padded.contains(QLatin1Char(' ') + word) || padded.contains(QLatin1Char('-') + word)) {
                id = QString::fromLatin1(row.id);
                return true;
            }
    return false;
}

} // namespace dressingWords

using namespace dressingWords;

namespace dressingWords {

struct Pattern {
    QString id;
    QString word;
    QString noun;
    QString pattern;
};

// The phrase patterns in search order, made once per thread and interface
// language; each is compiled only when the wish holds both its words.
const std::vector<Pattern>& phrasePatterns()
{
    thread_local QString builtFor;
    thread_local std::vector<Pattern> patterns;
    const QString word = lookWord();
    if (!patterns.empty() && builtFor == word)
        return patterns;
    patterns.clear();
    builtFor = word;
    QList<std::pair<QString, QString>> pairs;
    for (const auto* table : {&strongLooks(), &weakLooks()})
        for (const LookWords& row : *table)
            for (const QString& w : row.words)
                pairs.append({QString::fromLatin1(row.id), w});
    for (const CustomLook& look : CustomLooks::all())
        pairs.append({look.id, look.title.toLower()});
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return characters(a.second) > characters(b.second); });
    const QString lead = QStringLiteral("(?:[,;]?\\s*(?:") + connectors() + QStringLiteral(")\\s+)?");
    for (const QString& noun : phraseWords()) {
        const QString n = QRegularExpression::escape(noun);
        for (const auto& [id, w0] : pairs) {
            if (characters(w0) < 3)
                continue;
            const QString w = QRegularExpression::escape(w0);
            patterns.push_back({id, w0, noun, lead + w + QStringLiteral("[\\s-]*") + n});
            patterns.push_back({id, w0, noun, lead + n + QStringLiteral("\\s+") + w});
        }
    }
    return patterns;
}

} // namespace dressingWords

using namespace dressingWords;

std::optional<LookPhrase> lookPhrase(const QString& wish)
{
    if (wish.trimmed().isEmpty())
        return std::nullopt;
    const auto flags = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    for (const Pattern& p : phrasePatterns()) {
        if (!wish.contains(p.word, Qt::CaseInsensitive) || !wish.contains(p.noun, Qt::CaseInsensitive))
            continue;
        const QRegularExpressionMatch m = QRegularExpression(p.pattern, flags).match(wish);
        if (m.hasMatch())
            return LookPhrase{p.id, m.capturedStart(), m.capturedLength()};
    }
    return std::nullopt;
}

std::optional<QString> lookID(const QString& wish)
{
    if (auto phrase = lookPhrase(wish))
        return phrase->lookID;
    const QString padded = QLatin1Char(' ') + wish.toLower() + QLatin1Char(' ');
    QString id;
    if (containsWordStart(padded, strongLooks(), id))
        return id;
    const QStringList h = hints();
    if (std::none_of(h.begin(), h.end(), [&](const QString& w) { return !w.isEmpty() && padded.contains(w); }))
        return std::nullopt;
    if (containsWordStart(padded, weakLooks(), id))
        return id;
    for (const CustomLook& look : CustomLooks::all()) {
        const QString title = look.title.toLower();
        if (characters(title) >= 2 && padded.contains(title))
            return look.id;
    }
    return std::nullopt;
}

CustomWidgetDefinition dressed(const CustomWidgetDefinition& definition, const QString& wish)
{
    if (const auto id = lookID(wish))
        if (const auto look = CustomLooks::named(*id))
            return CustomLooks::apply(*look, definition);
    return definition;
}

} // namespace qv::CustomAIDressing
