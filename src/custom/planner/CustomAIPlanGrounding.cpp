/*
 * Corrects a plan so that it matches what the wish really says. wording() first condenses the wish
 * and its English form into one lower-case search text, the looks it names and the address it
 * contains. piecePass() then goes through the pieces singly, normalising kinds and replacing or
 * dropping fields that the text does not support. planPass() follows with rules that compare
 * pieces with each other and relies on the kinds piecePass() has settled. grounded() runs the
 * three in this order and leaves the rest of the plan as it was.
 */
#include "CustomAIPlanGrounding.h"

#include "CustomAIPlanCatalogue.h"
#include "CustomAIPlanReaders.h"
#include "CustomAIPlanRequest.h"
#include "CustomAIPlanText.h"
#include "DateDetector.h"
#include "platform/LanguageRecognizer.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace qv::CustomAIPlan {

namespace {

using Words = QStringList;
QString lower(const QString& t) { return Text::lower(t); }
QString upper(const QString& t) { return Text::upper(t); }

struct Row {
    QString key;
    Words words;
};

const QList<QPair<QString, QPair<QString, QString>>>& shortKinds()
{
    // kind word → (new kind, "what"; empty: the kind word itself)
    static const QList<QPair<QString, QPair<QString, QString>>> rows = [] {
        QList<QPair<QString, QPair<QString, QString>>> r;
        const auto add = [&](std::initializer_list<const char*> kinds, const char* to, const char* what) {
            for (const char* k : kinds)
                r.append({QString::fromUtf8(k), {QString::fromUtf8(to), QString::fromUtf8(what)}});
        };
        add({"battery", "cpu", "memory", "disk", "uptime", "gpu", "batterytime", "temperature", "fan", "power"}, "mac", "");
        add({"ram"}, "mac", "memory");
        add({"moonphase"}, "moon", "phase");
        add({"fullmoon"}, "moon", "full");
        add({"sunrise", "sunset"}, "sun", "");
        add({"download"}, "network", "down");
        add({"upload"}, "network", "up");
        add({"cryptochange"}, "crypto", "change");
        add({"gold", "silver"}, "metal", "");
        add({"stars", "forks", "issues", "release"}, "github", "");
        add({"iss", "launch"}, "space", "");
        add({"astronauts"}, "space", "people");
        add({"quote", "stoic", "advice", "fact", "catfact", "joke", "activity", "recipe", "trivia", "wikipedia", "dog"},
            "fun", "");
        return r;
    }();
    return rows;
}

} // namespace

// Translates a short kind into its full kind and the value for "what". For example, battery gives
// mac with battery, since its table entry is empty, and ram gives mac with memory. Other words
// give nothing.
std::optional<QPair<QString, QString>> shortKind(const QString& word)
{
    for (const auto& [kind, to] : shortKinds())
        if (kind == word)
            return QPair<QString, QString>{to.first, to.second.isEmpty() ? kind : to.second};
    return std::nullopt;
}

// These kinds read an address the user supplies, so they take over the one in the wish. This is a
// narrower set than dataKinds(), which is about pieces that can carry a look or limits.
bool isDataKind(const QString& kind)
{
    for (const char* k : {"json", "api", "value", "feed", "rss"})
        if (kind == QLatin1String(k))
            return true;
    return false;
}

