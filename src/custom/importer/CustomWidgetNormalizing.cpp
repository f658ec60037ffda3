#include "CustomColors.h"
#include "CustomLooseJSON.h"
#include "CustomSymbols.h"
#include "CustomWidgetImporter.h"
#include "custom/document/CustomElement.h"
#include "custom/document/CustomSource.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv::CustomWidgetImporter {

namespace {

struct TokenContext {
    QSet<QString> sourceNames;
    bool hasMainSource = false;
    bool inListItem = false;
};

std::optional<QString> textOf(const Json& c, std::initializer_list<const char*> keys) { return string(first(c, keys)); }

std::optional<qint64> wholeIn(const Json* v, qint64 low, qint64 high)
{
    const auto d = number(v);
    if (!d)
        return std::nullopt; // non-finite counts as absent
    const double t = std::trunc(*d);
    if (t <= double(low))
        return low;
    if (t >= double(high))
        return high;
    return qint64(t);
}

QString https() { return L(QStringLiteral("custom.repair.https"), QStringLiteral("Changed the address to https.")); }

const QHash<QString, QString>& sizeAliases()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const auto add = [&](const char* size, std::initializer_list<const char*> words) {
            for (const char* w : words)
                t.insert(QString::fromLatin1(w), QString::fromLatin1(size));
        };
        add("small", {"small", "1x1", "s", "systemsmall", "square", "mini"});
        add("tall", {"tall", "1x2", "portrait", "narrow"});
        add("wide", {"wide", "2x1", "medium", "m", "systemmedium", "rectangle", "landscape"});
        add("large", {"large", "2x2", "l", "systemlarge", "big"});
        add("banner", {"banner", "3x1", "strip"});
        add("wideTall", {"widetall", "3x2", "widelarge"});
        add("huge", {"huge", "3x3"});
        add("panorama", {"panorama", "4x2", "extrawide"});
        add("grand", {"grand", "4x3", "extralarge", "xl", "xlarge", "systemextralarge"});
        return t;
    }();
    return table;
}

// Element kind words as people and models write them, to the stored kind.
const QHash<QString, QString>& kindWords()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (CustomElementType type : CustomElementTypes::allCases())
            t.insert(CustomElementTypes::rawValue(type).toLower(), CustomElementTypes::rawValue(type));
        const auto add = [&](const char* kind, std::initializer_list<const char*> words) {
            for (const char* w : words)
                t.insert(QString::fromLatin1(w), QString::fromLatin1(kind));
        };
        add("text", {"heading", "header", "title", "subtitle", "label", "paragraph", "caption", "headline", "body",
                     "string", "markdown", "h1", "h2", "h3", "p", "span", "note", "message", "textblock", "textview"});
        add("value", {"number", "metric", "stat", "statistic", "kpi", "data", "field", "amount", "price", "figure",
                      "reading", "big", "bignumber", "datavalue"});
        add("icon", {"symbol", "sfsymbol", "emoji", "glyph", "systemimage", "sf"});
        add("image", {"img", "picture", "photo", "logo", "thumbnail"});
        add("gauge", {"dial", "meter", "radial", "ring"});
        add("bar", {"progress", "progressbar", "progressview", "meterbar", "bargauge", "linear"});
        add("sparkline", {"line", "linechart", "trend", "history", "spark"});
        add("bars", {"barchart", "columns", "columnchart", "histogram", "chart"});
        add("curve", {"area", "areachart", "graph", "curvechart"});
        add("divider", {"separator", "hr", "rule", "line-break"});
        add("spacer", {"space", "gap", "padding", "flexspace"});
        add("list", {"table", "feed", "rows", "listview", "ul", "ol", "news", "headlines", "tasks", "todo"});
        add("button", {"link", "action", "cta", "tap"});
        add("counter", {"tally", "count", "stepper", "clicker"});
        add("checklist", {"checkboxes", "todolist", "tasklist", "checkbox"});
        add("choice", {"picker", "select", "dropdown", "segmented", "options", "toggle"});
        add("timer", {"countdown", "stopwatch", "pomodoro"});
        add("shape", {"rectangle", "circle", "box", "blob"});
        add("donut", {"pie", "piechart", "doughnut", "donutchart"});
        add("rings", {"activity", "activityrings"});
        add("halfgauge", {"semigauge", "arc", "speedometer"});
        add("steps", {"stepsprogress", "segments", "dots"});
        add("clock", {"time", "analogclock", "digitalclock", "worldclock", "date"});
        add("calendar", {"month", "monthview", "agenda"});
        add("week", {"weekview", "weekstrip"});
        add("heatmap", {"contributions", "grid"});
        return t;
    }();
    return table;
}

