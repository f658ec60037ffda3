/*
 * Turns loosely written widget JSON into the fixed shape the app reads, trying many spellings of
 * each key and adding a note for some of the repairs. normalizeWidget drives it: it settles the
 * sources first, because the row, link and alert repairs take a TokenContext holding the source
 * names and whether a main source exists. normalizeSource tries a value as a local file before a
 * web address, and normalizeSources runs it over a list or map and drops repeated names. Once the
 * rows are read, readsMainData decides whether a named source must also serve as the main one.
 * Most values that can't be read are left out of the result, so one bad field doesn't sink the
 * widget.
 */
#include "CustomLooseJSON.h"
#include "CustomSymbols.h"
#include "CustomImporterRepairs.h"
#include "CustomWidgetImporter.h"
#include "custom/document/CustomColors.h"
#include "custom/document/CustomElement.h"
#include "custom/document/CustomFileSource.h"
#include "custom/document/CustomSource.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv::CustomWidgetImporter {

namespace {

std::optional<QString> textOf(const Json& c, std::initializer_list<const char*> keys) { return string(first(c, keys)); }

QString https() { return L(QStringLiteral("custom.repair.https"), QStringLiteral("Changed the address to https.")); }

// Seconds between fetches as written ("hourly", "5 min", "1.5h", "250ms"),
// kept within what a source may use.
std::optional<qint64> refreshSeconds(const Json* v)
{
    // Null means the key was absent, so callers can pass the result of first() unchecked.
    if (!v || v->is_boolean())
        return std::nullopt;
    double seconds = 0;
    if (v->is_number()) {
        seconds = v->get<double>();
    } else if (v->is_string()) {
        const QString s = QString::fromStdString(v->get<std::string>()).trimmed().toLower();
        if (s.isEmpty())
            return std::nullopt;
        if (s == QLatin1String("hourly"))
            seconds = 3600;
        else if (s == QLatin1String("daily"))
            seconds = 86400;
        else if (s == QLatin1String("minutely"))
            seconds = 60;
        else {
            qsizetype run = 0;
            while (run < s.size() && (s[run].isDigit() || s[run] == QLatin1Char('.')))
                ++run;
            bool ok = false;
            seconds = s.left(run).toDouble(&ok);
            if (!ok)
                return std::nullopt;
            const QString rest = s.mid(run).trimmed();
            // "ms" must be tested before the single "m", or 250ms would be read as 250 minutes.
            if (rest.startsWith(QLatin1String("ms")))
                seconds /= 1000;
            else if (rest.startsWith(QLatin1Char('h')))
                seconds *= 3600;
            else if (rest.startsWith(QLatin1Char('d')))
                seconds *= 86400;
            else if (rest.startsWith(QLatin1Char('m')))
                seconds *= 60;
        }
    } else
        return std::nullopt;
    if (std::isnan(seconds))
        return std::nullopt;
    // Clamped while still a double, so a huge or infinite value is in range before the cast to
    // qint64; NaN has to be gone by then, since clamping would not remove it. "250ms" becomes
    // 0.25, is cut to 0 and ends at the minimum.
    return qint64(std::clamp(std::trunc(seconds), double(CustomSource::minimumRefresh), double(CustomSource::maximumRefresh)));
}

// Maps the many names of a format to one of four words, so "atom" gives "rss" and "tsv" gives
// "csv". An unknown word gives nothing, which leaves the choice to the caller.
std::optional<QString> sourceFormat(const Json& c)
{
    const auto f = textOf(c, {"format", "type", "kind", "responsetype", "contenttype"});
    if (!f)
        return std::nullopt;
    const QString k = canonKey(*f);
    struct FormatWords {
        const char* format;
        std::initializer_list<const char*> words;
    };
    // The words are compared with the output of canonKey, so a new one must be entered in that
    // form, as "applicationjson" is for the media type.
    static const FormatWords formats[] = {
        {"json", {"json", "applicationjson"}},
        {"rss", {"rss", "atom", "xml", "feed", "rssfeed", "newsfeed", "applicationrssxml", "applicationxml", "textxml"}},
        {"text", {"text", "txt", "plain", "plaintext", "textplain", "string", "html"}},
        {"csv", {"csv", "textcsv", "tsv"}},
    };
    for (const auto& [format, words] : formats)
        for (const char* w : words)
            if (k == QLatin1String(w))
                return QString::fromLatin1(format);
    return std::nullopt;
}

// Accepts a plain path or a file: URL and returns the abbreviated form, or nothing if the text
// isn't a plausible path. Expanding before abbreviating brings both ways of writing a path to the
// same form.
std::optional<QString> filePath(const QString& text)
{
    QString t = text.trimmed();
    if (t.toLower().startsWith(QLatin1String("file:"))) {
        const QUrl url(QString(t).replace(QLatin1Char(' '), QStringLiteral("%20")));
        if (!url.isValid() || !url.isLocalFile())
            return std::nullopt;
        t = url.toLocalFile();
    }
    if (!CustomFileSource::isPlausible(t))
        return std::nullopt;
    return CustomFileSource::abbreviated(CustomFileSource::expanded(t));
}

// Returns nothing when the value doesn't describe a file, which normalizeSource takes as the cue
// to try it as a web address. The note is added only on success, so a failed attempt leaves no
// trace in notes.
std::optional<Json> fileSource(const Json& value, bool named, QStringList& notes)
{
    // Stays an empty object for a bare string, so the lookups below find no format, refresh or
    // name and the path alone decides.
    Json c = Json::object();
    std::optional<QString> candidate;
    if (value.is_string()) {
        candidate = QString::fromStdString(value.get<std::string>());
    } else if (value.is_object()) {
        c = canon(value);
        // An explicit file key wins over an address. An address counts only with the file: scheme,
        // and "path" is looked at only when neither is given, because beside a web address it
        // could mean something else.
        const auto file = textOf(c, {"file", "localfile", "filepath"});
        const auto url = textOf(c, {"url", "endpoint", "uri", "href", "address", "api", "link"});
        if (file)
            candidate = file;
        else if (url) {
            if (!url->trimmed().toLower().startsWith(QLatin1String("file:")))
                return std::nullopt;
            candidate = url;
        } else
            candidate = textOf(c, {"path"});
    }
    if (!candidate)
        return std::nullopt;
    const auto path = filePath(*candidate);
    if (!path)
        return std::nullopt;
    Json out = Json{{"file", path->toStdString()}};
    // A recognized format in the source wins; otherwise it is worked out from the path.
    QString format = sourceFormat(c).value_or(QString());
    if (format.isEmpty())
        format = rawValue(CustomFileSource::format(*path));
    // A file is never read as a feed.
    if (format == QLatin1String("rss"))
        format = QStringLiteral("text");
    // JSON is the unwritten default here and in normalizeSource, so "format" appears only for the
    // other kinds.
    if (format != QLatin1String("json"))
        out["format"] = format.toStdString();
    // Unlike a bare web address, a file gets no default here, so an unreadable or absent interval
    // leaves the key out.
    if (const Json* r = first(c, {"refreshseconds", "refresh", "interval"}))
        if (const auto seconds = refreshSeconds(r))
            out["refreshSeconds"] = *seconds;
    // Only entries of a source list carry names. A name that isn't valid even after sourceName is
    // dropped, and the source then counts as unnamed.
    if (named)
        if (const auto n = textOf(c, {"name", "id", "key", "alias"})) {
            const QString name = sourceName(*n);
            if (CustomSource::isValidName(name))
                out["name"] = name.toStdString();
        }
    notes.append(L(QStringLiteral("custom.repair.file"),
                   QStringLiteral("The source is a file on this computer (%@). The widget reads it only after you choose it in the editor."),
                   *path));
    return out;
}

// Builds a source with "url" and, where given, "refreshSeconds", "format", "headers" and "name".
// Without a non-blank address there is no source and the result is empty. The caller passes named
// as false for the widget's main source, which has no name.
std::optional<Json> normalizeSource(const Json& value, bool named, QStringList& notes)
{
    // Must come first: a file: address would otherwise go on to fixURL as if it were a web
    // address.
    if (auto file = fileSource(value, named, notes))
        return file;
    Json c;
    if (value.is_string())
        c = Json{{"url", value}};
    else if (value.is_object())
        c = canon(value);
    else
        return std::nullopt;
    Json out = Json::object();
    const auto url = textOf(c, {"url", "endpoint", "uri", "href", "address", "api", "link"});
    if (url && !url->trimmed().isEmpty()) {
        QString address = *url;
        // Query parameters given beside the address join its query, keys sorted.
        if (const Json* params = first(c, {"params", "query", "parameters", "queryparams"});
            params && params->is_object() && !params->empty()) {
            QUrl parsed(QString(address).replace(QLatin1Char(' '), QStringLiteral("%20")));
            if (parsed.isValid()) {
                // Starting from the parsed address keeps the parameters it already has: "?a=1"
                // with {"c": "3", "b": "2"} becomes "?a=1&b=2&c=3". Values that string() can't
                // turn into text are skipped.
                QUrlQuery query(parsed);
                std::vector<std::string> keys;
                for (auto it = params->begin(); it != params->end(); ++it)
                    keys.push_back(it.key());
                std::sort(keys.begin(), keys.end());
                for (const std::string& k : keys)
                    if (const auto v = string(&(*params)[k]))
                        query.addQueryItem(QString::fromStdString(k), *v);
                parsed.setQuery(query);
                // If the merged address isn't valid, the one given is used without the extra
                // parameters.
                if (parsed.isValid())
                    address = parsed.toString(QUrl::FullyEncoded);
            }
        }
        // The note about https is added only for a source written as an object; a bare string gets
        // the same fixURL treatment without it.
        const QString fixed = fixURL(address);
        if (!value.is_string() && address.trimmed().toLower().startsWith(QLatin1String("http://"))
            && fixed.startsWith(QLatin1String("https://")))
            notes.append(https());
        out["url"] = fixed.toStdString();
    } else
        return std::nullopt;
    // A bare address is refetched every 900 seconds. In an object the keys in seconds come first,
    // then minutes, then milliseconds, so 10 under "refreshminutes" gives 600 before clamping. A
    // seconds key that can't be read gives 900 and the other units aren't tried. With none of the
    // keys, the field stays out and normalizeWidget may fill it from the widget's own refresh.
    if (value.is_string())
        out["refreshSeconds"] = 900;
    else if (const Json* r = first(c, {"refreshseconds", "refresh", "refreshinterval", "interval", "refreshrate", "updateinterval",
                                       "ttl", "refreshevery", "intervalseconds", "refreshsec", "pollinterval"}))
        out["refreshSeconds"] = refreshSeconds(r).value_or(900);
    else if (const auto m = number(first(c, {"refreshminutes", "intervalminutes", "refreshmin"})))
        out["refreshSeconds"] = qint64(std::clamp(std::trunc(*m * 60), double(CustomSource::minimumRefresh),
                                                  double(CustomSource::maximumRefresh)));
    else if (const auto ms = number(first(c, {"refreshms", "intervalms", "refreshmilliseconds"})))
        out["refreshSeconds"] = qint64(std::clamp(std::trunc(*ms / 1000), double(CustomSource::minimumRefresh),
                                                  double(CustomSource::maximumRefresh)));
    if (const auto f = sourceFormat(c); f && *f != QLatin1String("json"))
        out["format"] = f->toStdString();
    if (const Json* h = first(c, {"headers", "header", "httpheaders"}); h && h->is_object()) {
        Json headers = Json::object();
        // Headers are judged one at a time, so a refused one doesn't cost the others. If none is
        // left, "headers" isn't written.
        for (auto it = h->begin(); it != h->end(); ++it) {
            const QString name = QString::fromStdString(it.key()).trimmed();
            const auto v = string(&*it);
            // A header with CR, LF or NUL could smuggle another request line.
            if (v && CustomSource::isSafeHeader(name, *v))
                headers[name.toStdString()] = v->toStdString();
        }
        if (!headers.empty())
            out["headers"] = headers;
    }
    if (named) {
        if (const auto n = textOf(c, {"name", "id", "key", "alias"})) {
            const QString name = sourceName(*n);
            if (CustomSource::isValidName(name))
                out["name"] = name.toStdString();
        }
    }
    return out;
}

// Reads a list or a map of sources in two passes: the first normalizes and names the entries, the
// second removes repeated names. Any other kind of value gives an empty list.
QList<Json> normalizeSources(const Json& value, QStringList& notes)
{
    QList<Json> found;
    // Gives an empty name when there is none, which the second pass reads as "unnamed".
    const auto nameOf = [](const Json& s) {
        const auto it = s.find("name");
        return it != s.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    if (value.is_array()) {
        // The number in a made-up name is the place in the list as written, so skipped entries
        // leave gaps: if the second of three addresses can't be read, the others are "s1" and
        // "s3". A list with a single address leaves it unnamed, free to become the main source.
        for (std::size_t i = 0; i < value.size(); ++i) {
            auto s = normalizeSource(value[i], true, notes);
            if (!s)
                continue;
            // Bare addresses of a longer list are named by their place; an unnamed
            // map stays unnamed, so it can be the widget's main source.
            if (value[i].is_string() && (i > 0 || value.size() > 1) && !s->contains("name"))
                (*s)["name"] = QStringLiteral("s%1").arg(i + 1).toStdString();
            found.append(*s);
        }
    } else if (value.is_object()) {
        // A map of name to source, names in sorted order; the key names it.
        std::vector<std::string> keys;
        for (auto it = value.begin(); it != value.end(); ++it)
            keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        for (const std::string& k : keys) {
            auto s = normalizeSource(value[k], true, notes);
            if (!s)
                continue;
            (*s)["name"] = sourceName(QString::fromStdString(k)).toStdString();
            found.append(*s);
        }
    }
    // The first source with a name wins and later ones are dropped. Unnamed sources are all kept,
    // since they can't clash.
    QList<Json> out;
    QSet<QString> seen;
    for (Json& s : found) {
        const QString name = nameOf(s);
        if (!name.isEmpty()) {
            if (seen.contains(name))
                continue;
            seen.insert(name);
        }
        out.append(std::move(s));
    }
    return out;
}

// Tells whether any element reads data without naming a source. normalizeWidget uses the answer
// when only named sources were found.
bool readsMainData(const QList<Json>& rows)
{
    for (const Json& r : rows) {
        const auto it = r.find("elements");
        if (it == r.end() || !it->is_array())
            continue;
        for (const Json& e : *it) {
            if (const auto p = string(first(e, {"path"})); p && !p->isEmpty()) {
                // A source name stands before the first colon. "weather:temp" reads a named source
                // if "weather" is a valid name, while "temp" has no colon and so reads the main
                // one.
                const qsizetype colon = p->indexOf(QLatin1Char(':'));
                if (colon < 0 || !CustomSource::isValidName(QStringView(*p).left(colon)))
                    return true;
            }
            // Text and symbols can hold tokens too; one whose base starts with "data:" counts as
            // reading the main source.
            for (const char* k : {"text", "symbol"})
                if (const auto t = string(first(e, {k})))
                    for (const auto& f : CustomTokens::scan(*t))
                        if (CustomTokens::split(f.token).base.startsWith(QLatin1String("data:")))
                            return true;
        }
    }
    return false;
}

} // namespace

// Collects size words from a string or an array, then looks each up in sizeAliases. Words with no
// alias are dropped without a note; an empty result tells normalizeWidget that nothing usable was
// given.
QStringList normalizeSizes(const Json* value)
{
    QStringList words;
    if (!value)
        return {};
    if (value->is_string()) {
        // A space separates words as well, so a size such as "4x2" has to be written without
        // spaces inside a string.
        static const QRegularExpression separators(QStringLiteral("[,;/| ]"));
        words = QString::fromStdString(value->get<std::string>()).split(separators, Qt::SkipEmptyParts);
    } else if (value->is_array()) {
        for (const Json& e : *value) {
            if (e.is_object()) {
                const Json c = canon(e);
                if (auto w = string(first(c, {"name", "size", "id"})))
                    words.append(*w);
                else {
                    // An object without a name can give its size in cells: width 4 and height 2
                    // become "4x2". The limit of 100 keeps odd numbers from overflowing the cast
                    // to qint64.
                    const auto w2 = number(first(c, {"width", "w", "columns", "cols"}));
                    const auto h2 = number(first(c, {"height", "h", "rows"}));
                    if (w2 && h2 && std::fabs(*w2) < 100 && std::fabs(*h2) < 100)
                        words.append(QStringLiteral("%1x%2").arg(qint64(*w2)).arg(qint64(*h2)));
                }
            } else if (auto w = string(&e))
                words.append(*w);
        }
    }
    QStringList out;
    for (const QString& w : std::as_const(words)) {
        QString key = canonKey(w);
        key.replace(QChar(0x00D7), QLatin1Char('x'));
        key.replace(QLatin1Char('*'), QLatin1Char('x'));
        // Either word replaces whatever was collected so far with the full set of standard sizes
        // and ends the search.
        if (key == QLatin1String("all") || key == QLatin1String("any")) {
            out.clear();
            for (WidgetSize s : WidgetSizes::standardSizes())
                out.append(rawValue(s));
            return out;
        }
        // Several aliases can lead to one size, so the check is on the resolved size; the order of
        // first mention is kept.
        if (const auto it = sizeAliases().constFind(key); it != sizeAliases().constEnd() && !out.contains(*it))
            out.append(*it);
    }
    return out;
}

// Builds the widget in an order that matters: sources, token context, rows, possible promotion of
// a named source, and only then the link and the alerts, which need the final context. Fields that
// are absent or unreadable are mostly left out, but "rows" is always written, even when empty.
Json normalizeWidget(const Json& object, const Options& options, QStringList& notes)
{
    // The row lists are read in place, not copied.
    const Json c = canonSkippingLists(object, {"rows", "layout", "content", "body", "elements", "children", "views", "items",
                                               "sections", "lines"});
    Json out = Json::object();
    if (const auto s = number(first(c, {"schema", "schemaversion", "version"}))) {
        // Bounded as a double before the cast, so the smallest schema is 1. A number above the
        // current schema is lowered only if the options ask for it; otherwise it stays visible to
        // whoever reads the result.
        qint64 schema = qint64(std::clamp(std::trunc(*s), 1.0, 1.0e6));
        if (options.clampSchema && schema > CustomWidgetDefinition::currentSchema)
            schema = CustomWidgetDefinition::currentSchema;
        out["schema"] = schema;
    }
    // An id that isn't a UUID is left out, not repaired.
    if (const Json* id = first(c, {"id"}); id && id->is_string()
        && CustomWidgetDefinition::uuidFromText(QString::fromStdString(id->get<std::string>())))
        out["id"] = *id;
    const auto name = textOf(c, {"name", "title", "widgetname", "displayname", "label"});
    if (name)
        out["name"] = name->trimmed().toStdString();

    // The three ways to state the main source are tried in turn, and the first key that matches
    // decides. If its value can't be read, main stays empty and an unnamed entry of the source
    // list can still take the place.
    std::optional<Json> main;
    if (const Json* s = first(c, {"source", "datasource", "api", "endpoint", "fetch", "request"}))
        main = normalizeSource(*s, false, notes);
    else if (const auto url = textOf(c, {"url"}); url && looksLikeURL(*url)) {
        // An address or file written directly on the widget is wrapped as a source object, so it
        // passes through the same normalization as a nested one.
        Json s = Json{{"url", url->toStdString()}};
        if (const Json* r = first(c, {"refreshseconds", "refresh", "interval"}))
            s["refreshSeconds"] = *r;
        main = normalizeSource(s, false, notes);
    } else if (const auto file = textOf(c, {"file", "localfile", "filepath"}); file && filePath(*file)) {
        Json s = Json{{"file", file->toStdString()}};
        if (const Json* f = first(c, {"format"}))
            s["format"] = *f;
        main = normalizeSource(s, false, notes);
    }
    QList<Json> extras;
    if (const Json* s = first(c, {"sources", "extrasources", "datasources", "apis", "endpoints"}))
        extras = normalizeSources(*s, notes);
    // Named entries become extra sources. The first unnamed one becomes the main source if there
    // is none yet, and other unnamed ones are dropped, because nothing could refer to them.
    QList<Json> namedList;
    for (const Json& s : std::as_const(extras)) {
        const bool hasName = s.contains("name") && s["name"].is_string() && !s["name"].get<std::string>().empty();
        if (hasName)
            namedList.append(s);
        else if (!main)
            main = s;
    }
    // The source's own interval wins; the widget's is used only when the source has none. A bare
    // address already has its 900 by now.
    if (main && !main->contains("refreshSeconds"))
        if (const auto r = refreshSeconds(first(c, {"refreshseconds", "refresh"})))
            (*main)["refreshSeconds"] = *r;
    // Has to be filled before normalizeRows runs, which uses it while repairing the elements.
    TokenContext context;
    for (const Json& s : std::as_const(namedList))
        context.sourceNames.insert(QString::fromStdString(s["name"].get<std::string>()));
    context.hasMainSource = main.has_value();

    QList<Json> rows;
    // The first of these keys that holds an array supplies the rows, and the rest are ignored.
    // They are looked up in object, because c was made without these lists.
    for (const char* k : {"rows", "layout", "content", "body", "elements", "children", "views", "items", "sections", "lines"}) {
        const Json* list = canonFind(object, k);
        if (!list || !list->is_array())
            continue;
        for (Json& r : normalizeRows(*list, context, notes))
            rows.append(std::move(r));
        if (QLatin1String(k) != QLatin1String("rows"))
            notes.append(L(QStringLiteral("custom.repair.rows"), QStringLiteral("Read “%@” as the widget’s rows."), QString::fromLatin1(k)));
        break;
    }
    // Rows that read unnamed data need a main source, so the first named one is copied into that
    // place. It also stays in the named list, so elements that refer to it by name keep working.
    if (!main && !namedList.isEmpty() && readsMainData(rows)) {
        Json promoted = namedList.first();
        promoted.erase("name");
        main = promoted;
    }
    if (main) {
        main->erase("name");
        out["source"] = *main;
    }
    // Promotion may have changed the answer, and the link and alert repairs below rely on it.
    context.hasMainSource = main.has_value();
    if (!namedList.isEmpty()) {
        Json list = Json::array();
        // Sources beyond the limit are cut from the end, so the earlier ones in the list have
        // precedence.
        for (int i = 0; i < namedList.size() && i < CustomWidgetDefinition::maximumExtraSources; ++i)
            list.push_back(namedList[i]);
        out["sources"] = list;
    }
    Json rowArray = Json::array();
    for (Json& r : rows)
        rowArray.push_back(std::move(r));
    out["rows"] = rowArray;

    if (const auto given = textOf(c, {"symbol", "icon", "sfsymbol", "systemimage", "systemname"})) {
        // Falls back in steps: the symbol as given, then one guessed from the widget's name, then
        // a plain grid. When no symbol is given, only the guess is tried and the field may stay
        // out.
        QString used = CustomSymbols::resolve(*given)
                           .value_or(CustomSymbols::guess({name.value_or(QString())}).value_or(QStringLiteral("square.grid.2x2.fill")));
        if (used != *given)
            notes.append(L(QStringLiteral("custom.repair.symbol"), QStringLiteral("“%1$@” is not a symbol; used “%2$@”."), *given, used));
        out["symbol"] = used.toStdString();
    } else if (const auto guessed = CustomSymbols::guess({name.value_or(QString())}))
        out["symbol"] = guessed->toStdString();

    if (const auto a = textOf(c, {"accent", "accentcolor", "color", "colour", "tint", "themecolor"}))
        if (const auto hex = CustomColors::hex(*a))
            out["accent"] = hex->toStdString();

    // Gathers color texts from a string, an array or an object with stops, and then treats them
    // alike. In a string, commas, semicolons and arrows separate the colors.
    if (const Json* bg = first(c, {"background", "backgroundcolor", "backgroundcolors", "gradient", "bg"})) {
        QStringList texts;
        if (bg->is_string()) {
            static const QRegularExpression separators(QStringLiteral("[,;\u2192>]"));
            for (const QString& part : QString::fromStdString(bg->get<std::string>()).split(separators, Qt::SkipEmptyParts))
                texts.append(part.trimmed());
        } else if (bg->is_array()) {
            for (const Json& e : *bg)
                if (auto s = string(&e))
                    texts.append(*s);
        } else if (bg->is_object()) {
            const Json bc = canon(*bg);
            const Json* stops = first(bc, {"colors", "colours", "stops", "gradient"});
            if (stops && stops->is_array()) {
                for (const Json& e : *stops)
                    if (auto s = string(&e))
                        texts.append(*s);
            } else if (auto s = textOf(bc, {"color", "colour"}))
                texts.append(*s);
        }
        Json colors = Json::array();
        // At most three colors are kept. Texts that aren't colors don't count toward the three, so
        // with four texts of which the first is unreadable, the last three are used.
        for (const QString& t : std::as_const(texts))
            if (colors.size() < 3)
                if (const auto hex = CustomColors::hex(t))
                    colors.push_back(hex->toStdString());
        if (!colors.empty())
            out["background"] = colors;
    }

    if (const Json* sizes = first(c, {"sizes", "size", "supportedsizes", "supportedfamilies", "families", "family"})) {
        const QStringList list = normalizeSizes(sizes);
        // With no usable size the "sizes" key is left out and only the note is added.
        if (list.isEmpty())
            notes.append(L(QStringLiteral("custom.repair.sizes"),
                           QStringLiteral("The sizes were not ones the app has; used small, wide and large.")));
        else {
            Json a = Json::array();
            for (const QString& s : list)
                a.push_back(s.toStdString());
            out["sizes"] = a;
        }
    }
    if (const auto link = textOf(c, {"link", "openurl", "clickurl", "tapurl", "onclick", "ontap", "href"})) {
        // The scheme is tested on a trimmed, lowercase copy, so "JavaScript:" is caught too; such
        // a link is dropped without a note.
        const QString lower = link->trimmed().toLower();
        if (!lower.startsWith(QLatin1String("javascript:")) && !lower.startsWith(QLatin1String("file:")))
            out["link"] = fixTokens(fixURL(*link), context, notes).toStdString();
    }
    if (const Json* alerts = first(c, {"alerts", "alert", "notifications", "notify", "notices", "alarms", "warnings"})) {
        Json list = Json::array();
        // A single alert is wrapped in an array, so both forms run through the same loop.
        const Json items = alerts->is_array() ? *alerts : Json::array({*alerts});
        for (const Json& a : items) {
            // The limit counts alerts that were accepted, so skipped entries don't use up places.
            if (!a.is_object() || list.size() >= std::size_t(CustomWidgetDefinition::maximumAlerts))
                continue;
            const Json ac = canon(a);
            const Json* inner = first(ac, {"if", "condition"});
            // The condition may be a text under "if" or "condition"; otherwise the whole alert is
            // read as the condition, with its fields beside the message.
            const auto found = normalizeCondition(inner && inner->is_string() ? inner : &a, context, notes);
            if (!found || !found->contains("when") || !(*found)["when"].is_string())
                continue;
            Json cond = *found;
            const std::string when = cond["when"].get<std::string>();
            // An alert needs a comparison; conditions that only ask whether a value is there are
            // not taken over.
            if (when == "empty" || when == "notEmpty")
                continue;
            if (auto m = textOf(ac, {"message", "text", "say", "body", "notify", "title", "notice"}))
                cond["message"] = fixTokens(*m, context, notes).toStdString();
            list.push_back(cond);
        }
        if (!list.empty())
            out["alerts"] = list;
    }
    return out;
}

} // namespace qv::CustomWidgetImporter