namespace {

Words words(std::initializer_list<const char*> list)
{
    Words w;
    for (const char* s : list)
        w.append(QString::fromUtf8(s));
    return w;
}

// A piece of one of these kinds survives only if the wish mentions a word from its row. Matching
// is by substring, so a blank inside an entry acts as a word edge: " ei" does not match "drei",
// and "run " does not match "trunk".
const QList<Row>& needsWord()
{
    static const QList<Row> rows{
        {QStringLiteral("button"), words({"open", "öffne", "launch", "start", "shortcut", "kurzbefehl", "run "})},
        {QStringLiteral("event"), words({"event", "appointment", "meeting", "calendar", "termin", "kalender"})},
        {QStringLiteral("music"), words({"song", "music", "playing", "track", "lied", "musik", "spotify"})},
        {QStringLiteral("today"), words({"date", "today", "weekday", "day of the week", "datum", "heute", "wochentag"})},
        {QStringLiteral("timer"), words({"timer", "stopwatch", "stoppuhr", "countdown", "count down", "pomodoro", "focus",
                                         "fokus", "minutes", "minuten", "tea", "tee", "egg", " ei"})},
    };
    return rows;
}

// The row order matters: it sets the order of Wording::looks and breaks ties between look words
// that start at the same position. The blank in " bar" keeps words like "toolbar" from counting.
const QList<Row>& lookWords()
{
    static const QList<Row> rows{
        {QStringLiteral("dial"), words({"dial", "speedometer", "speedo", "tacho", "needle", "zeiger"})},
        {QStringLiteral("ring"), words({"ring", "circle", "kreis", "gauge"})},
        {QStringLiteral("bar"), words({" bar", "balken", "progress bar"})},
        {QStringLiteral("line"), words({"line chart", "as a line", "chart", "graph", "curve", "kurve", "verlauf",
                                        "diagramm", "linie", "history"})},
    };
    return rows;
}

// The order matters because the first matching row is used when a topic has to be replaced. A wish
// for a cat fact matches both catfact and fact, so catfact must stand before fact.
const QList<Row>& funWords()
{
    static const QList<Row> rows{
        {QStringLiteral("quote"), words({"quote", "zitat"})},
        {QStringLiteral("joke"), words({"joke", "witz"})},
        {QStringLiteral("advice"), words({"advice", "ratschlag"})},
        {QStringLiteral("catfact"), words({"cat fact", "katze"})},
        {QStringLiteral("fact"), words({"fact", "fakt"})},
        {QStringLiteral("recipe"), words({"recipe", "rezept", "meal"})},
        {QStringLiteral("trivia"), words({"trivia", "quiz"})},
        {QStringLiteral("stoic"), words({"stoic", "stoisch"})},
        {QStringLiteral("wikipedia"), words({"wikipedia"})},
        {QStringLiteral("dog"), words({"dog", "hund"})},
        {QStringLiteral("activity"), words({"something to do", "bored", "langeweile"})},
    };
    return rows;
}

// Words in one group stand for the same colour, so a piece with "red" keeps it when the wish says
// "rot".
const QList<Words>& colorWords()
{
    static const QList<Words> groups{
        words({"red", "rot", "negative"}),      words({"green", "grün", "positive"}),
        words({"blue", "blau"}),                words({"orange", "warning", "amber"}),
        words({"yellow", "gelb"}),              words({"purple", "violet", "lila", "violett"}),
        words({"pink", "rosa"}),                words({"white", "weiß"}),
    };
    return groups;
}

// The key is a kind or a "what" value that some real piece has; the words are topics which that
// piece already covers. planPass() uses this to remove "other" pieces that repeat them.
const QList<Row>& coveredBy()
{
    static const Words people =
        words({"people", "person", "astronaut", "crew", "in space", "menschen", "leute", "personen", "im all"});
    static const QList<Row> rows{
        {QStringLiteral("astronauts"), people},
        {QStringLiteral("people"), people},
        {QStringLiteral("stars"), words({"stargazer", "star", "stern"})},
        {QStringLiteral("forks"), words({"fork"})},
        {QStringLiteral("issues"), words({"issue"})},
        {QStringLiteral("release"), words({"release", "version"})},
        {QStringLiteral("iss"), words({"space station", "raumstation", "iss_position", "latitude", "longitude"})},
        {QStringLiteral("weatherat"), words({"temperature", "temperatur", "temperature_2m", "wind"})},
        {QStringLiteral("weather"), words({"temperature", "temperatur", "wind"})},
        {QStringLiteral("crypto"), words({"price", "preis", "kurs"})},
        {QStringLiteral("clock"), words({"time", "uhrzeit"})},
    };
    return rows;
}

// The kinds that planPass() considers when it hands out looks and limits from the wish.
const QSet<QString>& dataKinds()
{
    static const QSet<QString> kinds{
        QStringLiteral("mac"),     QStringLiteral("progress"), QStringLiteral("crypto"), QStringLiteral("rate"),
        QStringLiteral("stock"),   QStringLiteral("metal"),    QStringLiteral("github"), QStringLiteral("npm"),
        QStringLiteral("weather"), QStringLiteral("weatherat"), QStringLiteral("air"),   QStringLiteral("json"),
        QStringLiteral("space")};
    return kinds;
}

// Compares the whole word, unlike the substring search of lookWords(), because it judges the topic
// of an "other" piece rather than a sentence.
std::optional<QString> lookAlias(const QString& word)
{
    static const QList<QPair<QString, QString>> aliases{
        {QStringLiteral("curve"), QStringLiteral("line")}, {QStringLiteral("kurve"), QStringLiteral("line")},
        {QStringLiteral("line"), QStringLiteral("line")},  {QStringLiteral("chart"), QStringLiteral("line")},
        {QStringLiteral("graph"), QStringLiteral("line")}, {QStringLiteral("ring"), QStringLiteral("ring")},
        {QStringLiteral("bar"), QStringLiteral("bar")},    {QStringLiteral("balken"), QStringLiteral("bar")},
        {QStringLiteral("dial"), QStringLiteral("dial")},  {QStringLiteral("tacho"), QStringLiteral("dial")},
    };
    for (const auto& [w, look] : aliases)
        if (w == word)
            return look;
    return std::nullopt;
}

bool has(const Piece& p, const char* name)
{
    return p.field(QString::fromLatin1(name)).has_value();
}
QString get(const Piece& p, const char* name)
{
    return p.field(QString::fromLatin1(name)).value_or(QString());
}
void put(Piece& p, const char* name, const QString& value)
{
    p.fields.insert(QString::fromLatin1(name), value);
}
void drop(Piece& p, const char* name)
{
    p.fields.remove(QString::fromLatin1(name));
}

// The pattern must have a capture group, as group 1 is what comes back.
std::optional<QString> firstCapture(const QRegularExpression& re, const QString& text)
{
    if (const auto m = Text::firstMatch(re, text))
        return m->captured(1);
    return std::nullopt;
}

// Created on first use and kept for the life of the process; it serves callers that bring no
// recognizer of their own.
const platform::LanguageRecognizer& systemRecognizer()
{
    static const std::unique_ptr<platform::LanguageRecognizer> recognizer = platform::LanguageRecognizer::system();
    return *recognizer;
}

// The words of the wish that may name an application: more than three
// characters, starting with a capital.
QStringList appWords(const QString& wish)
{
    QStringList parts;
    QString current;
    // Anything that is neither a letter nor a number ends a word. "Open Visual Studio Code now"
    // gives Open, Visual, Studio and Code, while "now" is too short.
    Text::forEachCodePoint(wish, [&](char32_t c, qsizetype start, qsizetype size) {
        if (c != Text::invalidCodePoint && (Text::isLetter(c) || Text::isNumber(c))) {
            current += wish.mid(start, size);
        } else {
            if (!current.isEmpty())
                parts.append(current);
            current.clear();
        }
    });
    if (!current.isEmpty())
        parts.append(current);
    QStringList kept;
    for (const QString& part : parts) {
        if (Text::length(part) <= 3)
            continue;
        // A capital outside the basic plane takes two UTF-16 units, so they are joined before the
        // case is tested.
        const char32_t first = part.at(0).isHighSurrogate() && part.size() > 1
                                   ? QChar::surrogateToUcs4(part.at(0), part.at(1))
                                   : char32_t(part.at(0).unicode());
        if (QChar::isUpper(first))
            kept.append(part);
    }
    return kept;
}

} // namespace

