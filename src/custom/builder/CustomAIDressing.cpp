/*
 * Finds the look a wish asks for and applies it to a widget, offers example wishes, keeps the
 * recent ones in the preferences, and writes the prompt for changing an existing widget. The look
 * search goes from sure to vague: a full phrase, then words that are enough alone, then everyday
 * words and look titles, which need a hint in the wish. Its phrase patterns are cached per thread.
 * The change prompt carries the widget's JSON, in which key-like query values and user info in
 * addresses are masked first.
 */
#include "CustomAIDressing.h"

#include "CustomAIPrompt.h"
#include "custom/looks/CustomLooks.h"
#include "settings/Graphemes.h"
#include "settings/Preferences.h"
#include "settings/Localization.h"

#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <vector>

namespace qv::CustomAIDressing {

namespace dressingWords {

// The words must be in lower case, because they are searched in a lower-cased wish with a
// case-sensitive compare. On several hits the earlier row wins.
struct LookWords {
    const char* id;
    QStringList words;
};

// Words that choose a look on their own, without a hint.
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

// Everyday words that count only beside a hint: "the weather by the sea" gets no look, while "a
// clock like a forest" gets forest.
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

// The interface language's own word, so a wish in that language can name a look even if the fixed
// lists lack its word.
QString lookWord() { return L(QStringLiteral("custom.field.look"), QStringLiteral("Look")).toLower(); }

// Nouns that form a phrase with a look word, as in "neon look"; phrasePatterns tries them in this
// order.
QStringList phraseWords()
{
    QStringList w{lookWord()};
    for (const char* s : {"look", "style", "stil", "design", "theme", "optik", "colours", "colors", "farben", "estilo",
                          "stile", "styl", "görünüm", "スタイル", "스타일", "风格", "風格"})
        w.append(QString::fromUtf8(s));
    return w;
}

// Besides the nouns this holds turns of phrase such as "like a", which say that a look is meant
// but form no phrase pattern.
QStringList hints()
{
    QStringList w{lookWord()};
    for (const char* s : {"estilo", "stile", "styl", "görünüm", "スタイル", "스타일", "风格", "風格", "look", "style", "stil",
                          "design", "theme", "optik", "colours", "colors", "farben", "aussehen", "like a", "wie ein"})
        w.append(QString::fromUtf8(s));
    return w;
}

// Escaped and joined as regex alternatives, built once. As an optional lead they make the hit
// cover ", in neon look" and not just "neon look".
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

// Counts user-perceived characters, so a letter written as base plus accent counts once. The
// finder gives -1 after the last boundary, which ends the loop.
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
    // `padded` must be lower case and begin with a space, or a word at the very start would be
    // missed. Only the start of a word is bounded, so "neonlicht" still finds neon. `id` is
    // written on a hit alone.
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
    // Word and noun are kept unescaped for the plain text test in lookPhrase; the escaped forms
    // are inside `pattern`.
    QString word;
    QString noun;
    QString pattern;
};

// The phrase patterns in search order, made once per thread and interface
// language; each is compiled only when the wish holds both its words.
const std::vector<Pattern>& phrasePatterns()
{
    // One cache per thread needs no lock. It is rebuilt when the look word differs, as after a
    // change of the interface language.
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
    // Longer words first within each noun, since a pattern has no end boundary: for "look pastell"
    // the word "pastel" would hit too and leave the last letter out of the span. The stable sort
    // keeps strong words before weak ones and titles at equal length.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return characters(a.second) > characters(b.second); });
    const QString lead = QStringLiteral("(?:[,;]?\\s*(?:") + connectors() + QStringLiteral(")\\s+)?");
    for (const QString& noun : phraseWords()) {
        const QString n = QRegularExpression::escape(noun);
        for (const auto& [id, w0] : pairs) {
            // One or two characters would hit too easily inside other words.
            if (characters(w0) < 3)
                continue;
            const QString w = QRegularExpression::escape(w0);
            // Two patterns per pair: word first, which takes "neon look", "neon-look" and
            // "neonlook", and noun first, which needs white space between them.
            patterns.push_back({id, w0, noun, lead + w + QStringLiteral("[\\s-]*") + n});
            patterns.push_back({id, w0, noun, lead + n + QStringLiteral("\\s+") + w});
        }
    }
    return patterns;
}

} // namespace dressingWords

using namespace dressingWords;