const QHash<QString, QString>& styleWords()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (CustomTextStyle s : CustomTextStyles::allCases())
            t.insert(CustomTextStyles::rawValue(s).toLower(), CustomTextStyles::rawValue(s));
        const auto add = [&](const char* style, std::initializer_list<const char*> words) {
            for (const char* w : words)
                t.insert(QString::fromLatin1(w), QString::fromLatin1(style));
        };
        add("display", {"largetitle", "hero", "huge", "big", "h1", "xl", "xxl"});
        add("title", {"title1", "title2", "h2", "heading", "large"});
        add("headline", {"title3", "h3", "subheadline", "subtitle", "bold", "header"});
        add("body", {"regular", "normal", "default", "text", "paragraph", "medium", "callout"});
        add("caption", {"small", "footnote", "caption1", "caption2", "secondary", "subtle", "muted"});
        add("micro", {"tiny", "xs", "mini", "fine"});
        return t;
    }();
    return table;
}

const QHash<QString, QString>& tokenAliases()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("cpuusage"), QStringLiteral("cpu")},     {QStringLiteral("cpupercent"), QStringLiteral("cpu")},
        {QStringLiteral("cpuload"), QStringLiteral("cpu")},      {QStringLiteral("memoryusage"), QStringLiteral("memory")},
        {QStringLiteral("ram"), QStringLiteral("memory")},       {QStringLiteral("memusage"), QStringLiteral("memory")},
        {QStringLiteral("batterylevel"), QStringLiteral("battery")}, {QStringLiteral("batterypercent"), QStringLiteral("battery")},
        {QStringLiteral("currenttime"), QStringLiteral("time")}, {QStringLiteral("now"), QStringLiteral("time")},
        {QStringLiteral("currentdate"), QStringLiteral("date")}, {QStringLiteral("today"), QStringLiteral("date")},
    };
    return table;
}

QString fixToken(const QString& token, const TokenContext& context)
{
    if (CustomTokens::isKnown(token))
        return token;
    const CustomTokens::Parts parts = CustomTokens::split(token);
    QString base = parts.base.trimmed();
    QString rest = token.mid(token.indexOf(parts.base) + parts.base.size());
    if (context.inListItem && !base.contains(QLatin1Char(':')) && !base.isEmpty()) {
        // In a list a bare word reads the item, not the user or the weather.
        const QString item = QStringLiteral("item:") + base;
        if (CustomTokens::isKnown(item + rest))
            return item + rest;
    }
    const QString key = canonKey(base);
    if (const auto it = tokenAliases().constFind(key); it != tokenAliases().constEnd())
        return *it + rest;
    if (CustomTokens::isKnown(key + rest))
        return key + rest;
    if (!base.contains(QLatin1Char(':')) && (context.hasMainSource || context.sourceNames.isEmpty())
        && CustomTokens::isKnown(QStringLiteral("data:") + base + rest) && context.hasMainSource)
        return QStringLiteral("data:") + base + rest;
    return token;
}

// "{{cpu_usage}}" and "{cpu_usage}" as the token the app knows, one note per change.
QString fixTokens(const QString& text, const TokenContext& context, QStringList& notes)
{
    QString t = text;
    // Doubled braces of template languages.
    if (t.contains(QStringLiteral("{{"))) {
        static const QRegularExpression doubled(QStringLiteral("\\{\\{\\s*([^{}]{1,200}?)\\s*\\}\\}"));
        t.replace(doubled, QStringLiteral("{\\1}"));
    }
    const auto found = CustomTokens::scan(t);
    if (found.isEmpty())
        return t;
    QString out;
    qsizetype at = 0;
    for (const auto& f : found) {
        out += QStringView(t).mid(at, f.start - at);
        const QString fixed = fixToken(f.token, context);
        if (fixed != f.token && CustomTokens::isKnown(fixed) && !CustomTokens::isKnown(f.token))
            notes.append(L(QStringLiteral("custom.repair.token"), QStringLiteral("Read {%1$@} as {%2$@}."), f.token, fixed));
        out += QLatin1Char('{') + fixed + QLatin1Char('}');
        at = f.start + f.length;
    }
    out += QStringView(t).mid(at);
    return out;
}