// Searches for substrings without changing case. The list must be in lower case, like the search
// text, or nothing matches.
bool Wording::mentioned(const QStringList& list) const
{
    for (const QString& w : list)
        if (search.contains(w))
            return true;
    return false;
}

Wording wording(const Plan& plan, const QString& wish, const Surroundings& around)
{
    Wording w;
    if (plan.english) {
        // Without an English text in the plan, the wish itself serves if it is recognised as
        // English. Otherwise `english` stays empty, and the rules that read it find nothing there.
        w.english = *plan.english;
    } else {
        const platform::LanguageRecognizer& recognizer = around.recognizer ? *around.recognizer : systemRecognizer();
        if (isEnglish(wish, recognizer))
            w.english = wish;
    }
    // The blanks at both ends let entries with a leading or trailing blank match at the edges of
    // the text too. A wish of "BTC" with the English text "BTC price" becomes " btc btc price ".
    w.search = QStringLiteral(" ") + lower(wish + QStringLiteral(" ") + w.english) + QStringLiteral(" ");
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    for (const QString& part : wish.split(blanks, Qt::SkipEmptyParts)) {
        const QString l = lower(part);
        if (l.startsWith(QLatin1String("http://")) || l.startsWith(QLatin1String("https://"))) {
            // Punctuation around the address belongs to the sentence, so a closing bracket or full
            // stop is cut off. The part is taken from the original wish, not from its lower-case
            // copy, because paths can depend on case. The first address found is the one used.
            static const QString strip = QStringLiteral(".,;)\"'");
            qsizetype a = 0, b = part.size();
            while (a < b && strip.contains(part.at(a)))
                ++a;
            while (b > a && strip.contains(part.at(b - 1)))
                --b;
            w.wishAddress = part.mid(a, b - a);
            break;
        }
    }
    for (const Row& r : lookWords())
        if (w.mentioned(r.words))
            w.looks.append(r.key);
    return w;
}