// Start and length count UTF-16 units in the wish as passed, untrimmed. The first pattern in list
// order wins, even if another would hit earlier in the text. "A timer, in neon look" gives neon,
// start 7, length 14.
std::optional<LookPhrase> lookPhrase(const QString& wish)
{
    if (wish.trimmed().isEmpty())
        return std::nullopt;
    // With Unicode properties \s also takes wide spaces, such as the ideographic one.
    const auto flags = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    for (const Pattern& p : phrasePatterns()) {
        // A cheap test that spares compiling most expressions, as both words must be in the wish
        // for a hit.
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
    // The added space gives the first word the word start that containsWordStart looks for.
    const QString padded = QLatin1Char(' ') + wish.toLower() + QLatin1Char(' ');
    QString id;
    if (containsWordStart(padded, strongLooks(), id))
        return id;
    const QStringList h = hints();
    // An empty hint would be found in any wish and open the vague search for all of them, so it is
    // skipped.
    if (std::none_of(h.begin(), h.end(), [&](const QString& w) { return !w.isEmpty() && padded.contains(w); }))
        return std::nullopt;
    if (containsWordStart(padded, weakLooks(), id))
        return id;
    // Last resort: a look's title anywhere in the wish, from two characters on.
    for (const CustomLook& look : CustomLooks::all()) {
        const QString title = look.title.toLower();
        if (characters(title) >= 2 && padded.contains(title))
            return look.id;
    }
    return std::nullopt;
}

// The widget comes back unchanged when the wish names no look or CustomLooks doesn't know the id.
CustomWidgetDefinition dressed(const CustomWidgetDefinition& definition, const QString& wish)
{
    if (const auto id = lookID(wish))
        if (const auto look = CustomLooks::named(*id))
            return CustomLooks::apply(*look, definition);
    return definition;
}

QList<Idea> ideas()
{
    struct Row {
        const char* id;
        const char* title;
        const char* symbol;
        const char* wish;
    };
    static const Row rows[] = {
        {"mac", "Computer dashboard", "cpu", "Processor, memory, battery and disk as a dashboard"},
        {"clocks", "World clocks", "globe", "The time in Tokyo, London and New York"},
        {"crypto", "Crypto", "bitcoinsign.circle", "Bitcoin and Ethereum in euros with the change today"},
        {"weather", "Weather", "cloud.sun", "The weather here and in Barcelona"},
        {"countdown", "Countdown", "hourglass", "Days until Christmas and until New Year"},
        {"focus", "Focus", "timer", "A pomodoro timer with 25 minutes in neon look"},
        {"news", "News", "newspaper", "The top stories from Hacker News"},
        {"water", "Habits", "drop", "Count my glasses of water, eight a day"},
    };
    QList<Idea> out;
    for (const Row& r : rows) {
        // The id is part of the translation keys, such as custom.idea.mac and
        // custom.idea.mac.wish, so renaming it means renaming both; the English text in the row is
        // the fallback.
        const QString key = QStringLiteral("custom.idea.") + QLatin1String(r.id);
        out.append({QLatin1String(r.id), L(key, QString::fromUtf8(r.title)), QLatin1String(r.symbol),
                    L(key + QStringLiteral(".wish"), QString::fromUtf8(r.wish))});
    }
    return out;
}

QStringList surprises()
{
    static const char* const fallbacks[] = {
        "My CPU as a speedometer and memory as a ring, in neon look",
        "Days until summer, in sunset look",
        "The weather in Tokyo with a temperature curve",
        "Bitcoin, Ethereum and Solana in dollars",
        "The time in Sydney, Dubai and San Francisco",
        "Battery, disk and uptime of my computer in aurora look",
        "A tea timer with four minutes",
        "The euro in dollars, pounds and yen",
        "The air quality here and the UV index",
        "People in space right now",
        "A checklist for the morning: water, stretch, plan the day",
        "Moon phase and sunset today, in midnight look",
    };
    QStringList out;
    // Keys are numbered by position from 1, so a line inserted in the middle shifts the keys of
    // those after it.
    int n = 1;
    for (const char* text : fallbacks)
        out.append(L(QStringLiteral("custom.surprise.%1").arg(n++), QString::fromUtf8(text)));
    return out;
}

QString surprise(const QString& avoiding)
{
    const QStringList all = surprises();
    QStringList others;
    for (const QString& s : all)
        if (s != avoiding)
            others.append(s);
    // Reached when nothing differs from `avoiding`; value(0) gives an empty string if the list is
    // empty. It also keeps bounded() below from getting 0.
    if (others.isEmpty())
        return all.value(0);
    return others.at(QRandomGenerator::global()->bounded(int(others.size())));
}

QStringList recentWishes(const Preferences& preferences) { return preferences.stringList(recentWishesKey); }

void remember(const QString& wish, Preferences& preferences)
{
    const QString trimmed = wish.trimmed();
    if (Graphemes::count(trimmed) < 3)
        return;
    // Compared after cutting, so a long wish is never listed twice.
    const QString cut = Graphemes::atMost(trimmed, recentWishLength).text;
    // The new wish goes first and its older copy is dropped whatever its case, so repeating a wish
    // moves it to the front. The size test counts the new entry, which keeps the list within
    // recentWishesKept.
    QStringList list{cut};
    for (const QString& entry : recentWishes(preferences))
        if (entry.compare(cut, Qt::CaseInsensitive) != 0 && list.size() < recentWishesKept)
            list.append(entry);
    preferences.setValue(recentWishesKey, list);
}

// Joins both as sentences: "Tea timer" and "Make it blue" give "Tea timer. Make it blue", and a
// wish that already ends in a full stop gets just a space. If one is empty, the other is returned
// alone.
QString changedWish(const QString& wish, const QString& change)
{
    const QString w = wish.trimmed();
    const QString c = change.trimmed();
    if (w.isEmpty())
        return c;
    if (c.isEmpty())
        return w;
    return w.endsWith(QLatin1Char('.')) ? w + QLatin1Char(' ') + c : w + QStringLiteral(". ") + c;
}

namespace dressingMask {

// Looks for the words anywhere in the name, so api_key and accessToken both count.
bool isKeyLike(const QString& name)
{
    const QString n = name.toLower();
    for (const char* word : {"key", "token", "secret", "password", "passwd", "pass", "pwd", "sig", "auth", "credential",
                             "session", "bearer", "private"})
        if (n.contains(QLatin1String(word)))
            return true;
    return false;
}

const QString ellipsis = QString::fromUtf8("…");

// Walks arrays and objects down to their strings and changes them in place; object keys are left
// alone. The question mark also catches addresses without a scheme, such as a path with a query.
void maskStrings(nlohmann::ordered_json& value)
{
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        if (text.contains(QLatin1String("://")) || text.contains(QLatin1Char('?')))
            value = maskedAddress(text).toStdString();
    } else if (value.is_array() || value.is_object()) {
        for (auto& child : value)
            maskStrings(child);
    }
}

} // namespace dressingMask