bool looksLikeURL(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1String("http://")) || t.startsWith(QLatin1String("https://")))
        return true;
    static const QRegularExpression host(QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)+(:[0-9]+)?(/\\S*)?$"));
    return !t.contains(QLatin1Char(' ')) && host.match(t).hasMatch();
}

QString homeShown(const QString& path)
{
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != QLatin1String("/")
        && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// An address as fetched: https unless the host is this computer's own network.
QString fixURL(const QString& address, QStringList& notes)
{
    QString t = address.trimmed();
    if (t.isEmpty())
        return t;
    t.replace(QLatin1Char(' '), QStringLiteral("%20"));
    const QString lower = t.toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://")) && !t.contains(QStringLiteral("://"))
        && !t.startsWith(QLatin1Char('{')))
        t = QStringLiteral("https://") + t;
    if (t.toLower().startsWith(QLatin1String("http://"))) {
        const QUrl url(t);
        if (!CustomSource::isLocalHost(url.host())) {
            t = QStringLiteral("https://") + t.mid(7);
            notes.append(https());
        }
    }
    return t;
}

std::optional<qint64> refreshSeconds(const Json* v)
{
    if (!v)
        return std::nullopt;
    double factor = 1;
    if (v->is_string()) {
        const QString s = QString::fromStdString(v->get<std::string>()).trimmed().toLower();
        if (s.endsWith(QLatin1Char('m')) || s.contains(QLatin1String("min")))
            factor = 60;
        else if (s.endsWith(QLatin1Char('h')) || s.contains(QLatin1String("hour")))
            factor = 3600;
    }
    const auto d = number(v);
    if (!d)
        return std::nullopt;
    const double seconds = *d * factor;
    return qint64(std::clamp(std::trunc(seconds), double(CustomSource::minimumRefresh), double(CustomSource::maximumRefresh)));
}

std::optional<Json> normalizeSource(const Json& value, bool named, QStringList& notes)
{
    Json c;
    if (value.is_string())
        c = Json{{"url", value}};
    else if (value.is_object())
        c = canon(value);
    else
        return std::nullopt;
    Json out = Json::object();
    const auto file = textOf(c, {"file", "localfile", "filepath", "path"});
    const auto url = textOf(c, {"url", "address", "endpoint", "href", "uri", "link", "api"});
    if (url && looksLikeURL(*url)) {
        out["url"] = fixURL(*url, notes).toStdString();
    } else if (file && (file->startsWith(QLatin1Char('/')) || file->startsWith(QLatin1Char('~')))) {
        QString path = *file;
        if (path.startsWith(QLatin1Char('~')))
            path = QDir::homePath() + path.mid(1);
        out["file"] = path.toStdString();
        notes.append(L(QStringLiteral("custom.repair.file"),
                       QStringLiteral("The source is a file on this computer (%@). The widget reads it only after you choose it in the editor."),
                       homeShown(path)));
    } else if (url && !url->trimmed().isEmpty()) {
        out["url"] = url->trimmed().toStdString();
    } else
        return std::nullopt;
    if (const auto r = refreshSeconds(first(c, {"refreshseconds", "refresh", "interval", "every", "ttl", "updateinterval"})))
        out["refreshSeconds"] = *r;
    if (const auto f = textOf(c, {"format", "type", "kind", "responsetype"})) {
        const QString fl = f->trimmed().toLower();
        for (const char* known : {"rss", "text", "csv"})
            if (fl == QLatin1String(known))
                out["format"] = known;
        if (fl == QLatin1String("atom") || fl == QLatin1String("xml"))
            out["format"] = "rss";
    }
    if (const Json* h = first(c, {"headers", "header", "httpheaders"}); h && h->is_object() && !out.contains("file")) {
        Json headers = Json::object();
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
            const QString name = n->trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
            if (CustomSource::isValidName(name))
                out["name"] = name.toStdString();
        }
    }
    return out;
}

QList<Json> normalizeSources(const Json& value, QStringList& notes)
{
    QList<Json> out;
    if (value.is_array()) {
        for (const Json& e : value)
            if (auto s = normalizeSource(e, true, notes))
                out.append(*s);
    } else if (value.is_object()) {
        const Json c = canon(value);
        // A map of name to source.
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!it->is_object() && !it->is_string())
                continue;
            Json entry = it->is_object() ? *it : Json{{"url", *it}};
            if (!entry.contains("name"))
                entry["name"] = it.key();
            if (auto s = normalizeSource(entry, true, notes))
                out.append(*s);
        }
    }
    return out;
}