// Corrects the pieces in order and returns those that remain. The numbered steps build on each
// other: short kinds are expanded before the required words and kind rules look at the kind, and
// placeholders are removed before any rule asks whether a field is present.
QList<Piece> piecePass(const QList<Piece>& pieces, const QString& wish, const QDateTime& now, const Wording& w,
                       const Surroundings& given)
{
    const Surroundings around = completed(given);
    // A data piece takes the wish's address (rule l) whatever it had.
    bool readsData = false;
    // Determined for the whole plan before the loop, because a button may stand ahead of the data
    // piece that claims the address.
    for (const Piece& p : pieces)
        readsData = readsData || isDataKind(p.kind);
    QList<Piece> result;
    for (Piece p : pieces) {
        // 1. Holidays.
        if ((p.kind == QLatin1String("event") || p.kind == QLatin1String("calendar"))
            && w.mentioned(words({"holiday", "feiertag", "férié", "festivo", "feriado"}))) {
            p.kind = QStringLiteral("holiday");
            // The place is preferred to the country. If neither can be turned into a code,
            // planPass() still searches the wish for a country.
            const auto where = p.field(QStringLiteral("place")) ? p.field(QStringLiteral("place"))
                                                                 : p.field(QStringLiteral("country"));
            if (where)
                if (const auto code = countryCode(*where))
                    put(p, "country", *code);
        }
        // 2. Short kinds.
        if (const auto to = shortKind(p.kind)) {
            // Replaces any "what" the piece had, as the short kind already says which reading is
            // meant.
            put(p, "what", to->second);
            p.kind = to->first;
        }
        // 3. Placeholders.
        for (auto it = p.fields.begin(); it != p.fields.end();) {
            if (standIns().contains(Text::trimmedSpace(it.value())))
                it = p.fields.erase(it);
            else
                ++it;
        }
        // 4. Required words.
        bool dropped = false;
        for (const Row& r : needsWord())
            if (r.key == p.kind && !w.mentioned(r.words))
                dropped = true;
        if (dropped)
            continue;

        // 5. Kind rules.
        const QString& k = p.kind;
        // `k` is a reference to p.kind. When this block turns a stock into crypto, the later tests
        // see the new kind, and the coin rule further down applies to the piece as well.
        if (k == QLatin1String("stock") || k == QLatin1String("share")) {
            const auto ticker = has(p, "ticker") ? p.field(QStringLiteral("ticker")) : p.field(QStringLiteral("symbol"));
            if (ticker) {
                const QString word = lower(*ticker);
                std::optional<QString> id;
                for (const auto& [t, coinId] : coinNames())
                    if (t == word) {
                        id = coinId;
                        break;
                    }
                // Tickers are tried over the whole table before ids, so a word that is one coin's
                // ticker and another's id goes to the ticker.
                if (!id)
                    for (const auto& entry : coinNames())
                        if (entry.second == word) {
                            id = word;
                            break;
                        }
                if (id) {
                    // The label is saved first because clearing the fields removes everything
                    // meant for a stock.
                    const QString label = get(p, "label");
                    p.fields.clear();
                    put(p, "coin", *id);
                    put(p, "label", label);
                    p.kind = QStringLiteral("crypto");
                }
            }
        }
        if (k == QLatin1String("mac") || k == QLatin1String("system")) {
            // A reading the wish does not name is exchanged for the first asked one that no
            // earlier mac piece has. With cpu and memory asked and two pieces reading disk, each
            // of the two gets a different asked reading. If all are taken, the piece keeps its
            // own.
            const QString reading = lower(get(p, "what"));
            QStringList asked;
            for (const MacWord& row : macWords())
                if (w.mentioned(row.words))
                    asked.append(row.what);
            QStringList taken;
            for (const Piece& earlier : result)
                if (earlier.kind == QLatin1String("mac"))
                    taken.append(lower(get(earlier, "what")));
            if (!asked.isEmpty() && !asked.contains(reading))
                for (const QString& a : asked)
                    if (!taken.contains(a)) {
                        put(p, "what", a);
                        break;
                    }
        } else if (k == QLatin1String("weatherat") || k == QLatin1String("weatherin") || k == QLatin1String("air")
                   || k == QLatin1String("airquality")) {
            // The place is looked up in the English text, and a place the piece already has is
            // left alone.
            if (!has(p, "place"))
                if (const auto found = CustomAIPlan::place(w.english))
                    put(p, "place", *found);
            // A curve can be requested by the piece's field or by the wish. It replaces only an
            // empty or temperature reading of the two weather kinds, so a wind reading stays. The
            // helper field is removed afterwards in any case.
            const bool curve = p.fields.contains(QStringLiteral("curve"))
                               || w.mentioned(words({"kurve", "curve", "verlauf über den tag", "over the day"}));
            if (k == QLatin1String("weatherat") || k == QLatin1String("weatherin")) {
                const QString what = lower(get(p, "what"));
                if (curve && (what.isEmpty() || what == QLatin1String("temp") || what == QLatin1String("temperature")))
                    put(p, "what", QStringLiteral("curve"));
            }
            drop(p, "curve");
        } else if (k == QLatin1String("button") || k == QLatin1String("open")) {
            const QStringList kept = appWords(wish);
            QStringList candidates;
            for (const char* f : {"app", "shortcut", "label"})
                if (has(p, f))
                    candidates.append(get(p, f));
            // Neighbouring words are tried as pairs before single words, so an application with a
            // two-word name is found before one that bears just one of those words. The piece's
            // own fields come ahead of both.
            for (qsizetype i = 0; i + 1 < kept.size(); ++i)
                candidates.append(kept[i] + QLatin1Char(' ') + kept[i + 1]);
            candidates += kept;
            bool found = false;
            // When a shortcut was clearly asked for, the search for applications is skipped;
            // otherwise an application of the same name would replace it.
            const bool shortcutAsked = has(p, "shortcut") && !has(p, "app") && w.mentioned(words({"shortcut", "kurzbefehl"}));
            if (!shortcutAsked) {
                for (const QString& c : candidates)
                    if (const auto id = around.findApp(c)) {
                        put(p, "app", *id);
                        drop(p, "shortcut");
                        found = true;
                        break;
                    }
            }
            // None of the candidates is installed. The button falls back to its shortcut or
            // address if it has one and is dropped otherwise.
            if (!found && has(p, "app")) {
                if (has(p, "shortcut") || has(p, "url")) {
                    drop(p, "app");
                } else {
                    continue; // an application that is not installed
                }
            }
            // The wish's address is the button's only when no data piece reads it:
            // a button never opens the address a value is read from.
            if (has(p, "url") && w.wishAddress && !readsData)
                put(p, "url", *w.wishAddress);
        } else if (k == QLatin1String("github") || k == QLatin1String("repo")) {
            // A repository found in the wish overrides the owner and name in the piece.
            if (const auto repo = repository(wish)) {
                put(p, "owner", repo->first);
                put(p, "repo", repo->second);
            }
            // The first matching row wins, so a wish that names both a release and stars shows the
            // release.
            const QList<Row> whats{{QStringLiteral("release"), words({"release", "version"})},
                                   {QStringLiteral("forks"), words({"fork"})},
                                   {QStringLiteral("issues"), words({"issue"})},
                                   {QStringLiteral("stars"), words({"star", "stern"})}};
            for (const Row& r : whats)
                if (w.mentioned(r.words)) {
                    put(p, "what", r.key);
                    break;
                }
        } else if (k == QLatin1String("countdown") || k == QLatin1String("days")) {
            // The month order and time zone are dereferenced without a test and depend on
            // completed() having run at the top. The planned date is replaced only when the wish
            // yields one.
            const DateDetector detector(*around.monthFirst);
            if (const auto day = date(wish, w.english, now, *around.zone, detector))
                put(p, "date", *day);
        } else if (k == QLatin1String("timer") || k == QLatin1String("stopwatch") || k == QLatin1String("pomodoro")
                   || k == QLatin1String("countdowntimer")) {
            // The original wording is read before the English text. Without a duration in either,
            // a stopwatch loses its minutes, while the other timers keep what was planned.
            auto m = minutes(wish);
            if (!m)
                m = minutes(w.english);
            if (m)
                put(p, "minutes", Text::shortestDouble(*m));
            else if (k == QLatin1String("stopwatch") || w.mentioned(words({"stopwatch", "stoppuhr"})))
                drop(p, "minutes");
        } else if (k == QLatin1String("earthquakes") || k == QLatin1String("earthquake")) {
            // The threshold has to come from the wish: "earthquakes above 5" sets min to 5, and
            // without such a phrase a planned min is removed. A decimal comma is accepted and
            // passed on unchanged.
            static const QRegularExpression re(
                QStringLiteral("(?:magnitude|stärke|above|over|über|ab)\\s+(\\d+(?:[.,]\\d+)?)"),
                QRegularExpression::UseUnicodePropertiesOption);
            if (const auto min = firstCapture(re, w.search))
                put(p, "min", *min);
            else
                drop(p, "min");
        } else if (k == QLatin1String("fun")) {
            const QString topic = lower(get(p, "what"));
            QStringList asked;
            for (const Row& r : funWords())
                if (w.mentioned(r.words))
                    asked.append(r.key);
            // A topic that is among the asked ones stays; otherwise the first asked topic replaces
            // it.
            if (!asked.isEmpty() && !asked.contains(topic))
                put(p, "what", asked.first());
        } else if (k == QLatin1String("space")) {
            // Without a topic the piece counts as iss. "How many people are in space" switches it
            // to people, but a wish that also asks where something is keeps its topic, and a
            // launch is never switched.
            const QString topic = has(p, "what") ? lower(get(p, "what")) : QStringLiteral("iss");
            if (topic != QLatin1String("launch")
                && w.mentioned(words({"people", "astronaut", "how many", "menschen", "wie viele"}))
                && !w.mentioned(words({"where", "position", "location", " wo "})))
                put(p, "what", QStringLiteral("people"));
        } else if (isDataKind(k)) {
            if (w.wishAddress)
                put(p, "url", *w.wishAddress);
        }
        if (p.kind == QLatin1String("crypto") || p.kind == QLatin1String("coin")) {
            // Rule k: the asked coin written first wins.
            const auto pieceCoin = has(p, "coin") ? coin(get(p, "coin")) : std::nullopt;
            qsizetype best = -1;
            QString bestCoin;
            for (const auto& [ticker, id] : coinNames()) {
                // A ticker must stand between blanks, while an id may match anywhere, with its
                // hyphens read as blanks. The earlier of the two positions counts for the coin. If
                // eth is a ticker and bitcoin an id, " eth or bitcoin " puts them at 0 and 8, and
                // the coin of eth wins.
                qsizetype at = w.search.indexOf(QLatin1Char(' ') + ticker + QLatin1Char(' '));
                const qsizetype byId = w.search.indexOf(QString(id).replace(QLatin1Char('-'), QLatin1Char(' ')));
                if (at < 0 || (byId >= 0 && byId < at))
                    at = byId;
                if (at >= 0 && (best < 0 || at < best)) {
                    best = at;
                    bestCoin = id;
                }
            }
            if (best >= 0) {
                // A piece whose coin id appears in the wish keeps it even if another coin is
                // written earlier. That lets two crypto pieces show two different coins.
                const bool contained =
                    pieceCoin && (w.search.contains(QString(*pieceCoin).replace(QLatin1Char('-'), QLatin1Char(' ')))
                                  || w.search.contains(*pieceCoin));
                if (!contained)
                    put(p, "coin", bestCoin);
            }
            // 6. Currency.
            if (!currency(p.field(QStringLiteral("currency"))))
                if (const auto code = currencyIn(w.search))
                    put(p, "currency", *code);
        }
        // 7. Look.
        if (has(p, "show")) {
            // The look needs backing from the wish. No look word removes it, a single one replaces
            // it, and with several the piece keeps its look only if it is among them; planPass()
            // then matches looks to pieces.
            if (w.looks.isEmpty())
                drop(p, "show");
            else if (w.looks.size() == 1)
                put(p, "show", w.looks.first());
            else if (!w.looks.contains(lower(get(p, "show"))))
                drop(p, "show");
        }
        // 8. Limits.
        for (const char* limit : {"warnabove", "warnbelow"})
            if (has(p, limit) && !w.search.contains(get(p, limit)))
                drop(p, limit);
        // 9. Colour.
        if (has(p, "color")) {
            const QString color = lower(get(p, "color"));
            put(p, "color", color);
            // A colour outside the known groups is its own group, so the wish must contain that
            // very word.
            QStringList named{color};
            for (const Words& g : colorWords())
                if (g.contains(color)) {
                    named = g;
                    break;
                }
            if (!w.mentioned(named))
                drop(p, "color");
        }
        // 10. Label.
        if (has(p, "label")) {
            const QString label = lower(get(p, "label"));
            // These are names of fields and filler words that ended up as a label. A label that
            // repeats the kind or the reading is dropped too, since it tells the user nothing new.
            static const QStringList empty{QStringLiteral("of"),    QStringLiteral("what"), QStringLiteral("kind"),
                                           QStringLiteral("label"), QStringLiteral("show"), QStringLiteral("from"),
                                           QStringLiteral("to")};
            if (empty.contains(label) || label == p.kind || (has(p, "what") && label == lower(get(p, "what"))))
                drop(p, "label");
        }
        // Later pieces look back at this list to see which mac readings are taken, so a piece is
        // added after its corrections.
        result.append(p);
    }
    return result;
}

