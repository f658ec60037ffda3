/*
 * Works out what a widget is about and how it should look. topic() scores the definition's
 * references, sources, elements and wish text, and recipe() turns the winning topic into an
 * accent, a symbol and looks. symbol() picks an icon for a single part from a word table, and
 * detailLevel() reads the wanted amount of detail out of the wish. The colour helpers at the end
 * all parse through rgb(), and those that return a colour write it through hex(). The word tables
 * are constant statics built on first use; nothing else is kept between calls.
 */
#include "CustomAIDesigner.h"
#include "CustomDesignRows.h"

#include "custom/values/CustomTokens.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"

#include <QRegularExpression>

#include <cmath>
#include <map>

namespace qv::CustomAIDesigner {

namespace {

// Decodes as UTF-8 because the tables hold words such as "zähl". Entries must be lowercase, since
// topic() compares them with lowercased text.
QStringList topicWords(std::initializer_list<const char*> words)
{
    QStringList l;
    for (const char* w : words)
        l.append(QString::fromUtf8(w));
    return l;
}

struct TopicWords {
    Topic topic;
    QStringList words;
};

// These words are tested as plain substrings, so a stem such as "schlagzeil" also covers
// "Schlagzeilen". A topic gets its points once, however many of its words occur, so a longer list
// does not weigh more.
const QList<TopicWords>& wishTable()
{
    static const QList<TopicWords> t{
        {Topic::weather, topicWords({"weather", "wetter", "temperatur", "rain", "regen", "wind", "humidity", "feuchte",
                                     "air quality", "luftqualit", "uv", "sunrise", "sunset", "sonne", "moon", "mond"})},
        {Topic::clocks,
         topicWords({"time in", "uhrzeit", "world clock", "weltuhr", "time zone", "zeitzone", "o'clock"})},
        {Topic::prices, topicWords({"bitcoin", "ethereum", "solana", "crypto", "krypto", "price", "preis", "kurs",
                                    "stock", "aktie", "exchange rate", "wechselkurs", "euro in", "dollar", "gold",
                                    "silver", "silber"})},
        {Topic::mac, topicWords({"cpu", "processor", "prozessor", "memory", "speicher", "battery", "akku", "disk",
                                 "festplatte", "my mac", "mein mac", "network", "netzwerk", "uptime"})},
        {Topic::countdown, topicWords({"days until", "tage bis", "countdown", "how many days", "wie viele tage",
                                       "until christmas", "bis weihnachten"})},
        {Topic::timer, topicWords({"timer", "pomodoro", "stopwatch", "stoppuhr", "eieruhr", "focus", "fokus"})},
        {Topic::habits, topicWords({"count", "zähl", "habit", "gewohnheit", "glasses", "gläser", "checklist",
                                    "checkliste", "water", "wasser"})},
        {Topic::news, topicWords({"news", "headline", "schlagzeil", "nachricht", "hacker news", "feed", "stories"})},
        {Topic::sports, topicWords({"formula 1", "formel 1", "f1", "race", "rennen", "football", "fußball", "match",
                                    "spiel", "league", "liga"})},
        {Topic::calendar, topicWords({"calendar", "kalender", "event", "termin", "agenda", "holiday", "feiertag"})},
    };
    return t;
}

struct SymbolRow {
    QString symbol;
    // Runs parallel to patterns: entry i of one belongs to entry i of the other, and wordMatches()
    // relies on that.
    QStringList words;
    // Short words match only between non-letters; built once from the table.
    QList<QRegularExpression> patterns; // empty entry for a substring word
};

// Row order is priority, because symbol() takes the first row that matches. "Feels like
// temperature" gets "thermometer.variable" since the row with "feels" stands above the one with
// "temperature". Put a specific word above a general one.
QList<SymbolRow> makeSymbolTable()
{
    struct Raw {
        const char* symbol;
        // Unused slots are null by aggregate initialisation, which is what ends the inner loop
        // early. A row with all eight slots filled ends with the array itself.
        const char* words[8]; // ends at the first null
    };
    static const Raw rows[] = {
        {"thermometer.variable", {"feels", "gefühlt"}},
        {"thermometer.medium", {"temperature", "temperatur", "temp", "°", "warm"}},
        {"wind", {"wind"}},
        {"humidity.fill", {"humidity", "feuchte", "luftfeuchtigkeit"}},
        {"cloud.rain.fill", {"rain", "regen", "precipitation", "niederschlag"}},
        {"sun.max.fill", {"uv"}},
        {"aqi.medium", {"air", "luft", "aqi", "pm2", "pm10"}},
        {"sunrise.fill", {"sunrise", "aufgang"}},
        {"sunset.fill", {"sunset", "untergang"}},
        {"moon.stars.fill", {"moon", "mond", "phase"}},
        {"arrow.up", {"high", "max", "höchst"}},
        {"arrow.down", {"low", "min", "tiefst"}},
        {"battery.75percent", {"battery", "akku", "batterie"}},
        {"cpu", {"cpu", "processor", "prozessor"}},
        {"memorychip", {"memory", "ram", "arbeitsspeicher", "speicher"}},
        {"internaldrive", {"disk", "festplatte", "storage", "ssd", "free"}},
        {"square.stack.3d.up.fill", {"gpu", "graphics", "grafik"}},
        {"arrow.down.circle.fill", {"download", "down"}},
        {"arrow.up.circle.fill", {"upload", "up"}},
        {"clock.arrow.circlepath", {"uptime", "laufzeit"}},
        {"fan.fill", {"fan", "lüfter"}},
        {"bitcoinsign.circle.fill", {"bitcoin", "btc"}},
        {"circle.hexagongrid.circle.fill", {"ethereum", "eth", "solana", "sol", "crypto", "krypto", "coin"}},
        {"eurosign.circle.fill", {"euro", "eur"}},
        {"dollarsign.circle.fill", {"dollar", "usd"}},
        {"sterlingsign.circle.fill", {"pound", "gbp", "pfund"}},
        {"yensign.circle.fill", {"yen", "jpy"}},
        {"circle.hexagongrid.fill", {"gold", "silver", "silber"}},
        {"arrow.up.arrow.down", {"24 h", "24h", "change", "änderung"}},
        {"chart.line.uptrend.xyaxis", {"stock", "aktie", "apple", "tesla", "share"}},
        {"gift.fill", {"christmas", "weihnacht"}},
        {"birthday.cake.fill", {"birthday", "geburtstag"}},
        {"sun.max.fill", {"summer", "sommer"}},
        {"snowflake", {"winter"}},
        {"hare.fill", {"easter", "ostern"}},
        {"sparkles", {"new year", "neujahr", "silvester", "2027"}},
        {"gift.fill", {"holiday", "feiertag"}},
        {"hourglass", {"days", "tage", "countdown"}},
        {"chart.pie.fill", {"year", "jahr"}},
        {"calendar", {"event", "termin", "calendar", "kalender"}},
        {"music.note", {"song", "music", "lied", "musik", "playing"}},
        {"newspaper.fill", {"news", "headline", "schlagzeil"}},
        {"star.fill", {"star", "stern"}},
        {"arrow.triangle.branch", {"fork"}},
        {"exclamationmark.circle.fill", {"issue"}},
        {"shippingbox.fill", {"release", "version"}},
        {"calendar", {"weekly", "woche"}},
        {"person.3.fill", {"space", "astronaut", "weltraum"}},
        {"globe.europe.africa.fill", {"iss", "station"}},
        {"location.fill", {"latitude", "longitude", "position"}},
        {"speedometer", {"velocity", "speed", "geschwindigkeit"}},
        {"waveform.path.ecg", {"quake", "beben"}},
        {"flag.checkered", {"race", "rennen", "f1", "formula"}},
        {"quote.opening", {"quote", "zitat"}},
        {"drop.fill", {"water", "wasser", "glas"}},
        {"cup.and.saucer.fill", {"coffee", "kaffee", "koffee"}},
        {"arrow.clockwise", {"round", "runde"}},
        {"clock.fill", {"time", "uhr", "zeit"}},
        {"sun.horizon.fill", {"day", "tag"}},
    };
    QList<SymbolRow> out;
    for (const Raw& raw : rows) {
        SymbolRow r{QString::fromUtf8(raw.symbol), {}, {}};
        for (const char* w : raw.words) {
            if (!w)
                break;
            const QString word = QString::fromUtf8(w);
            r.words.append(word);
            // Words under four characters would turn up inside others, so they need a character
            // outside a-z on both sides: "ram" is found in " ram " but not in "program". Longer
            // words still get an empty expression, which keeps both lists the same length.
            r.patterns.append(Graphemes::count(word) < 4
                                  ? QRegularExpression(QStringLiteral("[^a-z]") + QRegularExpression::escape(word)
                                                       + QStringLiteral("[^a-z]"))
                                  : QRegularExpression());
        }
        out.append(r);
    }
    return out;
}

const QList<SymbolRow>& symbolTable()
{
    static const QList<SymbolRow> t = makeSymbolTable();
    return t;
}

// Zero-based position of the "hourglass" row in the table above. Adding, removing or moving a row
// before it means changing this number too, or symbol() would skip the wrong row.
constexpr int hourglassRow = 37; // skipped for days parts

// The text must be lowercase with a space at each end. Without that padding a short word at the
// very start or end would have no neighbouring character for its pattern to match.
bool wordMatches(const SymbolRow& row, qsizetype i, const QString& padded)
{
    const QRegularExpression& p = row.patterns[i];
    if (p.pattern().isEmpty())
        return padded.contains(row.words[i]);
    return p.match(padded).hasMatch();
}

// The detail words; whole-word patterns are built once from the table.
struct DetailWord {
    QString word;
    QRegularExpression whole; // empty pattern: a plain substring test
};

// Tells whether a word may be matched as a whole word: ASCII letters and the listed accented ones
// qualify. Scripts written without spaces, as in "詳細", do not, because a neighbouring letter there
// does not mean a different word.
bool isWholeWordAlphabet(const QString& word)
{
    static const QString accented = QString::fromUtf8("äöüßéèàłçğış");
    for (const QChar c : word)
        if (c.unicode() >= 128 && !accented.contains(c))
            return false;
    return true;
}

QList<DetailWord> detailWords(std::initializer_list<const char*> words)
{
    QList<DetailWord> out;
    for (const char* w : words) {
        const QString word = QString::fromUtf8(w);
        DetailWord d{word, {}};
        // Phrases with a space stay substring tests. Single words must not touch another letter,
        // so "rich" is not found in "richtig" and "plain" is not found in "explain".
        if (isWholeWordAlphabet(word) && !word.contains(u' '))
            d.whole = QRegularExpression(QStringLiteral("(^|[^\\p{L}])") + QRegularExpression::escape(word)
                                             + QStringLiteral("($|[^\\p{L}])"),
                                         QRegularExpression::UseUnicodePropertiesOption);
        out.append(d);
    }
    return out;
}

// The field order matters: detailLists() fills this struct by position with rich, simple and
// detailed.
struct DetailLists {
    QList<DetailWord> rich, simple, detailed;
};

const DetailLists& detailLists()
{
    static const DetailLists d{
        detailWords({"lots of detail", "lot of detail", "many details", "more detail", "very detailed",
                     "full of detail", "rich", "viele details", "vielen details", "sehr detailliert", "mehr details",
                     "reichhaltig", "alle details", "mit allem", "muchos detalles", "beaucoup de détails",
                     "molti dettagli", "dużo szczegółów", "çok detaylı", "詳細たっぷり", "자세히", "很多细节",
                     "很多細節"}),
        detailWords({"minimal", "minimalist", "simple", "plain", "clean", "basic", "bare", "schlicht", "einfach",
                     "minimalistisch", "simpel", "reduziert", "puristisch", "sencillo", "semplice", "prosty", "sade",
                     "シンプル", "심플", "简洁", "簡潔"}),
        detailWords({"detailed", "detailliert", "ausführlich", "detallado", "détaillé", "dettagliato", "szczegółowy",
                     "detaylı", "詳細", "상세", "详细"}),
    };
    return d;
}

// An empty pattern marks a word for the substring test. The text has to be lowercase already, as
// neither test ignores case.
bool anyDetailWord(const QList<DetailWord>& words, const QString& text)
{
    for (const DetailWord& w : words) {
        if (w.whole.pattern().isEmpty() ? text.contains(w.word) : w.whole.match(text).hasMatch())
            return true;
    }
    return false;
}

// Prefixes are read as Latin-1 and compared with case, so keep them plain ASCII. The same holds
// for containsOne().
bool startsWithOne(const QString& s, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (s.startsWith(QLatin1String(p)))
            return true;
    return false;
}

bool containsOne(const QString& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (s.contains(QLatin1String(w)))
            return true;
    return false;
}

} // namespace

const QList<Topic>& allTopics()
{
    static const QList<Topic> l{Topic::weather, Topic::clocks, Topic::prices, Topic::mac,      Topic::countdown,
                                Topic::timer,   Topic::habits, Topic::news,   Topic::sports,   Topic::calendar,
                                Topic::general};
    return l;
}

// The enum value is the index into the names, so their order must follow the enum's declaration. A
// new topic needs a name here as well, or the access runs past the array.
QString rawValue(Topic topic)
{
    static const char* const names[] = {"weather", "clocks", "prices", "mac",      "countdown", "timer",
                                        "habits",  "news",   "sports", "calendar", "general"};
    return QString::fromLatin1(names[int(topic)]);
}

// Compares with case against each known name and gives nullopt for the rest, so stored text from
// elsewhere needs a check by the caller.
std::optional<Topic> topicFromRaw(const QString& raw)
{
    for (Topic t : allTopics())
        if (rawValue(t) == raw)
            return t;
    return std::nullopt;
}

// Adds up points per topic from several kinds of evidence, then takes the highest sum. References
// and elements show what the widget does and mostly weigh more than the words of the wish, which
// give 2 points per topic.
Topic topic(const CustomWidgetDefinition& definition, const Anatomy&, const QString& wish)
{
    std::map<Topic, int> score;
    const auto add = [&](Topic t, int points) { score[t] += points; };

    // The addresses are joined with spaces so that a search word cannot arise across the border
    // between two of them.
    QStringList urls;
    for (const CustomSource& s : definition.allSources())
        urls.append(s.url.toLower());
    const QString sources = urls.join(u' ');
    // The widget's name is searched together with the wish, so a telling name earns points even
    // when the wish is empty.
    const QString wishText = u' ' + wish.toLower() + u' ' + definition.name.toLower() + u' ';

    // The references come as a set, so each distinct one counts once, but several of a kind add
    // up: two different "weather." references give weather 6 points.
    for (const QString& r : refs(definition)) {
        if (startsWithOne(r, {"weather.", "sun.", "moon."}))
            add(Topic::weather, 3);
        // Only a time reference with an "@" counts for clocks; a plain "time" earns nothing.
        if (r.startsWith(QLatin1String("time@")) || (r.startsWith(QLatin1String("time:")) && r.contains(u'@')))
            add(Topic::clocks, 4);
        static const QSet<QString> macNames{QStringLiteral("cpu"),   QStringLiteral("ram"),   QStringLiteral("gpu"),
                                            QStringLiteral("battery"), QStringLiteral("fan"), QStringLiteral("power"),
                                            QStringLiteral("uptime"),  QStringLiteral("host")};
        if (macNames.contains(r) || startsWithOne(r, {"disk", "net.", "temp.", "ram.", "battery."}))
            add(Topic::mac, 3);
        if (startsWithOne(r, {"days:", "progress."}))
            add(Topic::countdown, 3);
        if (r.startsWith(QLatin1String("timer:")))
            add(Topic::timer, 5);
        if (startsWithOne(r, {"count:", "checked:"}))
            add(Topic::habits, 5);
        if (startsWithOne(r, {"event.", "events:"}))
            add(Topic::calendar, 3);
    }

    // Source words score once for the whole joined text, so three weather addresses still give 4
    // points.
    if (containsOne(sources, {"open-meteo", "weather", "air-quality"}))
        add(Topic::weather, 4);
    if (containsOne(sources,
                    {"coingecko", "frankfurter", "finance", "yahoo", "gold-api", "exchangerate", "stooq", "binance"}))
        add(Topic::prices, 5);
    if (containsOne(sources, {"ergast", "jolpi", "f1", "football", "sport", "nba", "league"}))
        add(Topic::sports, 5);
    if (containsOne(sources, {"rss", "feed", "hn.algolia", "news", "tagesschau", "heise", "reddit"}))
        add(Topic::news, 4);
    // The break limits this to one award. An RSS source with "feed" in its address brings news 4 +
    // 3 = 7 points.
    for (const CustomSource& s : definition.allSources())
        if (s.format == CustomFormat::rss) {
            add(Topic::news, 3);
            break;
        }

    // Flags instead of direct points, so that ten timers weigh no more than one.
    bool list = false, timer = false, habit = false, calendar = false;
    detail::walkRows(definition.rows, [&](const CustomRow& row, int) {
        for (const CustomElement& e : row.elements) {
            list = list || e.type == CustomElementType::list;
            timer = timer || e.type == CustomElementType::timer;
            habit = habit || e.type == CustomElementType::counter || e.type == CustomElementType::checklist;
            calendar = calendar || e.type == CustomElementType::calendar || e.type == CustomElementType::week;
        }
        return true;
    });
    if (list)
        add(Topic::news, 1);
    if (timer)
        add(Topic::timer, 6);
    if (habit)
        add(Topic::habits, 5);
    if (calendar)
        add(Topic::calendar, 2);

    // The break leaves only the word loop, so the next topic is still tested and one wish can
    // score for several topics.
    for (const TopicWords& row : wishTable())
        for (const QString& w : row.words)
            if (wishText.contains(w)) {
                add(row.topic, 2);
                break;
            }

    std::optional<Topic> best;
    int bestScore = 0;
    for (const auto& [t, points] : score) {
        // Equal sums go to the name that sorts first, which keeps the choice independent of the
        // enum order. With only the wish "gold in my calendar", prices and calendar both have 2
        // points, and calendar wins.
        if (!best || points > bestScore || (points == bestScore && rawValue(t) < rawValue(*best))) {
            best = t;
            bestScore = points;
        }
    }
    // At least 2 points are needed. One wish word is enough, while a lone list element, worth 1,
    // leaves the topic general.
    return best && bestScore >= 2 ? *best : Topic::general;
}

// Builds the recipe anew at each call, so the context text is looked up through L() each time and
// not kept from an earlier call.
Recipe recipe(Topic topic)
{
    const auto context = [](const char* key, const char* english) -> std::optional<QString> {
        return L(QString::fromLatin1(key), QString::fromUtf8(english));
    };
    // Leaves the context as nullopt; cases that want one set it after this call, since make()
    // replaces the whole recipe.
    const auto make = [&](const char* accent, const char* symbol, const char* hero, const char* list) {
        return Recipe{topic, QString::fromLatin1(accent), QString::fromLatin1(symbol), QString::fromLatin1(hero),
                      QString::fromLatin1(list), std::nullopt};
    };
    Recipe r;
    // There is no default case: a topic added to the enum without a case here would get a
    // default-built Recipe.
    switch (topic) {
    case Topic::weather:
        r = make("#3FA2FF", "cloud.sun.fill", "ocean", "midnight");
        r.context = context("custom.design.context.now", "Now");
        break;
    case Topic::clocks:
        r = make("#5B8DEF", "globe", "midnight", "graphite");
        break;
    case Topic::prices:
        r = make("#F5A524", "chart.line.uptrend.xyaxis", "graphite", "midnight");
        r.context = context("custom.design.context.today", "Today");
        break;
    case Topic::mac:
        r = make("#7A5CFF", "macbook", "aurora", "graphite");
        r.context = context("custom.design.context.mac", "This computer");
        break;
    case Topic::countdown:
        r = make("#FF6B5E", "hourglass", "sunset", "midnight");
        break;
    case Topic::timer:
        r = make("#FF6B5E", "timer", "sunset", "graphite");
        break;
    case Topic::habits:
        r = make("#30C8D6", "checkmark.circle.fill", "ocean", "forest");
        r.context = context("custom.design.context.today", "Today");
        break;
    case Topic::news:
        r = make("#FF5A4E", "newspaper.fill", "graphite", "midnight");
        r.context = context("custom.design.context.latest", "Latest");
        break;
    case Topic::sports:
        r = make("#30D158", "flag.checkered", "forest", "graphite");
        break;
    case Topic::calendar:
        r = make("#FF6B5E", "calendar", "sunset", "midnight");
        r.context = context("custom.design.context.today", "Today");
        break;
    case Topic::general:
        r = make("#5B8DEF", "sparkles", "midnight", "graphite");
        break;
    }
    return r;
}

// Goes from the surest hint to the vaguest: the part's own symbol, a time zone, words in the label
// or element, then role and nature. The result does not depend on the topic argument, and nullopt
// means that no icon fits.
std::optional<QString> symbol(const Part& part, Topic)
{
    // The part's own symbol is used only if the token scan finds nothing in it; otherwise the
    // search goes on below.
    if (part.symbol && CustomTokens::scan(*part.symbol).isEmpty())
        return part.symbol;
    if (zone(part))
        return QStringLiteral("clock.fill");
    const QList<SymbolRow>& table = symbolTable();
    // Day counts look for the occasion in the label, by substring for short words too. The
    // hourglass row is passed over because its "days" would hide later rows: "Days of the year"
    // reaches "chart.pie.fill" through "year". Without a hit the hourglass is the fallback.
    if (part.nature == Nature::days) {
        const QString label = part.label.value_or(QString()).toLower();
        for (int i = 0; i < table.size(); ++i) {
            if (i == hourglassRow)
                continue;
            for (const QString& w : table[i].words)
                if (label.contains(w))
                    return table[i].symbol;
        }
        return QStringLiteral("hourglass");
    }
    // The spaces between the pieces keep words apart, so short words can still be matched whole.
    const QString second = QStringList{primaryRef(part.main).value_or(QString()), part.main.suffix.value_or(QString()),
                                       part.main.prefix.value_or(QString()), part.main.text.value_or(QString())}
                               .join(u' ');
    // The label is tried against the whole table before the element's own text, so a late row
    // matching the label beats an early row matching the element.
    for (const QString& candidate : {part.label.value_or(QString()), second}) {
        if (candidate.trimmed().isEmpty())
            continue;
        const QString padded = u' ' + candidate.toLower() + u' ';
        for (const SymbolRow& row : table)
            for (qsizetype i = 0; i < row.words.size(); ++i)
                if (wordMatches(row, i, padded))
                    return row.symbol;
    }
    // No word matched, so the kind of part decides. Body and control parts are told apart by
    // element type, and roles other than these and time fall through to the nature.
    const CustomElementType type = part.main.type;
    switch (part.role) {
    case Role::time:
        return QStringLiteral("clock.fill");
    case Role::body:
        if (type == CustomElementType::list)
            return QStringLiteral("list.bullet");
        if (type == CustomElementType::curve)
            return QStringLiteral("chart.xyaxis.line");
        return std::nullopt;
    case Role::control:
        if (type == CustomElementType::timer)
            return QStringLiteral("timer");
        if (type == CustomElementType::checklist)
            return QStringLiteral("checklist");
        return QStringLiteral("plusminus.circle.fill");
    default:
        switch (part.nature) {
        case Nature::temperature:
            return QStringLiteral("thermometer.medium");
        case Nature::money:
            return QStringLiteral("banknote.fill");
        case Nature::percent:
            return QStringLiteral("percent");
        default:
            return std::nullopt;
        }
    }
}

// Gathers the symbols that recipe() and symbol() can write themselves, plus two diagonal arrows.
// The literals are repeated by hand, so a new one in symbol() has to be added here too. A symbol
// supplied by the part itself is not covered.
QStringList writtenSymbols()
{
    QStringList out;
    for (Topic t : allTopics())
        out.append(recipe(t).symbol);
    for (const SymbolRow& r : symbolTable())
        out.append(r.symbol);
    out += QStringList{QStringLiteral("list.bullet"),     QStringLiteral("chart.xyaxis.line"),
                       QStringLiteral("checklist"),       QStringLiteral("plusminus.circle.fill"),
                       QStringLiteral("banknote.fill"),   QStringLiteral("percent"),
                       QStringLiteral("clock.fill"),      QStringLiteral("timer"),
                       QStringLiteral("arrow.up.right"),  QStringLiteral("arrow.down.right")};
    // Needed because topics and table rows share symbols, for example "flag.checkered". The first
    // occurrence stays in place.
    out.removeDuplicates();
    return out;
}

// The order of the tests decides mixed wishes. "Very detailed" also contains "detailed", so rich
// must come first, and "simple but detailed" ends as simple. A wish with none of the words gives
// nullopt, not a default level.
std::optional<CustomDesignDetail> detailLevel(const QString& wish)
{
    const QString text = u' ' + wish.toLower() + u' ';
    const DetailLists& d = detailLists();
    if (anyDetailWord(d.rich, text))
        return CustomDesignDetail::rich;
    if (anyDetailWord(d.simple, text))
        return CustomDesignDetail::simple;
    if (anyDetailWord(d.detailed, text))
        return CustomDesignDetail::detailed;
    return std::nullopt;
}

// Looks for a match of background and accent first, ignoring the accent's case. The second pass
// accepts the background alone, so a widget whose accent was changed still finds its look; the
// first one listed wins.
std::optional<CustomLook> currentLook(const CustomWidgetDefinition& definition)
{
    if (!definition.background || definition.background->isEmpty())
        return std::nullopt;
    const QList<CustomLook> looks = CustomLooks::all();
    const QString accent = definition.accent.value_or(QString()).toUpper();
    for (const CustomLook& l : looks)
        if (l.background == definition.background && l.accent.toUpper() == accent)
            return l;
    for (const CustomLook& l : looks)
        if (l.background == definition.background)
            return l;
    return std::nullopt;
}

// Entries are uppercase with a leading "#", the form hex() writes, and a set lookup is exact, so
// bring a colour to that form before asking.
const QSet<QString>& plainAccents()
{
    static const QSet<QString> s{QStringLiteral("#5B8DEF"), QStringLiteral("#3FA2FF"), QStringLiteral("#0A84FF"),
                                 QStringLiteral("#34C38F")};
    return s;
}

// ---------------------------------------------------------------- colours

std::optional<RGB> rgb(const QString& color)
{
    // Trims blanks at both ends but leaves line breaks in place, so a colour followed by a newline
    // is rejected further down.
    qsizetype from = 0, to = color.size();
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    while (from < to && blank(color[from]))
        ++from;
    while (to > from && blank(color[to - 1]))
        --to;
    QStringView s = QStringView(color).mid(from, to - from);
    if (s.startsWith(u'#'))
        s = s.mid(1);
    // Only the six-digit form counts, with or without "#". A short "#FFF" gives nullopt.
    if (s.size() != 6)
        return std::nullopt;
    uint value = 0;
    for (const QChar c : s) {
        const int digit = (c >= u'0' && c <= u'9')   ? c.unicode() - '0'
                          : (c >= u'a' && c <= u'f') ? c.unicode() - 'a' + 10
                          : (c >= u'A' && c <= u'F') ? c.unicode() - 'A' + 10
                                                     : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + uint(digit);
    }
    // Red sits in the top byte, blue in the lowest. "#3FA2FF" gives 63/255, 162/255 and 255/255,
    // about 0.25, 0.64 and 1.
    return RGB{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// Relative luminance as used for contrast checks: each channel is made linear, then weighted by
// how bright it looks. The weights add up to 1, so black gives 0 and white 1.
std::optional<double> luminance(const QString& color)
{
    const auto c = rgb(color);
    if (!c)
        return std::nullopt;
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c->red) + 0.7152 * channel(c->green) + 0.0722 * channel(c->blue);
}

std::optional<double> contrast(const QString& first, const QString& second)
{
    const auto a = luminance(first), b = luminance(second);
    if (!a || !b)
        return std::nullopt;
    // Lighter over darker makes the order of the arguments irrelevant and the ratio at least 1.
    // The added 0.05 avoids a division by zero for black; black and white give 1.05 / 0.05 = 21.
    return (std::max(*a, *b) + 0.05) / (std::min(*a, *b) + 0.05);
}

// Accepts channels outside 0 to 1, which shade() can produce, by clamping them. NaN is caught
// first because converting it to int is undefined. A channel of 0.5 becomes 127.5, rounded to 128,
// written as 80.
QString hex(double red, double green, double blue)
{
    const auto byte = [](double v) {
        if (std::isnan(v) || v < 0)
            return 0;
        return int(std::round(std::min(v, 1.0) * 255));
    };
    return QStringLiteral("#%1%2%3")
        .arg(byte(red), 2, 16, QLatin1Char('0'))
        .arg(byte(green), 2, 16, QLatin1Char('0'))
        .arg(byte(blue), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Rotates the hue and keeps saturation and lightness, by converting to HSL and back. "#FF0000"
// turned by 120 becomes "#00FF00", and by -120 "#0000FF". Text that is no colour comes back
// unchanged.
QString turned(const QString& color, double degrees)
{
    const auto c = rgb(color);
    if (!c)
        return color;
    const double mx = std::max({c->red, c->green, c->blue}), mn = std::min({c->red, c->green, c->blue});
    const double d = mx - mn;
    double h = 0;
    // A grey has no hue, and dividing by d would fail, so the hue stays 0; with saturation 0 the
    // rotation leaves the grey as it is.
    if (d != 0) {
        if (mx == c->red)
            h = 60 * std::fmod((c->green - c->blue) / d, 6.0);
        else if (mx == c->green)
            h = 60 * ((c->blue - c->red) / d + 2);
        else
            h = 60 * ((c->red - c->green) / d + 4);
    }
    const double l = (mx + mn) / 2;
    const double s = d == 0 ? 0 : d / (1 - std::abs(2 * l - 1));
    double h2 = std::fmod(h + degrees, 360.0);
    // fmod keeps the sign of its argument, so both a negative turn and a red with more blue than
    // green can land below 0.
    if (h2 < 0)
        h2 += 360;
    // An infinite or NaN angle would otherwise reach the channel sums; it counts as hue 0 instead.
    if (!std::isfinite(h2))
        h2 = 0;
    const double chroma = (1 - std::abs(2 * l - 1)) * s;
    const double x = chroma * (1 - std::abs(std::fmod(h2 / 60, 2.0) - 1));
    const double m = l - chroma / 2;
    double r = 0, g = 0, b = 0;
    // Each 60-degree sector gives the full chroma to one channel and x to a second. Adding m to
    // all three afterwards restores the lightness.
    if (h2 < 60)
        r = chroma, g = x;
    else if (h2 < 120)
        r = x, g = chroma;
    else if (h2 < 180)
        g = chroma, b = x;
    else if (h2 < 240)
        g = x, b = chroma;
    else if (h2 < 300)
        r = x, b = chroma;
    else
        r = chroma, b = x;
    return hex(r + m, g + m, b + m);
}

// Mixes the colour towards white for a positive amount and towards black for a negative one. Black
// with 0.5 becomes "#808080", white with -0.25 "#BFBFBF". Amounts beyond 1 or -1 overshoot the
// target and are clamped by hex().
QString shade(const QString& color, double amount)
{
    const auto c = rgb(color);
    if (!c)
        return color;
    const double target = amount >= 0 ? 1 : 0;
    const double a = std::abs(amount);
    return hex(c->red + a * (target - c->red), c->green + a * (target - c->green), c->blue + a * (target - c->blue));
}

} // namespace qv::CustomAIDesigner