Json normalizeCondition(const Json& value, const TokenContext& context, QStringList& notes)
{
    if (!value.is_object())
        return Json();
    const Json c = canon(value);
    Json out = Json::object();
    if (const auto v = textOf(c, {"value", "path", "field", "token"}))
        out["value"] = fixTokens(*v, context, notes).toStdString();
    if (const auto w = textOf(c, {"when", "op", "operator", "is", "comparison"}))
        out["when"] = w->trimmed().toStdString();
    if (const auto t = textOf(c, {"than", "threshold", "compare", "to", "equals", "limit"}))
        out["than"] = t->toStdString();
    if (!out.contains("when"))
        return Json();
    return out;
}

Json normalizeElement(const Json& value, const TokenContext& context, QStringList& notes, bool& dropped);

QList<Json> normalizeRowList(const Json& list, const TokenContext& context, QStringList& notes, int depth);

bool isContainerWord(const QString& w)
{
    static const QSet<QString> words = {
        QStringLiteral("vstack"), QStringLiteral("hstack"), QStringLiteral("zstack"), QStringLiteral("stack"),
        QStringLiteral("row"), QStringLiteral("column"), QStringLiteral("col"), QStringLiteral("container"),
        QStringLiteral("group"), QStringLiteral("section"), QStringLiteral("card"), QStringLiteral("box"),
        QStringLiteral("flex"), QStringLiteral("div"), QStringLiteral("view"), QStringLiteral("grid"),
        QStringLiteral("lazyvgrid"), QStringLiteral("panel"),
    };
    return words.contains(w);
}

const Json* childrenOf(const Json& c)
{
    for (const char* k : {"elements", "children", "items", "views", "cells", "content", "columns", "rows"})
        if (const auto it = c.find(k); it != c.end() && it->is_array() && !it->empty()
            && std::any_of(it->begin(), it->end(), [](const Json& e) { return e.is_object(); }))
            return &*it;
    return nullptr;
}

QString layoutFor(const QString& word, const Json& c)
{
    const QString direction = textOf(c, {"direction", "flexdirection", "axis", "orientation"}).value_or(QString()).toLower();
    if (word == QLatin1String("vstack") || word == QLatin1String("column") || word == QLatin1String("col")
        || direction.startsWith(QLatin1String("col")) || direction == QLatin1String("vertical"))
        return QStringLiteral("column");
    if (word == QLatin1String("zstack"))
        return QStringLiteral("stack");
    if (word == QLatin1String("grid") || word == QLatin1String("lazyvgrid"))
        return QStringLiteral("grid");
    return QStringLiteral("row");
}

void rowSettings(const Json& c, Json& row)
{
    if (const auto a = textOf(c, {"align", "alignment", "justifycontent", "justify", "textalign"})) {
        const QString v = a->trimmed().toLower();
        if (v == QLatin1String("leading") || v == QLatin1String("left") || v == QLatin1String("start") || v == QLatin1String("flex-start"))
            row["align"] = "leading";
        else if (v == QLatin1String("center") || v == QLatin1String("centre") || v == QLatin1String("middle")
                 || v.startsWith(QLatin1String("space")))
            row["align"] = "center";
        else if (v == QLatin1String("trailing") || v == QLatin1String("right") || v == QLatin1String("end") || v == QLatin1String("flex-end"))
            row["align"] = "trailing";
    }
    if (const auto s = number(first(c, {"spacing", "gap"})); s && *s >= 0 && *s <= 64)
        row["spacing"] = *s;
    if (const Json* card = first(c, {"card"}); card && card->is_boolean())
        row["card"] = *card;
    if (const auto p = number(first(c, {"padding"})); p && *p >= 0 && *p <= 64)
        row["padding"] = *p;
    if (const auto cols = wholeIn(first(c, {"columnscount", "gridcolumns", "cols"}), 1, 6))
        row["columns"] = *cols;
}