// Applies the rules that need the whole list. Removing a piece shifts the positions behind it, so
// each step finds its positions anew and finishes using them before it removes anything.
QList<Piece> planPass(QList<Piece> pieces, const Wording& w)
{
    const auto isOther = [](const Piece& p) { return p.kind == QLatin1String("other"); };
    const auto removeIf = [&](auto&& test) { pieces.removeIf(test); };

    // 1. Covered "other" pieces.
    QSet<QString> covering;
    // Kinds and readings go into one set because the keys of coveredBy() can be either.
    for (const Piece& p : pieces)
        if (!isOther(p)) {
            covering.insert(p.kind);
            covering.insert(lower(get(p, "what")));
        }
    // If the plan has nothing but "other" pieces they all stay here, since no real piece could
    // cover them.
    if (std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) { return !isOther(p); })) {
        removeIf([&](const Piece& p) {
            if (!isOther(p))
                return false;
            const auto topicField = has(p, "what") ? p.field(QStringLiteral("what")) : p.field(QStringLiteral("label"));
            // An "other" piece with neither a reading nor a label has no topic to report, so it
            // goes.
            if (!topicField)
                return true;
            const QString topic = lower(*topicField);
            if (standIns().contains(topic) || standIns().contains(upper(topic)))
                return true;
            // With a space piece reading people, an "other" piece about "people in space" contains
            // the covered word "people" and is removed.
            for (const Row& r : coveredBy())
                if (covering.contains(r.key))
                    for (const QString& word : r.words)
                        if (topic.contains(word))
                            return true;
            return false;
        });
    }
    // 2. Copied example.
    if (!w.mentioned(words({"mond", "moon"})))
        removeIf([&](const Piece& p) {
            const QString what = lower(get(p, "what"));
            return isOther(p) && (what == QLatin1String("mondphase") || what == QLatin1String("moon phase"));
        });
    // 3. Names for tools.
    const auto tool = std::find_if(pieces.begin(), pieces.end(), [](const Piece& p) {
        return p.kind == QLatin1String("timer") || p.kind == QLatin1String("counter") || p.kind == QLatin1String("checklist");
    });
    if (tool != pieces.end()) {
        // The position of the first tool is used instead of the iterator, and the label is written
        // before pieces are removed.
        const qsizetype toolIndex = tool - pieces.begin();
        QStringList collected;
        for (const Piece& p : pieces) {
            if (!isOther(p) || !has(p, "what"))
                continue;
            const QString what = get(p, "what");
            // Accepts short names that begin a word in the wish. For "Tea timer 4 minutes" an
            // "other" piece reading Tea is collected, becomes the timer's label and is then
            // removed as a piece.
            if (what.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() <= 2
                && w.search.contains(QLatin1Char(' ') + lower(what)))
                collected.append(what);
        }
        if (!collected.isEmpty()) {
            Piece& t = pieces[toolIndex];
            // A label containing a digit, such as "4 minutes", is treated as a duration rather
            // than a name and gives way to the collected word.
            bool digit = false;
            Text::forEachCodePoint(get(t, "label"), [&](char32_t c, qsizetype, qsizetype) {
                digit = digit || (c != Text::invalidCodePoint && Text::isNumber(c));
            });
            if (!has(t, "label") || digit)
                put(t, "label", collected.first());
            removeIf([&](const Piece& p) { return isOther(p) && has(p, "what") && collected.contains(get(p, "what")); });
        }
    }
    // 4. Currencies of an exchange rate.
    QStringList rateCurrencies;
    // Collects the codes on both sides of the rate pieces. Without any, the stock pieces are left
    // alone.
    for (const Piece& p : pieces)
        if (p.kind == QLatin1String("rate"))
            for (const char* f : {"from", "to"})
                if (has(p, f))
                    if (const auto code = currencyIn(get(p, f)))
                        rateCurrencies.append(*code);
    if (!rateCurrencies.isEmpty())
        removeIf([&](const Piece& p) {
            if (p.kind != QLatin1String("stock"))
                return false;
            const auto ticker = has(p, "ticker") ? p.field(QStringLiteral("ticker")) : p.field(QStringLiteral("symbol"));
            if (!ticker)
                return false;
            const QString word = lower(*ticker);
            // Two tests mark a stock as a currency: its ticker is a known currency word, or it
            // reads as a code that one of the rates uses. With a rate to EUR, a stock that reads
            // as EUR would only repeat the rate.
            for (const auto& entry : currencyWords())
                if (entry.first == word)
                    return true;
            const auto code = currency(ticker);
            return code && rateCurrencies.contains(*code);
        });
    // 5. Stock changes.
    QStringList tickers;
    // Both sides are compared in upper case. A crypto change whose coin is also the ticker of a
    // stock piece belongs to that stock and becomes a stockchange piece.
    for (const Piece& p : pieces)
        if (p.kind == QLatin1String("stock")) {
            const auto ticker = has(p, "ticker") ? p.field(QStringLiteral("ticker")) : p.field(QStringLiteral("symbol"));
            if (ticker)
                tickers.append(upper(*ticker));
        }
    for (Piece& p : pieces) {
        const QString what = lower(get(p, "what"));
        if (p.kind == QLatin1String("crypto")
            && (what == QLatin1String("change") || what == QLatin1String("24h") || what == QLatin1String("percent"))
            && has(p, "coin") && tickers.contains(upper(get(p, "coin")))) {
            p.kind = QStringLiteral("stockchange");
            put(p, "ticker", upper(get(p, "coin")));
        }
    }
    // 6. Look pieces and number pieces.
    const auto isData = [](const Piece& p) { return dataKinds().contains(p.kind); };
    if (const auto data = std::find_if(pieces.begin(), pieces.end(), isData); data != pieces.end()) {
        // The first data piece receives the look. Nothing is removed between finding it and
        // writing to it, so the position is still right.
        const qsizetype dataIndex = data - pieces.begin();
        std::optional<QString> look;
        // An "other" piece reading "chart" is really a request for a look. It gives the data piece
        // "line" unless that already has a look; a weatherat piece gets its curve instead. The
        // pieces that named looks are then removed.
        for (const Piece& p : pieces)
            if (isOther(p))
                if ((look = lookAlias(lower(get(p, "what")))))
                    break;
        if (look) {
            Piece& d = pieces[dataIndex];
            if (d.kind == QLatin1String("weatherat"))
                put(d, "what", QStringLiteral("curve"));
            else if (!has(d, "show"))
                put(d, "show", *look);
            removeIf([&](const Piece& p) { return isOther(p) && lookAlias(lower(get(p, "what"))); });
        }
        removeIf([&](const Piece& p) {
            if (!isOther(p) || !has(p, "what"))
                return false;
            // A bare number from the wish is a limit or an amount, not a topic. The comma is
            // changed only for parsing, so "4,5" counts as a number while the search text is still
            // compared with the original spelling.
            const QString what = get(p, "what");
            return Text::parseDouble(QString(what).replace(QLatin1Char(','), QLatin1Char('.'))).has_value()
                   && w.search.contains(what);
        });
    }
    // 7. Holiday countries (the earliest country word of the wish).
    for (Piece& p : pieces) {
        // A country of two characters is taken to be a code already and is kept.
        if (p.kind != QLatin1String("holiday") || get(p, "country").size() == 2)
            continue;
        qsizetype best = -1;
        QString code;
        // The table order does not decide between several countries; the position in the wish
        // does. Without a match the field stays as it is.
        for (const auto& [word, c] : countryWords()) {
            const qsizetype at = w.search.indexOf(lower(word));
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                code = c;
            }
        }
        if (best >= 0)
            put(p, "country", code);
    }
    // 8. Split checklists.
    const auto isEmptyChecklist = [](const Piece& p) {
        for (const QString& part : get(p, "items").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString item = Text::trimmedSpace(part);
            if (!standIns().contains(item) && item != QLatin1String("LINE"))
                return false;
        }
        return true;
    };
    QList<qsizetype> checklists;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces[i].kind == QLatin1String("checklist"))
            checklists.append(i);
    // One list was split into several pieces whose labels are really its items. Three empty
    // checklists labelled Milk, Bread and Eggs become one with the items "Milk;Bread;Eggs". One
    // real item in any of them prevents the merge.
    if (checklists.size() >= 2
        && std::all_of(checklists.begin(), checklists.end(), [&](qsizetype i) { return isEmptyChecklist(pieces[i]); })) {
        QStringList labels;
        for (qsizetype i : checklists)
            if (has(pieces[i], "label"))
                labels.append(get(pieces[i], "label"));
        // The reference points into the list, so the writes through it come before the removals.
        Piece& first = pieces[checklists.first()];
        put(first, "items", labels.join(QLatin1Char(';')));
        drop(first, "label");
        // Removing from the back keeps the smaller positions valid.
        for (qsizetype n = checklists.size() - 1; n >= 1; --n)
            pieces.removeAt(checklists[n]);
    }
    // 9. Looks to data pieces.
    QList<qsizetype> data;
    // These positions serve the remaining steps and hold because no piece is added or removed from
    // here on.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (isData(pieces[i]))
            data.append(i);
    // A single look is given out only when there is just one data piece to take it, and a look it
    // already has stays.
    if (w.looks.size() == 1) {
        if (data.size() == 1 && !has(pieces[data.first()], "show"))
            put(pieces[data.first()], "show", w.looks.first());
    } else if (w.looks.size() >= 2) {
        // One occurrence of a look word: where it starts in the search text and which look it
        // names.
        struct Record {
            qsizetype start;
            QString look;
        };
        QList<Record> records;
        for (const Row& r : lookWords())
            for (const QString& word : r.words)
                for (qsizetype at = w.search.indexOf(word); at >= 0; at = w.search.indexOf(word, at + word.size()))
                    records.append({at, r.key});
        // Records are handled in reading order; the stable sort leaves those with the same start
        // in the order of lookWords().
        std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.start < b.start; });
        QList<QStringList> naming;
        // Gathers the words by which the wish may refer to a data piece: the known words for its
        // mac reading and its label. Labels of one or two characters are skipped because they
        // would match inside other words.
        for (qsizetype i : data) {
            QStringList n;
            const QString what = lower(get(pieces[i], "what"));
            for (const MacWord& row : macWords())
                if (row.what == what)
                    n = row.words;
            const QString label = lower(get(pieces[i], "label"));
            if (Text::length(label) > 2)
                n.append(label);
            naming.append(n);
        }
        QHash<qsizetype, QString> assigned;
        // Gives each look to the piece named closest before it. In " cpu as ring memory as bar "
        // ring starts at 8 and only cpu at 1 precedes it, while " bar" starts at 22 and memory at
        // 13 is nearer than cpu. A piece keeps the first look it receives.
        for (const Record& rec : records) {
            qsizetype winner = -1, latest = -1;
            for (qsizetype d = 0; d < data.size(); ++d)
                for (const QString& word : naming[d]) {
                    if (word.isEmpty())
                        continue;
                    // The name must end before the look word begins, hence the search from start
                    // minus length. A negative start would make lastIndexOf count from the end of
                    // the text, so that case is treated as not found.
                    const qsizetype at = rec.start - word.size() < 0 ? -1 : w.search.lastIndexOf(word, rec.start - word.size());
                    if (at > latest) {
                        latest = at;
                        winner = d;
                    }
                }
            if (winner >= 0 && !assigned.contains(winner))
                assigned.insert(winner, rec.look);
        }
        // Once at least one look has been matched, data pieces without a match lose theirs. If
        // none matched, the looks stay as they were.
        if (!assigned.isEmpty())
            for (qsizetype d = 0; d < data.size(); ++d) {
                if (assigned.contains(d))
                    put(pieces[data[d]], "show", assigned.value(d));
                else
                    drop(pieces[data[d]], "show");
            }
    }
    // 10. Limits from the wish.
    if (data.size() == 1) {
        // With a single data piece it is clear whose limits are meant. "Battery below 20" sets
        // warnbelow to 20; limits that survived piecePass() are not overwritten.
        static const QRegularExpression below(
            QStringLiteral("(?:below|under|less than|lower than|unter|weniger als)\\s+(\\d+(?:\\.\\d+)?)"),
            QRegularExpression::UseUnicodePropertiesOption);
        static const QRegularExpression above(
            QStringLiteral("(?:above|over|more than|higher than|exceeds|über|mehr als)\\s+(\\d+(?:\\.\\d+)?)"),
            QRegularExpression::UseUnicodePropertiesOption);
        Piece& d = pieces[data.first()];
        if (!has(d, "warnbelow"))
            if (const auto v = firstCapture(below, w.search))
                put(d, "warnbelow", *v);
        if (!has(d, "warnabove"))
            if (const auto v = firstCapture(above, w.search))
                put(d, "warnabove", *v);
    }
    // 11. Colour gives way to limits; 12. weather curves.
    for (Piece& p : pieces) {
        // This runs after the limits are read from the wish, so a limit added just above also
        // removes a fixed colour.
        if (has(p, "warnabove") || has(p, "warnbelow"))
            drop(p, "color");
        // A temperature shown as a line becomes the curve reading, and the look is dropped because
        // the reading now expresses it. It has to follow the handing out of looks, which may have
        // set "line".
        if (p.kind == QLatin1String("weatherat") && get(p, "show") == QLatin1String("line")) {
            const QString what = has(p, "what") ? lower(get(p, "what")) : QStringLiteral("temp");
            if (what == QLatin1String("temp") || what == QLatin1String("temperature")) {
                put(p, "what", QStringLiteral("curve"));
                drop(p, "show");
            }
        }
    }
    return pieces;
}

Plan grounded(const Plan& plan, const QString& wish, const QDateTime& now, const Surroundings& around)
{
    const Wording w = wording(plan, wish, around);
    Plan out = plan;
    // The inner call must finish first: planPass() compares kinds and readings that piecePass()
    // has normalised. Both use the same Wording, so they judge by the same text.
    out.pieces = planPass(piecePass(plan.pieces, wish, now, w, around), w);
    return out;
}

} // namespace qv::CustomAIPlan