QString maskedAddress(const QString& address)
{
    QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return address;
    bool changed = false;
    if (!url.userInfo().isEmpty()) {
        url.setUserInfo(dressingMask::ellipsis);
        changed = true;
    }
    // "city=Rome&api_key=12" becomes "city=Rome&api_key=…": names, order and other values stay, so
    // the model still sees how the address is built. Empty values are not masked.
    if (url.hasQuery()) {
        QUrlQuery query(url);
        QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
        for (auto& item : items)
            if (dressingMask::isKeyLike(item.first) && !item.second.isEmpty()) {
                item.second = dressingMask::ellipsis;
                changed = true;
            }
        if (changed) {
            QUrlQuery masked;
            masked.setQueryItems(items);
            url.setQuery(masked);
        }
    }
    // Without a change the original text is returned, as a trip through QUrl could alter how it is
    // written.
    return changed ? url.toString() : address;
}

// The prompt is in German when the interface is, else in English. It holds the change, the request
// for the complete JSON, and then the masked widget in a fenced block.
QString changePrompt(const CustomWidgetDefinition& definition, const QString& change)
{
    const bool german = Localization::language().toLower() == QLatin1String("de");
    QString json = definition.fileJSON(false);
    try {
        auto parsed = nlohmann::ordered_json::parse(json.toStdString());
        dressingMask::maskStrings(parsed);
        // The replace handler swaps invalid UTF-8 for a replacement character, where the default
        // would throw; ordered_json keeps the keys in their order.
        json = QString::fromStdString(parsed.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    } catch (const std::exception&) {
        // If parsing or masking fails, the block is left empty, so the unmasked text does not go
        // out.
        json = QString();
    }
    QString text = german ? QString::fromUtf8("Ändere dieses Widget so: ") : QStringLiteral("Change this widget like this: ");
    text += change.trimmed() + QLatin1Char('\n');
    text += german ? QString::fromUtf8("Behalte alles andere, wie es ist, und antworte mit dem vollständigen JSON.")
                   : QStringLiteral("Keep everything else as it is and reply with the complete JSON.");
    text += QStringLiteral("\n\n");
    text += german ? QStringLiteral("Das Widget jetzt:") : QStringLiteral("The widget now:");
    text += QStringLiteral("\n```json\n") + json + QStringLiteral("\n```");
    return CustomAIPrompt::filled(text);
}

} // namespace qv::CustomAIDressing