// One row from a dictionary: a row, a container of rows or a lone element.
std::optional<Json> normalizeRow(const Json& value, const TokenContext& context, QStringList& notes, int depth)
{
    if (!value.is_object())
        return std::nullopt;
    const Json c = canon(value);
    const QString type = canonKey(textOf(c, {"type", "kind", "element", "component", "view"}).value_or(QString()));
    const Json* children = childrenOf(c);
    Json row = Json::object();
    rowSettings(c, row);
    if (children && (type.isEmpty() || isContainerWord(type) || !kindWords().contains(type) || c.contains("rows"))) {
        const bool anyContainer = std::any_of(children->begin(), children->end(), [](const Json& e) {
            if (!e.is_object())
                return false;
            const Json* typed = canonFind(e, "type");
            const QString t = canonKey(string(typed ? typed : canonFind(e, "kind")).value_or(QString()));
            if (isContainerWord(t))
                return true;
            if (!t.isEmpty())
                return false;
            for (const char* k : {"elements", "children", "items", "views", "cells", "content", "columns", "rows"})
                if (const Json* v = canonFind(e, k); v && v->is_array() && !v->empty()
                    && std::any_of(v->begin(), v->end(), [](const Json& x) { return x.is_object(); }))
                    return true;
            return false;
        });
        if (isContainerWord(type) && type != QLatin1String("row") && type != QLatin1String("card"))
            row["layout"] = layoutFor(type, c).toStdString();
        if (type == QLatin1String("card"))
            row["card"] = true;
        if (anyContainer && depth < 6) {
            Json rows = Json::array();
            for (const Json& r : normalizeRowList(*children, context, notes, depth + 1))
                rows.push_back(r);
            if (!rows.empty())
                row["rows"] = rows;
            row["elements"] = Json::array();
        } else {
            Json elements = Json::array();
            for (const Json& e : *children) {
                bool dropped = false;
                Json el = normalizeElement(e, context, notes, dropped);
                if (!el.is_null())
                    elements.push_back(std::move(el));
            }
            row["elements"] = elements;
        }
        return row;
    }
    bool dropped = false;
    Json el = normalizeElement(value, context, notes, dropped);
    if (el.is_null())
        return std::nullopt;
    row["elements"] = Json::array({el});
    return row;
}

QList<Json> normalizeRowList(const Json& list, const TokenContext& context, QStringList& notes, int depth)
{
    QList<Json> out;
    for (const Json& entry : list) {
        if (out.size() >= 80)
            break;
        if (entry.is_array()) {
            // A bare list of elements is one row.
            Json wrapped = Json{{"elements", entry}};
            if (auto r = normalizeRow(wrapped, context, notes, depth))
                out.append(*r);
        } else if (entry.is_string()) {
            Json el = Json{{"type", "text"}, {"text", fixTokens(QString::fromStdString(entry.get<std::string>()), context, notes).toStdString()}};
            out.append(Json{{"elements", Json::array({el})}});
        } else if (auto r = normalizeRow(entry, context, notes, depth))
            out.append(*r);
    }
    return out;
}

Json normalizeElement(const Json& value, const TokenContext& context, QStringList& notes, bool& dropped)
{
    if (value.is_string())
        return Json{{"type", "text"}, {"text", fixTokens(QString::fromStdString(value.get<std::string>()), context, notes).toStdString()}};
    if (!value.is_object())
        return Json();
    const Json c = canon(value);
    Json e = Json::object();
    QString kind;
    const auto given = textOf(c, {"type", "kind", "element", "component", "view"});
    if (given) {
        const QString word = canonKey(given->trimmed());
        const auto it = kindWords().constFind(word);
        if (it == kindWords().constEnd()) {
            notes.append(L(QStringLiteral("custom.repair.dropped"), QStringLiteral("Left out an element of the unknown kind “%@”."),
                           given->trimmed()));
            dropped = true;
            return Json();
        }
        kind = *it;
        if (kind != *given)
            notes.append(L(QStringLiteral("custom.repair.type"), QStringLiteral("Read the element “%1$@” as “%2$@”."), *given, kind));
        // A heading word is a title-styled text.
        if (kind == QLatin1String("text") && !c.contains("style")) {
            if (word == QLatin1String("heading") || word == QLatin1String("title") || word == QLatin1String("h1") || word == QLatin1String("header"))
                e["style"] = "title";
            else if (word == QLatin1String("subtitle") || word == QLatin1String("caption"))
                e["style"] = word == QLatin1String("caption") ? "caption" : "headline";
        }
    } else if (c.contains("path") || c.contains("value"))
        kind = QStringLiteral("value");
    else if (c.contains("text") || c.contains("label") || c.contains("title") || c.contains("content"))
        kind = QStringLiteral("text");
    else if (c.contains("symbol") || c.contains("icon") || c.contains("emoji"))
        kind = QStringLiteral("icon");
    else
        kind = QStringLiteral("text");
    e["type"] = kind.toStdString();
    const bool list = kind == QLatin1String("list");
    TokenContext inner = context;
    if (list)
        inner.inListItem = true;
    if (auto t = textOf(c, {"text", "label", "title", "content", "caption", "message", "template"}))
        e["text"] = fixTokens(*t, list ? inner : context, notes).toStdString();
    else if (auto v = c.find("value"); v != c.end() && v->is_string()) {
        const QString s = QString::fromStdString(v->get<std::string>());
        if (s.contains(QLatin1Char('{')))
            e["text"] = fixTokens(s, context, notes).toStdString();
        else if (!c.contains("path"))
            e["path"] = s.toStdString();
    }
    if (auto p = textOf(c, {"path", "datapath", "jsonpath", "key", "field", "valuepath", "source"}))
        e["path"] = p->trimmed().toStdString();
    const auto symbolText = textOf(c, {"symbol", "icon", "sfsymbol", "systemimage", "systemname", "emoji", "name"});
    if (symbolText && (kind == QLatin1String("icon") || c.contains("symbol") || c.contains("icon") || c.contains("emoji"))) {
        if (!symbolText->contains(QLatin1Char('{'))) {
            const QString resolved = CustomSymbols::resolve(*symbolText).value_or(QStringLiteral("square.grid.2x2.fill"));
            if (resolved != *symbolText)
                notes.append(L(QStringLiteral("custom.repair.symbol"), QStringLiteral("“%1$@” is not a symbol; used “%2$@”."),
                               *symbolText, resolved));
            e["symbol"] = resolved.toStdString();
        } else
            e["symbol"] = fixTokens(*symbolText, context, notes).toStdString();
    }
    if (auto st = textOf(c, {"style", "textstyle", "font", "size", "variant"})) {
        if (const auto it = styleWords().constFind(canonKey(*st)); it != styleWords().constEnd())
            e["style"] = it->toStdString();
    }
    if (auto col = textOf(c, {"color", "colour", "tint", "foreground", "textcolor"})) {
        if (const auto named = CustomColors::name(*col))
            e["color"] = named->toStdString();
    }
    if (auto d = wholeIn(first(c, {"decimals", "precision", "digits"}), 0, 6))
        e["decimals"] = *d;
    else if (auto f = textOf(c, {"format"})) {
        static const QRegularExpression printf(QStringLiteral("%\\.(\\d{1,3})f"));
        if (const auto m = printf.match(*f); m.hasMatch())
            e["decimals"] = std::clamp(m.captured(1).toInt(), 0, 6);
    }
    if (auto p = textOf(c, {"prefix", "before"}))
        e["prefix"] = p->toStdString();
    if (auto s = textOf(c, {"suffix", "unit", "units", "after"}))
        e["suffix"] = s->toStdString();
    if (auto m = number(first(c, {"min", "minimum", "from"})))
        e["min"] = *m;
    if (auto m = number(first(c, {"max", "maximum", "goal", "target", "total", "to"})))
        e["max"] = *m;
    if (auto l = wholeIn(first(c, {"limit", "count", "maxitems", "top"}), 1, 50))
        e["limit"] = *l;
    if (auto l = wholeIn(first(c, {"lines", "maxlines", "linelimit"}), 1, 20))
        e["lines"] = *l;
    if (const Json* items = first(c, {"items", "options", "choices", "tasks", "entries"}); items && items->is_array()) {
        Json texts = Json::array();
        for (const Json& i : *items)
            if (auto s = string(i.is_object() ? first(canon(i), {"text", "title", "label", "name"}) : &i))
                texts.push_back(s->toStdString());
        if (!texts.empty() && kind != QLatin1String("list"))
            e["items"] = texts;
    }
    if (auto m = number(first(c, {"minutes", "duration"})); m && *m > 0)
        e["minutes"] = std::min(*m, CustomElement::maximumTimerMinutes);
    if (const Json* show = first(c, {"showif", "visibleif", "if", "when"})) {
        const Json cond = normalizeCondition(*show, context, notes);
        if (!cond.is_null())
            e["showIf"] = cond;
    }
    if (const Json* where = first(c, {"where", "filter"})) {
        const Json cond = normalizeCondition(*where, inner, notes);
        if (!cond.is_null())
            e["where"] = cond;
    }
    if (const Json* a = first(c, {"action", "onclick", "ontap", "tap", "click"}); a && (a->is_object() || a->is_string())) {
        Json action = Json::object();
        if (a->is_string()) {
            action["type"] = "open";
            action["target"] = a->get<std::string>();
        } else {
            const Json ac = canon(*a);
            action["type"] = textOf(ac, {"type", "kind", "do"}).value_or(QStringLiteral("open")).toLower().toStdString();
            if (auto t = textOf(ac, {"target", "url", "href", "link", "app", "shortcut"}))
                action["target"] = t->toStdString();
        }
        if (action.contains("target")) {
            QString target = QString::fromStdString(action["target"].get<std::string>()).trimmed();
            const QString lower = target.toLower();
            const bool unsafe = lower.startsWith(QLatin1String("javascript:")) || lower.startsWith(QLatin1String("file:"));
            if (action["type"] == "open" && !unsafe && !target.contains(QLatin1Char('{')))
                target = fixURL(target, notes);
            else if (action["type"] == "app") {
                // An app is named by its id, never a path.
                target = target.section(QLatin1Char('/'), -1);
                for (const char* suffix : {".app", ".desktop"})
                    if (target.endsWith(QLatin1String(suffix)))
                        target.chop(int(qstrlen(suffix)));
            }
            action["target"] = target.toStdString();
            e["action"] = action;
        }
    }
    // Keys the stored form reads as they are.
    for (const char* k : {"sort", "descending", "design", "weight", "scale", "opacity", "tracking", "outline", "span", "every", "reset"})
        if (const auto it = c.find(k); it != c.end() && !it->is_object() && !it->is_array())
            e[k] = *it;
    if (const auto it = c.find("rules"); it != c.end() && it->is_array())
        e["rules"] = *it;
    if (const auto it = c.find("colors"); it != c.end() && it->is_array())
        e["colors"] = *it;
    if (const auto it = c.find("columns"); it != c.end() && it->is_array()
        && std::all_of(it->begin(), it->end(), [](const Json& x) { return x.is_string(); }))
        e["columns"] = *it;
    if (kind == QLatin1String("counter") || kind == QLatin1String("checklist") || kind == QLatin1String("choice")
        || kind == QLatin1String("timer")) {
        if (auto n = textOf(c, {"name", "id", "key"})) {
            QString name = n->trimmed().toLower();
            name.replace(QLatin1Char(' '), QLatin1Char('_'));
            if (CustomSource::isValidName(name))
                e["name"] = name.toStdString();
        }
    }
    return e;
}

bool readsMainData(const QList<Json>& rows)
{
    for (const Json& r : rows) {
        const auto it = r.find("elements");
        if (it == r.end() || !it->is_array())
            continue;
        for (const Json& e : *it) {
            if (const auto p = string(first(e, {"path"})); p && !p->isEmpty()) {
                const qsizetype colon = p->indexOf(QLatin1Char(':'));
                if (colon < 0 || !CustomSource::isValidName(QStringView(*p).left(colon)))
                    return true;
            }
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

QStringList normalizeSizes(const Json* value)
{
    QStringList words;
    if (!value)
        return {};
    if (value->is_string()) {
        static const QRegularExpression separators(QStringLiteral("[,;/| ]"));
        words = QString::fromStdString(value->get<std::string>()).split(separators, Qt::SkipEmptyParts);
    } else if (value->is_array()) {
        for (const Json& e : *value) {
            if (e.is_object()) {
                const Json c = canon(e);
                if (auto w = string(first(c, {"name", "size", "id"})))
                    words.append(*w);
                else {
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
        if (key == QLatin1String("all") || key == QLatin1String("any")) {
            out.clear();
            for (WidgetSize s : WidgetSizes::standardSizes())
                out.append(rawValue(s));
            return out;
        }
        if (const auto it = sizeAliases().constFind(key); it != sizeAliases().constEnd() && !out.contains(*it))
            out.append(*it);
    }
    return out;
}

Json normalizeWidget(const Json& object, const Options& options, QStringList& notes)
{
    const Json c = canon(object);
    Json out = Json::object();
    if (const auto s = number(first(c, {"schema", "schemaversion", "version"}))) {
        qint64 schema = qint64(std::clamp(std::trunc(*s), 1.0, 1.0e6));
        if (options.clampSchema && schema > CustomWidgetDefinition::currentSchema)
            schema = CustomWidgetDefinition::currentSchema;
        out["schema"] = schema;
    }
    if (const Json* id = first(c, {"id"}); id && id->is_string()
        && CustomWidgetDefinition::uuidFromText(QString::fromStdString(id->get<std::string>())))
        out["id"] = *id;
    const auto name = textOf(c, {"name", "title", "widgetname", "displayname", "label"});
    if (name)
        out["name"] = name->trimmed().toStdString();

    std::optional<Json> main;
    if (const Json* s = first(c, {"source", "datasource", "api", "endpoint", "fetch", "request"}))
        main = normalizeSource(*s, false, notes);
    else if (const auto url = textOf(c, {"url"}); url && looksLikeURL(*url)) {
        Json s = Json{{"url", url->toStdString()}};
        if (const Json* r = first(c, {"refreshseconds", "refresh", "interval"}))
            s["refreshSeconds"] = *r;
        main = normalizeSource(s, false, notes);
    } else if (const auto file = textOf(c, {"file", "localfile", "filepath"})) {
        Json s = Json{{"file", file->toStdString()}};
        if (const Json* f = first(c, {"format"}))
            s["format"] = *f;
        main = normalizeSource(s, false, notes);
    }
    QList<Json> extras;
    if (const Json* s = first(c, {"sources", "extrasources", "datasources", "apis", "endpoints"}))
        extras = normalizeSources(*s, notes);
    QList<Json> namedList;
    for (const Json& s : std::as_const(extras)) {
        const bool hasName = s.contains("name") && s["name"].is_string() && !s["name"].get<std::string>().empty();
        if (hasName)
            namedList.append(s);
        else if (!main)
            main = s;
    }
    if (main && !main->contains("refreshSeconds"))
        if (const auto r = refreshSeconds(first(c, {"refreshseconds", "refresh"})))
            (*main)["refreshSeconds"] = *r;
    TokenContext context;
    for (const Json& s : std::as_const(namedList))
        context.sourceNames.insert(QString::fromStdString(s["name"].get<std::string>()));
    context.hasMainSource = main.has_value();

    QList<Json> rows;
    for (const char* k : {"rows", "layout", "content", "body", "elements", "children", "views", "items", "sections", "lines"}) {
        const auto it = c.find(k);
        if (it == c.end() || !it->is_array())
            continue;
        rows = normalizeRowList(*it, context, notes, 1);
        if (QLatin1String(k) != QLatin1String("rows"))
            notes.append(L(QStringLiteral("custom.repair.rows"), QStringLiteral("Read “%@” as the widget’s rows."), QString::fromLatin1(k)));
        break;
    }
    if (!main && !namedList.isEmpty() && readsMainData(rows)) {
        Json promoted = namedList.first();
        promoted.erase("name");
        main = promoted;
    }
    if (main) {
        main->erase("name");
        out["source"] = *main;
    }
    context.hasMainSource = main.has_value();
    if (!namedList.isEmpty()) {
        Json list = Json::array();
        for (int i = 0; i < namedList.size() && i < CustomWidgetDefinition::maximumExtraSources; ++i)
            list.push_back(namedList[i]);
        out["sources"] = list;
    }
    Json rowArray = Json::array();
    for (Json& r : rows)
        rowArray.push_back(std::move(r));
    out["rows"] = rowArray;

    if (const auto given = textOf(c, {"symbol", "icon", "sfsymbol", "systemimage", "systemname"})) {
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
        for (const QString& t : std::as_const(texts))
            if (colors.size() < 3)
                if (const auto hex = CustomColors::hex(t))
                    colors.push_back(hex->toStdString());
        if (!colors.empty())
            out["background"] = colors;
    }

    if (const Json* sizes = first(c, {"sizes", "size", "supportedsizes", "supportedfamilies", "families", "family"})) {
        const QStringList list = normalizeSizes(sizes);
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
        const QString lower = link->trimmed().toLower();
        if (!lower.startsWith(QLatin1String("javascript:")) && !lower.startsWith(QLatin1String("file:")))
            out["link"] = fixTokens(fixURL(*link, notes), context, notes).toStdString();
    }
    if (const Json* alerts = first(c, {"alerts", "alert", "notifications", "notify", "notices", "alarms", "warnings"})) {
        Json list = Json::array();
        const Json items = alerts->is_array() ? *alerts : Json::array({*alerts});
        for (const Json& a : items) {
            if (!a.is_object() || list.size() >= std::size_t(CustomWidgetDefinition::maximumAlerts))
                continue;
            const Json ac = canon(a);
            const Json* inner = first(ac, {"if", "condition"});
            Json cond = normalizeCondition(inner && inner->is_object() ? *inner : a, context, notes);
            if (cond.is_null())
                continue;
            const std::string when = cond["when"].get<std::string>();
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
