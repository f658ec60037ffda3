/*
 * Turns loosely written JSON for a widget's rows and elements into the stored form, accepting many
 * spellings of keys, kinds and values. normalizeRows sorts the items into rows and hands single
 * elements to canonicalElements, which settles kind, text, path and symbol before it copies the
 * remaining keys; conditions, colour rules and actions have normalizers of their own. Repairs
 * worth telling the user about are added to the shared notes list. Two marks, "spread" and
 * "__lines", travel inside the JSON between these steps, and split() has to use them up before the
 * rows are stored. Nesting is cut off at deepestNesting.
 */
#include "CustomImporterRepairs.h"
#include "CustomSymbols.h"
#include "custom/document/CustomAction.h"
#include "custom/document/CustomColors.h"
#include "custom/document/CustomSource.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

// Rows, conditions, elements with their kind steps, click actions and colour
// rules, as answers write them, into the stored form.

namespace qv::CustomWidgetImporter {

namespace {

using Keys = std::initializer_list<const char*>;

// The callers pass objects that went through canon, so the key lists are spelled in that form, as
// in "justifycontent".
std::optional<QString> textIn(const Json& c, Keys keys) { return string(first(c, keys)); }
std::optional<double> numberIn(const Json& c, Keys keys) { return number(first(c, keys)); }
std::string s8(const QString& s) { return s.toStdString(); }
QString q(const Json& v) { return v.is_string() ? QString::fromStdString(v.get_ref<const std::string&>()) : QString(); }
// Returns a pointer into c, valid while c lives and isn't changed. A missing key, or a value that
// is no object, gives null.
const Json* at(const Json& c, const char* key)
{
    const auto it = c.find(key);
    return it == c.end() ? nullptr : &*it;
}

double clampTo(double v, double low, double high) { return std::clamp(v, low, high); }
// A whole number cut toward zero within bounds; the number is finite here.
qint64 wholeIn(double v, qint64 low, qint64 high) { return qint64(std::clamp(std::trunc(v), double(low), double(high))); }

// Writes a whole value as an integer, so 12.0 is stored as 12 and not as 12.0. The bound of 1e15
// stays well inside the range where a double holds whole numbers exactly and the cast can't
// overflow.
Json numberJson(double v)
{
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return Json(qint64(v));
    return Json(v);
}

// The cast gives the temporary an address that string() can take; the temporary lives until the
// end of the full expression, which is long enough.
QString numberText(double v) { return string(&static_cast<const Json&>(Json(v))).value_or(QString()); }

// "%g" in the C locale, whatever the process locale is.
QString gText(double v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    // to_chars writes no closing zero, so the length has to be passed along.
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

// An absent key counts as false. Besides a JSON true, the words "true", "yes" and "1" are
// accepted; any other text is false.
bool truthyWord(const Json* v)
{
    if (!v)
        return false;
    if (v->is_boolean())
        return v->get<bool>();
    const QString k = canonKey(string(v).value_or(QString()));
    return k == QLatin1String("true") || k == QLatin1String("yes") || k == QLatin1String("1");
}

QString dropped() { return QStringLiteral("custom.repair.dropped"); }

// The words here put their children side by side in one row, while those in verticalTypes give the
// children rows of their own. That difference matters in normalizeRows; canonicalElements flattens
// both alike.
const QSet<QString>& containerTypes()
{
    static const QSet<QString> s = {QStringLiteral("row"),     QStringLiteral("hstack"),    QStringLiteral("stack"),
                                    QStringLiteral("group"),   QStringLiteral("container"), QStringLiteral("horizontal"),
                                    QStringLiteral("line"),    QStringLiteral("section"),   QStringLiteral("box"),
                                    QStringLiteral("flex"),    QStringLiteral("grid"),      QStringLiteral("columns")};
    return s;
}
const QSet<QString>& verticalTypes()
{
    static const QSet<QString> s = {QStringLiteral("column"), QStringLiteral("vstack"), QStringLiteral("vertical"),
                                    QStringLiteral("col")};
    return s;
}

// The kinds that aliases lead to, collected once on first use. canonicalElements checks a word
// against this set so that a word which is itself a kind isn't reported as a repair.
const QSet<QString>& kindNames()
{
    static const QSet<QString> s = [] {
        QSet<QString> out;
        for (const KindEntry& e : typeAliasEntries())
            out.insert(QString::fromLatin1(e.kind));
        return out;
    }();
    return s;
}

// The meaning of a word in a vocabulary; the first entry that has it wins.
std::optional<QString> wordIn(const QString& key, std::span<const WordEntry> words)
{
    for (const WordEntry& w : words)
        if (key == QLatin1String(w.word))
            return QString::fromLatin1(w.target);
    return std::nullopt;
}

std::optional<QString> layoutWord(const QString& key) { return wordIn(key, layoutWords()); }


// Colour words of a palette list: a role, else hex.
std::optional<QString> paletteColour(const QString& text)
{
    // The words "color" and "system" are cut out of the key, so "systemgreen" is looked up as
    // "green". The hex reading below gets the text as written, not this shortened key.
    QString key = canonKey(text);
    key.remove(QLatin1String("color"));
    key.remove(QLatin1String("system"));
    if (const auto it = CustomColors::roles().constFind(key); it != CustomColors::roles().constEnd())
        return *it;
    return CustomColors::hex(text);
}

// Tokens the app does not know, read as fields of the list item.
QString ofItem(const QString& text)
{
    QString out = text;
    // Names that already start with "item" are left alone, or "{item:price}" would be wrapped a
    // second time. An unknown "{city}" becomes "{item:city}".
    for (const QString& name : CustomTokens::unknownTokens(text))
        if (!name.startsWith(QLatin1String("item")))
            out.replace(u'{' + name + u'}', QStringLiteral("{item:") + name + u'}');
    return out;
}

// Reads the labels of a checklist or choice from plain values or from objects. ["Milk", {"title":
// "Eggs"}, ""] gives Milk and Eggs: empty texts and entries without a usable key are passed over,
// and something that is no list gives an empty result.
QStringList itemTexts(const Json* list, Keys objectKeys)
{
    QStringList out;
    if (!list || !list->is_array())
        return out;
    for (const Json& e : *list) {
        std::optional<QString> t;
        if (e.is_string() || e.is_number() || e.is_boolean())
            t = string(&e);
        else if (e.is_object())
            t = textIn(canon(e), objectKeys);
        if (t && !t->isEmpty())
            out.append(*t);
    }
    return out;
}

Json textArray(const QStringList& list, qsizetype limit)
{
    Json a = Json::array();
    for (qsizetype i = 0; i < list.size() && i < limit; ++i)
        a.push_back(s8(list[i]));
    return a;
}

// A word that means neither day nor week gives "never", so an unclear period doesn't wipe the
// user's state.
QString resetWord(const QString& text)
{
    const QString k = canonKey(text);
    if (wordIn(k, resetDay()))
        return QStringLiteral("day");
    if (wordIn(k, resetWeek()))
        return QStringLiteral("week");
    return QStringLiteral("never");
}

// Writes a data path as a token for use inside text: "main.temp" becomes "{data:main.temp}", and
// the same path in a source called weather becomes "{data.weather:main.temp}".
QString pathToken(const QString& p)
{
    const CustomPath::Split s = CustomPath::split(p);
    if (s.source)
        return QStringLiteral("{data.") + *s.source + u':' + s.path + u'}';
    return QStringLiteral("{data:") + p + u'}';
}

// The fallback also steps in when a name was given but sourceName leaves nothing of it, as with
// "!!!".
QString nameOr(const std::optional<QString>& given, const char* fallback)
{
    const QString n = sourceName(given.value_or(QString()));
    return n.isEmpty() ? QString::fromLatin1(fallback) : n;
}

// The comparison of a text condition: the first sign from the left, the
// longer signs first at one place (a linear scan, no backtracking).
struct Comparison {
    QString left, sign, right;
};
// For "temp >= 20" this gives "temp", ">=" and "20", with the spaces around the sign removed. A
// sign with nothing after it is passed over, so "temp >" is no comparison. A lone "!" is no sign
// either.
std::optional<Comparison> splitComparison(const QString& t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        const QChar n = i + 1 < t.size() ? t[i + 1] : QChar();
        qsizetype len = 0;
        // The two-character signs are tested first; otherwise ">=" would be read as ">" and leave
        // "= 20" on the right.
        if ((c == u'=' || c == u'!' || c == u'>' || c == u'<') && n == u'=')
            len = 2;
        else if (c == u'=' || c == u'>' || c == u'<')
            len = 1;
        if (!len)
            continue;
        QString right = t.mid(i + len);
        qsizetype s = 0;
        while (s < right.size() && right[s].isSpace())
            ++s;
        if (s == right.size())
            s = right.isEmpty() ? 0 : right.size() - 1; // the last space is the rest
        right = right.mid(s);
        if (right.isEmpty())
            continue;
        QString left = t.left(i);
        qsizetype e = left.size();
        while (e > 0 && left[e - 1].isSpace())
            --e;
        return Comparison{left.left(e), t.mid(i, len), right};
    }
    return std::nullopt;
}

// Removes spaces and both kinds of quotes from the ends in any mix, paired or not, so that a right
// side written as 'rain' is compared as rain. Quotes inside the text stay.
QString trimQuotes(const QString& t)
{
    qsizetype s = 0, e = t.size();
    const auto trim = [](QChar c) { return c == u' ' || c == u'"' || c == u'\''; };
    while (s < e && trim(t[s]))
        ++s;
    while (e > s && trim(t[e - 1]))
        --e;
    return t.mid(s, e - s);
}

// Adds the keys that plain rows and rows of rows have in common. With nested set, fewer key
// spellings are accepted and neither "card" nor "spread" is written.
void rowCommon(const Json& c, Json& row, const TokenContext& context, QStringList& notes, bool nested)
{
    if (const auto a = alignment(nested ? first(c, {"align", "alignment", "justify", "horizontalalignment"})
                                        : first(c, {"align", "alignment", "justify", "justifycontent",
                                                    "horizontalalignment", "textalign"}))) {
        row["align"] = s8(a->first);
        // "spread" is a mark for split(), which replaces it with a spacer and erases it. Nested
        // rows don't pass through split(), so the mark would stay in their stored form.
        if (a->second && !nested)
            row["spread"] = true;
    }
    if (const auto s = numberIn(c, {"spacing", "gap"}))
        row["spacing"] = numberJson(clampTo(*s, 0, 40));
    const QStringList sizes = normalizeSizes(nested ? first(c, {"showin", "onlyin", "showon", "visiblein"})
                                                    : first(c, {"showin", "sizes", "onlyin", "showon", "visiblein",
                                                                "showinsizes", "onlysizes"}));
    if (!sizes.isEmpty())
        row["showIn"] = textArray(sizes, sizes.size());
    if (const auto cond = normalizeCondition(
            first(c, {"showif", "if", "condition", "visibleif", "visiblewhen", "showwhen", "onlyif"}), context, notes))
        row["showIf"] = *cond;
    if (!nested && truthyWord(first(c, {"card", "plate", "boxed", "panel", "box"})))
        row["card"] = true;
}

} // namespace

bool isContainerType(const QString& kind) { return containerTypes().contains(kind); }
bool isVerticalType(const QString& kind) { return verticalTypes().contains(kind); }

// --- Text helpers ---

std::optional<QString> style(const Json* value)
{
    // The limits are lower bounds: 28 and up is display, 18 to just under 28 title, 14 headline,
    // 12 body, 10 caption, and smaller sizes are micro. A size of 13 is therefore body.
    const auto bySize = [](double size) {
        if (size >= 28)
            return QStringLiteral("display");
        if (size >= 18)
            return QStringLiteral("title");
        if (size >= 14)
            return QStringLiteral("headline");
        if (size >= 12)
            return QStringLiteral("body");
        if (size >= 10)
            return QStringLiteral("caption");
        return QStringLiteral("micro");
    };
    if (!value)
        return std::nullopt;
    if (value->is_number()) {
        const double d = value->get<double>();
        return std::isnan(d) ? std::nullopt : std::optional<QString>(bySize(d));
    }
    if (!value->is_string())
        return std::nullopt;
    const QString text = q(*value);
    // Style names are tried before sizes, so the text is parsed as a number only when it is no
    // known alias.
    if (const auto it = styleAliases().constFind(canonKey(text)); it != styleAliases().constEnd())
        return *it;
    QString rest = text.toLower();
    rest.remove(QLatin1String("px"));
    rest.remove(QLatin1String("pt"));
    const QByteArray bytes = rest.toLatin1();
    double d = 0;
    const char* b = bytes.constData();
    const char* e = b + bytes.size();
    // A text with characters outside Latin-1 can change length here and is no size.
    if (bytes.isEmpty() || rest.size() != bytes.size())
        return std::nullopt;
    const auto r = std::from_chars(b, e, d);
    // The number has to use up the whole text and be finite. "18px" has lost its unit above and
    // passes as title; "18 px" keeps a space at the end and is refused, as is "1.5em".
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(d))
        return std::nullopt;
    return bySize(d);
}

// Searches the whole text and not just its end, so an address with a query after ".png" is still
// taken for an image.
bool looksLikeImage(const QString& text)
{
    const QString t = text.toLower();
    for (const char* ending : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".heic", ".svg"})
        if (t.contains(QLatin1String(ending)))
            return true;
    return false;
}

bool looksLikeURL(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t.startsWith(QLatin1String("http://")) || t.startsWith(QLatin1String("https://")) || t.startsWith(QLatin1String("www."));
}

// Tells a data path from ordinary text. It has to start with a letter, and spaces, slashes and
// braces rule it out: "items[0].name" is a path, while "20 km" and "$.name" are not.
bool looksLikePath(const QString& text)
{
    if (text.isEmpty() || !text[0].isLetter())
        return false;
    for (const QChar c : text) {
        if (c.isLetter() || c.isMark() || c.isNumber())
            continue;
        if (QStringView(u"._[]$:-'\"").contains(c))
            continue;
        return false;
    }
    return true;
}

// Makes a name of at most 16 lower-case letters, digits and underscores. Spaces, hyphens and dots
// become underscores, other characters vanish and underscores at the start are dropped: " CPU-Load
// %" becomes "cpu_load_". The result can be empty, so callers need a fallback or have to give up.
QString sourceName(const QString& text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out += c;
        else if (c == u' ' || c == u'-' || c == u'.' || c == u'_')
            out += u'_';
    }
    qsizetype lead = 0;
    while (lead < out.size() && out[lead] == u'_')
        ++lead;
    return out.mid(lead, 16);
}

// Completes an address in steps that build on each other: a leading "//" gets a scheme, a text
// with a dot but no scheme gets https, plain http to a host that isn't local is raised to https,
// and spaces are encoded last. Text starting with a token is left without a scheme, because the
// token may supply it. A bare word without a dot also stays as it is.
QString fixURL(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    if (t.startsWith(QLatin1String("//")))
        t = QStringLiteral("https:") + t;
    if (!t.contains(QLatin1String("://")) && !t.startsWith(u'{') && t.contains(u'.'))
        t = QStringLiteral("https://") + t;
    if (t.toLower().startsWith(QLatin1String("http://"))) {
        // Spaces are encoded in this copy so that the address can be parsed for its host. If no
        // host comes out, http is kept.
        const QUrl url(QString(t).replace(u' ', QLatin1String("%20")));
        if (url.isValid() && !url.host().isEmpty() && !CustomSource::isLocalHost(url.host()))
            t = QStringLiteral("https://") + t.mid(7);
    }
    if (t.contains(u' '))
        t.replace(u' ', QLatin1String("%20"));
    return t;
}

// --- Rows ---

std::optional<std::pair<QString, bool>> alignment(const Json* value)
{
    const auto text = string(value);
    if (!text)
        return std::nullopt;
    const QString k = canonKey(*text);
    if (const auto g = wordIn(k, alignments()))
        return std::pair{*g, false};
    // The second value of the pair is true for words that ask for the elements to be pushed apart;
    // the row itself is then aligned to the leading edge.
    if (wordIn(k, spreadWords()))
        return std::pair{QStringLiteral("leading"), true};
    return std::nullopt;
}

// Reads the keys that place and decorate a row. A key that is absent or unreadable is not written,
// so the result can be an empty object.
Json layoutKeys(const Json& c)
{
    Json row = Json::object();
    if (const auto l = textIn(c, {"layout", "arrange", "direction", "stack"}))
        if (const auto w = layoutWord(canonKey(*l)))
            row["layout"] = s8(*w);
    // "columns" can be a count or the list of children; a list is not read as a number here.
    if (const Json* cols = at(c, "columns"); !(cols && cols->is_array()))
        if (const auto n = numberIn(c, {"columns", "cols"}))
            row["columns"] = *n < 6 ? wholeIn(std::max(*n, 1.0), 1, 6) : 6;
    // Both are stored as text, so that 120 and "50%" share one form. A number that isn't finite is
    // left out.
    for (const char* k : {"width", "height"})
        if (const Json* v = at(c, k)) {
            if (v->is_number() && std::isfinite(v->get<double>()))
                row[k] = s8(gText(v->get<double>()));
            else if (const auto t = string(v); t && !v->is_number())
                row[k] = s8(*t);
        }
    if (const auto p = numberIn(c, {"padding", "inset"}))
        row["padding"] = numberJson(clampTo(*p, 0, 40));
    if (const auto v = textIn(c, {"valign", "verticalalign", "verticalalignment"})) {
        const QString k = canonKey(*v);
        if (k == QLatin1String("top") || k == QLatin1String("center") || k == QLatin1String("bottom"))
            row["valign"] = s8(k);
    }
    for (const char* k : {"x", "y", "w", "h"})
        if (const auto n = number(at(c, k)))
            row[k] = numberJson(*n);
    // Only an object is a row style. A plain word under the same key is ignored here.
    if (const Json* st = first(c, {"style", "look", "appearance"}); st && st->is_object()) {
        const Json s = canon(*st);
        Json out = Json::object();
        // One colour and a list of colours are both stored as a list.
        if (const Json* bg = first(s, {"background", "fill", "bg"})) {
            Json list = Json::array();
            if (bg->is_array()) {
                for (const Json& e : *bg)
                    if (const auto t = string(&e))
                        list.push_back(s8(*t));
                out["background"] = list;
            } else if (const auto t = string(bg)) {
                list.push_back(s8(*t));
                out["background"] = list;
            }
        }
        if (const auto n = numberIn(s, {"corner", "cornerradius", "radius"}))
            out["corner"] = numberJson(*n);
        if (const auto t = textIn(s, {"border", "stroke", "outline"}))
            out["border"] = s8(*t);
        if (const auto n = numberIn(s, {"borderwidth", "strokewidth", "linewidth"}))
            out["borderWidth"] = numberJson(*n);
        if (const Json* sh = at(s, "shadow"))
            out["shadow"] = truthyWord(sh);
        // Values above 1 are read as percent, so 80 becomes 0.8 while 1 stays fully opaque.
        if (const auto n = numberIn(s, {"opacity", "alpha"}))
            out["opacity"] = numberJson(*n > 1 ? *n / 100 : *n);
        if (const auto n = numberIn(s, {"rotation", "rotate", "angle"}))
            out["rotation"] = numberJson(*n);
        if (!out.empty())
            row["style"] = out;
    }
    return row;
}

// Wraps a flat list of elements into rows that share the keys of the given row. Normally that is
// one row. An element carrying "__lines" closes the row before it and becomes one row per line, so
// a text, a three-line list and another text give five rows in the same order.
QList<Json> split(const QList<Json>& elements, const Json& row)
{
    QList<Json> rows;
    QList<Json> group;
    const auto flush = [&] {
        if (group.isEmpty())
            return;
        Json r = row;
        // A spread row gets a spacer after its first element, turning [a, b, c] into [a, spacer,
        // b, c]. A row with one element has nothing to push apart, and a row that already has a
        // spacer keeps its own arrangement.
        if (r.contains("spread") && group.size() > 1
            && std::none_of(group.begin(), group.end(), [](const Json& e) { return e.value("type", "") == "spacer"; }))
            group.insert(1, Json{{"type", "spacer"}});
        // The mark has done its work and is no part of the stored row.
        r.erase("spread");
        Json list = Json::array();
        for (Json& e : group)
            list.push_back(std::move(e));
        r["elements"] = std::move(list);
        rows.append(std::move(r));
        group.clear();
    };
    for (const Json& e : elements) {
        const auto lines = e.find("__lines");
        if (lines != e.end() && lines->is_array()) {
            // The collected elements go out first, or they would land below the lines that follow
            // them.
            flush();
            for (const Json& line : *lines) {
                Json r = row;
                r.erase("spread");
                Json text = {{"type", "text"}, {"text", line}};
                for (const char* k : {"style", "color"})
                    if (const auto it = e.find(k); it != e.end())
                        text[k] = *it;
                r["elements"] = Json::array({text});
                rows.append(std::move(r));
            }
            continue;
        }
        group.append(e);
    }
    flush();
    return rows;
}

// Takes the rows as written and returns the stored ones. An item can be a list of elements, a
// plain text, an object with "rows", a container with children, or a single element, and is tested
// in that order. Repairs are reported through notes. Anything that isn't a list, or lies too deep,
// gives an empty result.
Json normalizeRows(const Json& items, const TokenContext& context, QStringList& notes, int depth)
{
    Json out = Json::array();
    if (!items.is_array() || depth > deepestNesting)
        return out;
    // A single icon is held back so that it can share a row with the single element after it:
    // icon, text gives one row with both. Branches that start another kind of row call release()
    // first, which puts the icon on a row of its own and keeps the order.
    std::optional<Json> held;
    const auto release = [&] {
        if (held) {
            out.push_back(Json{{"elements", Json::array({*held})}});
            held.reset();
        }
    };
    const auto append = [&](const QList<Json>& els, const Json& row) {
        for (Json& r : split(els, row))
            out.push_back(std::move(r));
    };
    const auto elementsOf = [&](const Json& list) {
        QList<Json> els;
        for (const Json& e : list)
            els += normalizeElements(e, context, notes, depth + 1);
        return els;
    };
    for (const Json& item : items) {
        if (item.is_array()) {
            release();
            const QList<Json> els = elementsOf(item);
            if (!els.isEmpty())
                append(els, Json::object());
        } else if (item.is_string()) {
            release();
            out.push_back(Json{{"elements", Json::array({Json{{"type", "text"}, {"text", s8(fixTokens(q(item), context, notes))}}})}});
        } else if (item.is_object()) {
            // The lists are read in place; only the row's own keys are copied.
            const Json* typed = canonFind(item, "type");
            const auto kindText = string(typed ? typed : canonFind(item, "kind"));
            const QString kind = kindText ? canonKey(*kindText) : QString();
            // An empty "rows" list falls through, so the object can still be read by its other
            // keys.
            if (const Json* rows = canonFind(item, "rows"); rows && rows->is_array() && !rows->empty()) {
                release();
                const Json c = canonSkippingLists(item, {"rows", "elements", "children", "items", "cells", "views", "content", "row"});
                Json row = layoutKeys(c);
                Json inner = normalizeRows(*rows, context, notes, depth + 1);
                // A nested row with nothing usable inside is dropped together with its own keys.
                // One without a layout stacks its rows as a column.
                if (!inner.empty()) {
                    row["rows"] = std::move(inner);
                    if (!row.contains("layout"))
                        row["layout"] = "column";
                    rowCommon(c, row, context, notes, true);
                    out.push_back(std::move(row));
                }
                continue;
            }
            const Json* v = nullptr;
            for (const char* k : {"elements", "children", "items", "columns", "cells", "views", "content", "row"})
                if ((v = canonFind(item, k)))
                    break;
            // The kind is checked because other elements have lists as well: the "items" of a
            // checklist are its entries and not children of a row.
            if (v && v->is_array() && (!kindText || isContainerType(kind) || isVerticalType(kind))) {
                release();
                // The children of a vertical container join the outer list as rows of their own.
                if (isVerticalType(kind)) {
                    for (Json& r : normalizeRows(*v, context, notes, depth + 1))
                        out.push_back(std::move(r));
                    continue;
                }
                // "columns" is missing from the skipped keys on purpose of layoutKeys, which needs
                // to see whether it is a count or a list.
                const Json c = canonSkippingLists(item, {"rows", "elements", "children", "items", "cells", "views", "content", "row"});
                Json row = layoutKeys(c);
                rowCommon(c, row, context, notes, false);
                const QList<Json> els = elementsOf(*v);
                if (!els.isEmpty())
                    append(els, row);
                continue;
            }
            const Json c = canon(item);
            QList<Json> els = canonicalElements(c, context, notes, depth + 1);
            if (els.isEmpty())
                continue;
            // Only a lone icon with none already held is kept waiting. A second icon in a row
            // isn't held; it joins the first, so two icons in succession share one row.
            if (els.size() == 1 && els[0].value("type", "") == "icon" && !held) {
                held = els[0];
                continue;
            }
            if (held) {
                els.prepend(*held);
                held.reset();
            }
            append(els, Json::object());
        }
    }
    // An icon that came last still has to be written out.
    release();
    return out;
}

// --- Conditions ---

std::optional<Json> normalizeCondition(const Json* value, const TokenContext& context, QStringList& notes)
{
    if (!value)
        return std::nullopt;
    // The text form. "temp > 20" becomes value "{temp}", when "above", than "20", unless fixTokens
    // finds a better spelling for the token. Tabs and spaces at the ends are removed first, and an
    // empty text is no condition.
    if (value->is_string()) {
        QString t = q(*value);
        qsizetype s = 0, e = t.size();
        while (s < e && (t[s] == u' ' || t[s] == u'\t'))
            ++s;
        while (e > s && (t[e - 1] == u' ' || t[e - 1] == u'\t'))
            --e;
        t = t.mid(s, e - s);
        if (t.isEmpty())
            return std::nullopt;
        if (const auto m = splitComparison(t)) {
            QString when;
            if (m->sign == QLatin1String("==") || m->sign == QLatin1String("="))
                when = QStringLiteral("equals");
            else if (m->sign == QLatin1String("!="))
                when = QStringLiteral("notEquals");
            else if (m->sign.startsWith(u'>'))
                when = QStringLiteral("above");
            else
                when = QStringLiteral("below");
            QString left = m->left;
            if (!left.contains(u'{'))
                left = u'{' + left + u'}';
            return Json{{"value", s8(fixTokens(left, context, notes))}, {"when", s8(when)}, {"than", s8(trimQuotes(m->right))}};
        }
        // Without a comparison the text names a value, and the condition asks whether that value
        // is filled.
        if (!t.contains(u'{'))
            t = u'{' + t + u'}';
        return Json{{"value", s8(fixTokens(t, context, notes))}, {"when", "notEmpty"}};
    }
    if (!value->is_object())
        return std::nullopt;
    const Json c = canon(*value);
    std::optional<QString> v = textIn(c, {"value", "token", "left", "field", "lhs", "subject", "variable"});
    if (!v) {
        // A path stands for data from the main source, so it is wrapped as a data token. With
        // neither a value nor a path there is nothing to test.
        const auto p = textIn(c, {"path", "key"});
        if (!p)
            return std::nullopt;
        v = QStringLiteral("{data:") + *p + u'}';
    }
    if (v->isEmpty())
        return std::nullopt;
    // Braces are added only to something shaped like a path. Other text, such as "20 km", stays
    // literal.
    if (!v->contains(u'{') && looksLikePath(*v))
        v = u'{' + *v + u'}';
    std::optional<QString> when;
    if (const auto w = textIn(c, {"when", "op", "operator", "is", "condition", "comparison", "test"}))
        when = wordIn(canonKey(*w), conditionTests());
    std::optional<QString> than = textIn(c, {"than", "to", "right", "rhs", "compare", "equals", "threshold", "target", "other"});
    // With no test word, or one that isn't known, the test may be the name of a key whose value is
    // what to compare with. That value then replaces whatever was read into than. Failing this
    // too, the condition asks for a filled value.
    if (!when) {
        for (const auto& [key, test] : conditionTestKeys())
            if (const auto t = string(at(c, key))) {
                when = QString::fromLatin1(test);
                than = t;
                break;
            }
        if (!when)
            when = QStringLiteral("notEmpty");
    }
    Json out = {{"value", s8(fixTokens(*v, context, notes))}, {"when", s8(*when)}};
    if (than)
        out["than"] = s8(*than);
    return out;
}

// --- Colour rules ---

Json normalizeRules(const Json* value)
{
    // Collects up to four usable rules. An entry without a known colour, a test or a threshold is
    // passed over and doesn't count toward the four.
    Json out = Json::array();
    if (!value || !value->is_array())
        return out;
    for (const Json& entry : *value) {
        if (out.size() >= 4)
            break;
        if (!entry.is_object())
            continue;
        const Json c = canon(entry);
        const auto colourText = textIn(c, {"color", "colour", "then", "tint"});
        if (!colourText)
            continue;
        const auto colour = CustomColors::name(*colourText);
        if (!colour)
            continue;
        std::optional<QString> when;
        std::optional<double> threshold;
        // The short form comes first: the key names the test and its value is the threshold.
        for (const auto& [key, test] : ruleThresholdKeys())
            if (const auto n = number(at(c, key))) {
                when = QString::fromLatin1(test);
                threshold = n;
                break;
            }
        if (!when) {
            const auto cond = textIn(c, {"when", "if", "op", "operator", "condition", "comparison"});
            if (!cond)
                continue;
            const QString t = cond->trimmed();
            qsizetype cut = 0;
            // Splits a text like "above 80" at the first digit, minus sign or dot, giving the
            // operator "above" and the rest "80". The minus belongs to the number, so "below -5"
            // keeps its sign.
            while (cut < t.size() && !(t[cut].isDigit() || t[cut] == u'-' || t[cut] == u'.'))
                ++cut;
            when = wordIn(canonKey(t.left(cut)), ruleOperators());
            if (!when)
                continue;
            // A threshold under its own key wins over a number in the text. The number in the text
            // has to stand alone: "80%" is refused and the rule dropped.
            threshold = numberIn(c, {"value", "than", "threshold", "limit", "number"});
            if (!threshold) {
                const QString rest = t.mid(cut);
                bool ok = false;
                const double d = rest.toDouble(&ok);
                if (!ok || !std::isfinite(d))
                    continue;
                threshold = d;
            }
        }
        out.push_back(Json{{"when", s8(*when)}, {"value", numberJson(*threshold)}, {"color", s8(*colour)}});
    }
    return out;
}

// --- Actions ---

std::optional<Json> normalizeAction(const Json& element, const QString& type, const TokenContext& context, QStringList& notes)
{
    // Works out what a click does, in three steps: an explicit action as text or object, then a
    // guess from the keys of that object, then a link given on the element itself. Nothing usable
    // gives none. Targets of counters, timers, choices and variables are packed into one text such
    // as "water+3" or "view=week".
    const Json d = element.is_object() ? canon(element) : Json::object();
    const Json* raw = first(d, {"action", "onclick", "ontap", "click", "tap", "onpress", "press"});
    QString kind;
    std::optional<QString> target;
    QString kindText;
    Json a = Json::object();
    if (raw && raw->is_string()) {
        const QString k = canonKey(q(*raw));
        // A text action is either the word for refreshing or something to open.
        if (k == QLatin1String("refresh") || k == QLatin1String("reload"))
            return Json{{"type", "refresh"}};
        kind = QStringLiteral("open");
        target = q(*raw);
    } else if (raw && raw->is_object()) {
        a = canon(*raw);
        kindText = canonKey(textIn(a, {"type", "kind", "action", "do"}).value_or(QString()));
        target = textIn(a, {"target", "url", "href", "link", "value", "name", "app", "shortcut", "text", "bundleid",
                            "appname", "content"});
        if (!kindText.isEmpty())
            kind = wordIn(kindText, actionKinds())
                       .value_or(QString());
        // Reached when the kind word is absent or unknown: the key that holds the target then
        // tells the kind.
        if (kind.isEmpty()) {
            if (at(a, "url") || at(a, "href") || at(a, "link"))
                kind = QStringLiteral("open");
            else if (at(a, "app") || at(a, "bundleid"))
                kind = QStringLiteral("app");
            else if (at(a, "shortcut"))
                kind = QStringLiteral("shortcut");
            else if (at(a, "copy")) {
                kind = QStringLiteral("copy");
                // Here the key itself holds the text to copy, so it replaces the target read from
                // the general list.
                target = string(at(a, "copy"));
            }
        }
    }
    if (kind.isEmpty()) {
        // The address of an image is its picture and not a link, so an image is clickable only
        // through an explicit action.
        if (type == QLatin1String("image"))
            return std::nullopt;
        const auto url = textIn(d, {"url", "href", "link", "openurl"});
        if (!url)
            return std::nullopt;
        const QString u = url->trimmed();
        // The keys can hold ordinary words too. A value counts as a link if it has a web prefix,
        // contains a token, or has a dot and no spaces.
        if (!(looksLikeURL(u) || u.contains(u'{') || (u.contains(u'.') && !u.contains(u' '))))
            return std::nullopt;
        kind = QStringLiteral("open");
        target = *url;
    }
    if (kind == QLatin1String("refresh"))
        return Json{{"type", "refresh"}};
    if (kind == QLatin1String("choose")) {
        const QString t = textIn(a, {"target"}).value_or(QString());
        // A target with "=" already has the stored form and is kept. Otherwise it is put together:
        // name "View" with option "week" gives "view=week", and without an option just "view".
        if (t.contains(u'='))
            return Json{{"type", "choose"}, {"target", s8(t)}};
        const auto given = textIn(a, {"name", "choice", "switch", "key", "id"});
        const QString name = nameOr(given ? given : (t.isEmpty() ? std::nullopt : std::optional<QString>(t)), "view");
        const auto option = textIn(a, {"option", "value", "to", "choose", "select"});
        return Json{{"type", "choose"}, {"target", s8(option ? name + u'=' + *option : name)}};
    }
    if (kind == QLatin1String("timer")) {
        const QString t = textIn(a, {"target"}).value_or(QString());
        auto given = textIn(a, {"name", "timer", "key", "id"});
        // A stored target such as "tea=0" is taken apart again: the part before "=" is the name,
        // and the "=" itself marks a reset, so the action reads back as "tea=0".
        if (!given && !t.isEmpty())
            given = t.section(u'=', 0, 0);
        const QString name = nameOr(given, "timer");
        const bool reset = kindText.contains(QLatin1String("reset")) || t.contains(u'=')
                           || canonKey(textIn(a, {"action", "do", "op"}).value_or(QString())).contains(QLatin1String("reset"));
        return Json{{"type", "timer"}, {"target", s8(reset ? name + QStringLiteral("=0") : name)}};
    }
    if (kind == QLatin1String("count")) {
        // A target already in the count grammar ("water+3", "water-", "water=5")
        // is read as the click reads it, so a stored widget reads back unchanged.
        if (!textIn(a, {"name", "counter"}))
            if (const auto t = textIn(a, {"target"}); t && t->contains(QRegularExpression(QStringLiteral("[-+=]"))))
                if (const auto change = CustomCounterChange::parse(*t))
                    return Json{{"type", "count"}, {"target", s8(change->target())}};
        const QString name = nameOr(textIn(a, {"name", "counter", "target", "key", "id"}), "count");
        // The direction can stand in a word of its own, in the amount or in the kind word, which
        // is used when none of these keys is there.
        const QString op = canonKey(textIn(a, {"action", "do", "op", "operation", "by", "amount", "delta", "step"}).value_or(kindText));
        const auto given = numberIn(a, {"by", "amount", "delta", "step", "value"});
        // No amount means a step of one.
        const double amount = given.value_or(1);
        // A whole count that fits; huge amounts stop at a large bound.
        const qint64 whole = qint64(std::min(std::trunc(std::fabs(amount)), 1e15));
        QString suffix;
        // Reset is tested first. Then a subtracting word or a negative amount gives minus, and the
        // rest is plus: "Water" by -2 gives "water-2", and "subtract" by 3 gives "-3".
        if (op.contains(QLatin1String("reset")) || op.contains(QLatin1String("clear")))
            suffix = QStringLiteral("=0");
        else if (op.contains(QLatin1String("dec")) || op.contains(QLatin1String("minus")) || op.contains(QLatin1String("sub"))
                 || (given && *given < 0))
            suffix = u'-' + QString::number(whole);
        else
            suffix = u'+' + QString::number(whole);
        return Json{{"type", "count"}, {"target", s8(name + suffix)}};
    }
    if (kind == QLatin1String("set")) {
        const QString t = textIn(a, {"target"}).value_or(QString());
        if (t.contains(u'='))
            return Json{{"type", "set"}, {"target", s8(t)}};
        auto given = textIn(a, {"name", "variable", "var", "key", "id"});
        // The target can serve as the name here. If no usable name is left there is no action,
        // while a missing value is allowed and sets the variable to empty text.
        const QString name = sourceName(given.value_or(t));
        if (name.isEmpty())
            return std::nullopt;
        return Json{{"type", "set"}, {"target", s8(name + u'=' + textIn(a, {"value", "to", "set"}).value_or(QString()))}};
    }
    // The kinds from here on can't work without a target.
    if (!target)
        return std::nullopt;
    QString t = target->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (kind == QLatin1String("open")) {
        const QString lower = t.toLower();
        // Script and file targets stay text; the action runner refuses them.
        if (!lower.startsWith(QLatin1String("javascript:")) && !lower.startsWith(QLatin1String("file:")))
            t = fixURL(t);
    } else if (kind == QLatin1String("app")) {
        // An app is named by its id, never a path.
        t = t.section(u'/', -1, -1, QString::SectionSkipEmpty);
        for (const char* suffix : {".app", ".desktop"})
            if (t.endsWith(QLatin1String(suffix)))
                t.chop(qsizetype(qstrlen(suffix)));
        // Names made of dots stand for directories and not for an app.
        if (t.isEmpty() || t == QLatin1String("..") || t == QLatin1String("."))
            return std::nullopt;
    }
    return Json{{"type", s8(kind)}, {"target", s8(fixTokens(t, context, notes))}};
}

// --- Elements ---

QList<Json> normalizeElements(const Json& value, const TokenContext& context, QStringList& notes, int depth)
{
    // The way in for JSON as written, nested lists included. A text becomes a text element, a list
    // is flattened, and an object goes on to canonicalElements after canon has unified its keys.
    // Anything else, or anything too deep, gives no elements.
    if (depth > deepestNesting)
        return {};
    if (value.is_string())
        return {Json{{"type", "text"}, {"text", s8(fixTokens(q(value), context, notes))}}};
    if (value.is_array()) {
        QList<Json> out;
        for (const Json& e : value)
            out += normalizeElements(e, context, notes, depth + 1);
        return out;
    }
    if (!value.is_object())
        return {};
    return canonicalElements(canon(value), context, notes, depth);
}

// Expects an object whose keys canon has already unified. It first gathers kind, text, path and
// symbol from their many spellings, then guesses a missing kind, lets the steps for that kind move
// text and path where they belong, copies the shared keys and finally drops an element with
// nothing to show. The order matters, since later steps rely on the settled kind. A container
// returns the elements of its children, and other objects at most one.
QList<Json> canonicalElements(const Json& d, const TokenContext& context, QStringList& notes, int depth)
{

    // Containers are flattened into their elements.
    const auto kindText = textIn(d, {"type", "kind", "element", "component", "view", "widget"});
    const QString kindWord = kindText ? canonKey(*kindText) : QString();
    if (const Json* children = first(d, {"elements", "children", "views", "columns", "cells"});
        children && children->is_array() && (!kindText || isContainerType(kindWord) || isVerticalType(kindWord))) {
        QList<Json> out;
        for (const Json& e : *children)
            out += normalizeElements(e, context, notes, depth + 1);
        return out;
    }

    QString kind;
    QString aliasStyle;
    if (kindText) {
        if (const auto it = typeAliases().constFind(kindWord); it != typeAliases().constEnd()) {
            kind = it->kind;
            aliasStyle = it->style;
            // The word "clock" is ambiguous. With a token in its text it stays what the alias
            // table says; without one it is a clock element, and the alias's text style no longer
            // applies.
            if (kindWord == QLatin1String("clock")
                && !textIn(d, {"text", "label", "format", "template", "content"}).value_or(QString()).contains(u'{')) {
                kind = QStringLiteral("clock");
                aliasStyle.clear();
            }
            if (kind != kindWord && !kindNames().contains(kindWord))
                notes.append(L(QStringLiteral("custom.repair.type"), QStringLiteral("Read the element “%1$@” as “%2$@”."),
                               kindWord, kind));
        }
    }

    std::optional<QString> text = textIn(d, {"text", "label", "string", "caption", "template", "body", "message", "title"});
    if (!text) {
        // "content" can also be a list of children, so only a string counts. "format" is text only
        // if it has a token; something like "%.1f" is a number format, read further down for the
        // decimals.
        if (const Json* content = at(d, "content"); content && content->is_string())
            text = q(*content);
        else if (const Json* format = at(d, "format"); format && format->is_string() && q(*format).contains(u'{'))
            text = q(*format);
    }
    std::optional<QString> path = textIn(d, {"path", "datapath", "jsonpath", "valuepath", "keypath", "binding", "datakey", "field"});
    if (!path) {
        // For a counter, "key" is its name and is read later as such. A "source" that is a web
        // address is not a path into the data either.
        if (const Json* key = at(d, "key"); key && key->is_string() && kind != QLatin1String("counter"))
            path = q(*key);
        else if (const Json* source = at(d, "source"); source && source->is_string() && !looksLikeURL(q(*source)))
            path = q(*source);
        else if (const Json* data = at(d, "data"); data && data->is_string())
            path = q(*data);
    }
    std::optional<QString> symbol = textIn(d, {"symbol", "icon", "systemname", "sfsymbol", "systemimage"});
    // "value" may hold text, a path or a number. "{cpu}" is text, "main.temp" is a path, and
    // "12,5" is a number once the comma is read as a point, so it is kept as text. A text or path
    // found under its own key is not overwritten.
    if (const Json* v = at(d, "value")) {
        if (v->is_string()) {
            const QString s = q(*v);
            if (s.contains(u'{') || kind == QLatin1String("text"))
                text = text.value_or(s);
            else if (kind.isEmpty() && !path && !text && s.contains(u' '))
                text = s;
            else {
                bool isNumber = false;
                QString(s).replace(u',', u'.').toDouble(&isNumber);
                if (isNumber)
                    text = text.value_or(s);
                else if (looksLikePath(s))
                    path = path.value_or(s);
                else
                    text = text.value_or(s);
            }
        } else if (v->is_number() && !text)
            text = string(v);
    }

    // Guesses the kind from what was found, the most telling key first: an item list, then a path,
    // a symbol with or without text, text alone, and an address that looks like an image.
    if (kind.isEmpty()) {
        if (at(d, "array") || at(d, "itemtemplate"))
            kind = QStringLiteral("list");
        else if (path)
            kind = QStringLiteral("value");
        else if (symbol)
            kind = text ? QStringLiteral("text") : QStringLiteral("icon");
        else if (text)
            kind = QStringLiteral("text");
        else if (const auto src = textIn(d, {"url", "src", "image"}); src && looksLikeImage(*src))
            kind = QStringLiteral("image");
        else {
            // The user is told only when a kind word was given; an object with no kind and nothing
            // usable is dropped without a note.
            if (kindText)
                notes.append(L(dropped(), QStringLiteral("Left out an element of the unknown kind “%@”."), kindWord));
            return {};
        }
        if (kindText)
            notes.append(L(QStringLiteral("custom.repair.type"), QStringLiteral("Read the element “%1$@” as “%2$@”."),
                           kindWord, kind));
    }

    Json e = Json{{"type", s8(kind)}};
    // A list sets the flag because its text is a template for one item. Repairs for this element
    // use inner, while context still describes the surroundings.
    TokenContext inner = context;
    inner.inListItem = kind == QLatin1String("list");
    const auto is = [&](std::initializer_list<const char*> kinds) {
        for (const char* k : kinds)
            if (kind == QLatin1String(k))
                return true;
        return false;
    };

    if (path) {
        QString p = path->trimmed();
        // A path in braces is unwrapped: "{data:main.temp}" becomes "main.temp", and
        // "{data.weather:main.temp}" becomes "weather:main.temp". The scan has to find exactly one
        // token, because "{a} {b}" also starts and ends with braces.
        if (p.startsWith(u'{') && p.endsWith(u'}') && CustomTokens::scan(p).size() == 1) {
            const QString base = fixBase(p.mid(1, p.size() - 2), inner);
            if (base.startsWith(QLatin1String("data:")))
                p = base.mid(5);
            else if (const auto named = CustomTokens::namedSource(base); named && base.contains(u':'))
                p = *named + u':' + base.section(u':', 1);
            else if (is({"value", "gauge", "bar", "sparkline"})) {
                // Some other token is no path at all, but these kinds can show it as text, so it
                // moves there and the path is cleared.
                if (!text)
                    text = u'{' + base + u'}';
                p.clear();
            }
        }
        // The opposite slip, a token name written as a path without braces. It becomes the text,
        // unless the text already has a token.
        if (const auto t = p.isEmpty() ? std::nullopt : tokenWrittenAsPath(p, inner)) {
            path.reset();
            if (!(text && text->contains(u'{')))
                text = u'{' + *t + u'}';
        } else {
            const QString fixed = p.isEmpty() ? QString() : fixPath(p, inner);
            // A path that the repair leaves empty counts as no path, so that the check at the end
            // sees nothing to show.
            path = fixed.isEmpty() ? std::nullopt : std::optional<QString>(fixed);
        }
    }

    // Kind steps.
    std::optional<QString> shapeName;
    // A text element is left without a path; the data goes into the text. "Temp" with the path
    // "main.temp" becomes "Temp {data:main.temp}". Text that already has a token wins and the path
    // is dropped.
    if (kind == QLatin1String("text")) {
        if (text && path) {
            if (!text->contains(u'{'))
                text = *text + u' ' + pathToken(*path);
            path.reset();
        } else if (!text && path) {
            text = pathToken(*path);
            path.reset();
        }
    } else if (kind == QLatin1String("icon")) {
        // The symbol can hide under several keys, and even in the text. A token is kept for later,
        // a known name is resolved, and an unknown one is replaced by a guess and reported.
        std::optional<QString> sym = symbol;
        if (!sym)
            sym = textIn(d, {"name", "image", "value"});
        if (!sym)
            sym = text;
        symbol.reset();
        if (sym && !sym->trimmed().isEmpty()) {
            const QString s = sym->trimmed();
            if (s.contains(u'{'))
                symbol = fixTokens(s, inner, notes);
            else if (const auto r = CustomSymbols::resolve(s))
                symbol = *r;
            else if (std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 127; })) {
                Json t = {{"type", "text"}, {"text", s8(s)}};
                auto st = style(first(d, {"style", "textstyle", "font", "fontsize", "size"}));
                if (!st && !aliasStyle.isEmpty())
                    st = aliasStyle;
                if (st)
                    t["style"] = s8(*st);
                return {t};
            } else {
                symbol = CustomSymbols::guess({s}).value_or(QStringLiteral("circle.fill"));
                notes.append(L(QStringLiteral("custom.repair.symbol"), QStringLiteral("“%1$@” is not a symbol; used “%2$@”."),
                               s, *symbol));
            }
        }
        // Either one may have served as the symbol's name and must not be stored a second time.
        text.reset();
        path.reset();
    } else if (kind == QLatin1String("image")) {
        std::optional<QString> src = textIn(d, {"url", "src", "href", "file", "image", "source", "path"});
        if (!src)
            src = text;
        if (!src)
            src = path;
        // Tokens and absolute or home paths are left as written; fixURL is for web addresses.
        if (src && !(src->contains(u'{') || src->startsWith(u'/') || src->startsWith(u'~')))
            src = fixURL(*src);
        text = src;
        path.reset();
    } else if (kind == QLatin1String("shape")) {
        static const QStringList shapes = {QStringLiteral("circle"), QStringLiteral("rect"),   QStringLiteral("rectangle"),
                                           QStringLiteral("square"), QStringLiteral("capsule"), QStringLiteral("pill"),
                                           QStringLiteral("star"),   QStringLiteral("polygon"), QStringLiteral("hexagon"),
                                           QStringLiteral("ring"),   QStringLiteral("line")};
        const QString form = canonKey(textIn(d, {"shape", "kind", "form", "variant", "symbol"}).value_or(QString()));
        // The shape is taken from its own key, then from the kind word, so an element of kind
        // "star" becomes a star; anything unknown is a circle.
        shapeName = shapes.contains(form) ? form : shapes.contains(kindWord) ? kindWord : QStringLiteral("circle");
        if (text && text->isEmpty())
            text.reset();
    } else if (kind == QLatin1String("clock")) {
        const auto zone = textIn(d, {"timezone", "zone", "tz", "city", "place"});
        std::optional<QString> resolved;
        if (zone)
            resolved = systemZone(*zone);
        if (zone && !resolved)
            resolved = zoneID(*zone);
        if (resolved)
            text = resolved;
        else if (text) {
            // Without a usable zone key the text is tried as a zone. A text that names none is
            // dropped, leaving a clock without a zone.
            text = systemZone(*text);
        }
    } else if (is({"calendar", "week"})) {
        text.reset();
    } else if (kind == QLatin1String("list")) {
        if (!path)
            if (const auto p = textIn(d, {"array", "items", "list", "from", "each", "collection"}))
                path = fixPath(*p, inner);
        if (!path) {
            // No path, but the lines themselves were given. They can't be a data list, so they
            // leave here under "__lines", which split() turns into one text row per line. At most
            // eight lines are taken.
            if (const Json* lines = first(d, {"items", "lines", "values", "entries", "rows", "list"}); lines && lines->is_array()) {
                QStringList out;
                for (const Json& l : *lines) {
                    if (l.is_string())
                        out.append(q(l));
                    else if (l.is_number() || l.is_boolean()) {
                        if (const auto t = string(&l))
                            out.append(*t);
                    } else if (l.is_object()) {
                        if (const auto t = textIn(canon(l), {"text", "title", "label", "name", "value"}))
                            out.append(*t);
                    }
                    if (out.size() >= 8)
                        break;
                }
                if (!out.isEmpty()) {
                    Json fixedLines = Json::array();
                    for (const QString& l : std::as_const(out))
                        fixedLines.push_back(s8(fixTokens(l, context, notes)));
                    Json t = {{"type", "text"}, {"__lines", fixedLines}};
                    if (const auto st = style(first(d, {"style", "textstyle", "font", "fontsize", "size"})))
                        t["style"] = s8(*st);
                    return {t};
                }
            }
        }
        if (!text)
            text = textIn(d, {"itemtemplate", "item", "line", "row", "each", "display"});
        // Without a template, one is made from the field names: ["name", "price"] gives both as
        // item tokens with a dot between them. A field already written with a token is used as it
        // is.
        if (!text) {
            QStringList fields;
            if (const Json* f = first(d, {"fields", "keys", "columns", "show"}); f && f->is_array())
                for (const Json& x : *f)
                    if (x.is_string() || x.is_number() || x.is_boolean())
                        if (const auto t = string(&x)) {
                            fields.append(t->contains(u'{') ? *t : QStringLiteral("{item:") + *t + u'}');
                        }
            if (!fields.isEmpty())
                text = fields.join(QStringLiteral(" \u00B7 "));
        }
        if (!text)
            if (const auto t = textIn(d, {"titlefield", "titlekey", "labelfield", "textfield", "itemkey", "itempath"}))
                text = QStringLiteral("{item:") + *t + u'}';
    } else if (is({"bars", "curve", "heatmap"})) {
        // For these kinds the text is the name of the item field that holds the number, not
        // something to show. That is why it isn't passed through fixTokens when it is stored
        // below.
        if (const auto f = textIn(d, {"valuefield", "valuekey", "ykey", "yfield", "numberfield", "itemkey", "itempath"}))
            text = f;
        // A token is reduced to its field, "{item:price}" to "price". If the first token is no
        // item field, the text is dropped.
        if (text && text->contains(u'{')) {
            const auto found = CustomTokens::scan(*text);
            std::optional<QString> field;
            if (!found.isEmpty()) {
                const QString b = fixBase(CustomTokens::split(found.first().token).base, TokenContext{{}, true, true});
                if (b.startsWith(QLatin1String("item:")))
                    field = b.mid(5);
            }
            text = field;
        }
        if (!path)
            if (const auto p = textIn(d, {"array", "values", "series", "items"}))
                path = fixPath(*p, inner);
    } else if (is({"donut", "rings"})) {
        // Parts can be numbers, texts or objects with a colour. Values are stored as text so that
        // numbers and tokens fit in one list.
        Json values = Json::array(), colours = Json::array();
        if (const Json* parts = first(d, {"items", "values", "slices", "parts", "segments", "rings", "data", "series"});
            parts && parts->is_array())
            for (const Json& part : *parts) {
                if (part.is_number() && !part.is_boolean()) {
                    if (const auto t = string(&part))
                        values.push_back(s8(*t));
                } else if (part.is_string() && !q(part).isEmpty()) {
                    const QString t = q(part);
                    values.push_back(s8(t.contains(u'{') ? fixTokens(t, inner, notes) : t));
                } else if (part.is_object()) {
                    const Json pc = canon(part);
                    if (const auto n = numberIn(pc, {"value", "amount", "count", "percent", "fraction", "number"}))
                        values.push_back(s8(numberText(*n).isEmpty() ? QStringLiteral("0") : numberText(*n)));
                    else if (const auto v = textIn(pc, {"value", "path", "text"}); v && v->contains(u'{'))
                        values.push_back(s8(fixTokens(*v, inner, notes)));
                    else
                        continue;
                    if (const auto col = textIn(pc, {"color", "colour", "tint", "fill"}))
                        if (const auto n = CustomColors::name(*col))
                            colours.push_back(s8(*n));
                }
            }
        if (!values.empty()) {
            Json first6 = Json::array();
            for (std::size_t i = 0; i < values.size() && i < 6; ++i)
                first6.push_back(values[i]);
            e["items"] = first6;
            // Colours are matched by position, so they are used only when each value has one. The
            // full lists are compared before both are cut to six. Otherwise a palette given on the
            // element can still apply below.
            if (colours.size() == values.size()) {
                Json c6 = Json::array();
                for (std::size_t i = 0; i < colours.size() && i < 6; ++i)
                    c6.push_back(colours[i]);
                e["colors"] = c6;
            }
        }
    } else if (kind == QLatin1String("steps")) {
        // The total is rounded and held at 12, so 20 steps become 12.
        if (const auto total = numberIn(d, {"total", "steps", "count", "of", "outof", "dots", "stars"}); total && *total > 0)
            e["max"] = numberJson(std::min(std::round(*total), 12.0));
        if (!text && !path)
            if (const auto n = numberIn(d, {"value", "current", "done", "filled", "rating"}))
                text = numberText(*n);
    } else if (kind == QLatin1String("button")) {
        if (!text)
            text = textIn(d, {"name"});
    } else if (kind == QLatin1String("counter")) {
        auto given = textIn(d, {"name", "key", "id", "counter", "countername"});
        // The label serves as the name if none was given, and "count" if neither leaves usable
        // characters.
        e["name"] = s8(nameOr(given ? given : text, "count"));
        if (!text)
            text = textIn(d, {"unit", "units"});
        if (const auto r = textIn(d, {"reset", "resets", "resetevery", "period", "resetperiod"}))
            e["reset"] = s8(resetWord(*r));
    } else if (kind == QLatin1String("checklist")) {
        const QStringList items = itemTexts(first(d, {"items", "tasks", "entries", "options", "lines", "todos", "checks"}),
                                            {"title", "text", "label", "name", "task"});
        if (!items.isEmpty())
            e["items"] = textArray(items, 8);
        auto given = textIn(d, {"name", "key", "id", "list"});
        // Without a name the first item lends its own: "Buy milk" gives "buy_milk".
        if (!given && !items.isEmpty())
            given = items.first();
        e["name"] = s8(nameOr(given, "list"));
        if (const auto r = textIn(d, {"reset", "resets", "resetevery", "period", "resetperiod"}))
            e["reset"] = s8(resetWord(*r));
        text.reset();
    } else if (kind == QLatin1String("choice")) {
        const QStringList options = itemTexts(first(d, {"items", "options", "choices", "values", "segments", "tabs", "entries"}),
                                              {"title", "text", "label", "name", "value"});
        // One option is nothing to choose from. No items are stored then, and the check at the end
        // drops the element.
        if (options.size() >= 2)
            e["items"] = textArray(options, 6);
        e["name"] = s8(nameOr(textIn(d, {"name", "key", "id", "choice"}), "view"));
    } else if (kind == QLatin1String("timer")) {
        auto given = textIn(d, {"name", "key", "id", "timer"});
        e["name"] = s8(nameOr(given ? given : text, "timer"));
        // The length is stored in minutes, whatever unit it came in: 90 seconds become 1.5 and 2
        // hours become 120. It is capped at 1440, one day. Without a positive length the key is
        // left out.
        std::optional<double> minutes;
        if (const auto m = numberIn(d, {"minutes", "duration", "length", "countdown", "mins"}); m && *m > 0)
            minutes = m;
        else if (const auto s = numberIn(d, {"seconds", "secs"}); s && *s > 0)
            minutes = *s / 60;
        else if (const auto h = numberIn(d, {"hours"}); h && *h > 0)
            minutes = *h * 60;
        if (minutes)
            e["minutes"] = numberJson(std::min(*minutes, 1440.0));
    }

    // Shared keys.
    if (is({"value", "gauge", "bar", "sparkline", "halfgauge", "donut", "rings"}) && !path && !text)
        if (const auto n = numberIn(d, {"current", "amount", "number"}))
            text = numberText(*n);
    // A count of decimals wins over a number format. From "%.2f" the pattern takes the 2, and both
    // ways end within 0 to 6.
    if (const auto dec = numberIn(d, {"decimals", "precision", "fractiondigits", "digits", "decimalplaces",
                                      "maximumfractiondigits", "round", "dp"}))
        e["decimals"] = wholeIn(*dec, 0, 6);
    else if (const Json* format = at(d, "format"); format && format->is_string()) {
        static const QRegularExpression printf(QStringLiteral("\\.(\\d)f"));
        if (const auto m = printf.match(q(*format)); m.hasMatch())
            e["decimals"] = std::clamp(m.captured(1).toInt(), 0, 6);
    }
    if (const auto n = numberIn(d, {"min", "minimum", "minvalue", "from", "lower", "low"}))
        e["min"] = numberJson(*n);
    if (kind != QLatin1String("list")) {
        // For a counter "target" is the goal; the other kinds read "to" as the upper end instead.
        const auto n = kind == QLatin1String("counter")
                           ? numberIn(d, {"max", "maximum", "maxvalue", "upper", "total", "goal", "high", "target"})
                           : numberIn(d, {"max", "maximum", "maxvalue", "upper", "total", "goal", "high", "to"});
        if (n)
            e["max"] = numberJson(*n);
    } else if (const auto n = numberIn(d, {"limit", "count", "maxitems", "maxrows", "maxlines", "lines", "top", "take",
                                            "numberofitems", "max", "rows"}))
        e["limit"] = wholeIn(*n, 1, 12);
    if (const auto p = textIn(d, {"prefix"}))
        e["prefix"] = s8(*p);
    if (const auto s = textIn(d, {"suffix"}))
        e["suffix"] = s8(*s);
    else if (kind == QLatin1String("value"))
        if (const auto unit = textIn(d, {"unit", "units", "symbolafter"}); unit && !unit->isEmpty()) {
            static const QStringList tight = {QStringLiteral("°"), QStringLiteral("°C"), QStringLiteral("°F"),
                                              QStringLiteral("″"), QStringLiteral("′")};
            if (*unit == QLatin1String("%"))
                e["suffix"] = " %";
            else if (tight.contains(*unit) || unit->startsWith(u' '))
                e["suffix"] = s8(*unit);
            else
                e["suffix"] = s8(u' ' + *unit);
        }
    {
        auto st = style(first(d, {"style", "textstyle", "font", "fontsize", "variant"}));
        // "size" is asked after the style keys, and the style that came with the alias is the last
        // resort.
        if (!st)
            st = style(at(d, "size"));
        if (!st && !aliasStyle.isEmpty())
            st = aliasStyle;
        if (st)
            e["style"] = s8(*st);
    }
    if (const auto col = textIn(d, {"color", "colour", "tint", "foreground", "foregroundcolor", "textcolor", "fill", "stroke"}))
        if (const auto n = CustomColors::name(*col))
            e["color"] = s8(*n);
    if (kind == QLatin1String("choice"))
        if (const auto n = numberIn(d, {"every", "interval", "autoplay", "rotate", "cycle", "autoadvance", "seconds"}); n && *n > 0)
            e["every"] = numberJson(clampTo(*n, 3, 3600));
    if (kind == QLatin1String("sparkline"))
        if (const auto s = textIn(d, {"span", "range", "timespan", "window", "over", "historyspan"}))
            if (const auto span = wordIn(canonKey(*s), spans()))
                e["span"] = s8(*span);
    // Colours that came with the parts of a ring or donut go first. Otherwise the palette is read
    // here, up to six colours, with unknown ones passed over.
    if (!e.contains("colors"))
        if (const Json* list = first(d, {"colors", "colours", "palette", "gradient", "fills"}); list && list->is_array()) {
            Json colours = Json::array();
            for (const Json& x : *list) {
                if (colours.size() >= 6)
                    break;
                if (!(x.is_string() || x.is_number() || x.is_boolean()))
                    continue;
                if (const auto c = paletteColour(string(&x).value_or(QString())))
                    colours.push_back(s8(*c));
            }
            if (!colours.empty())
                e["colors"] = colours;
        }
    if (const auto n = numberIn(d, {"tracking", "letterspacing", "kerning", "characterspacing"}))
        e["tracking"] = numberJson(clampTo(*n, -2, 10));
    if (const auto o = textIn(d, {"outline", "outlinecolor", "textstroke", "strokecolor", "border"}))
        if (const auto n = CustomColors::name(*o))
            e["outline"] = s8(*n);
    if (const Json* rules = first(d, {"rules", "colorrules", "thresholds", "colorthresholds"})) {
        Json r = normalizeRules(rules);
        if (!r.empty())
            e["rules"] = std::move(r);
    }
    // The whole element is passed, so a link given directly on it works as well as an explicit
    // action.
    if (const auto action = normalizeAction(d, kind, inner, notes))
        e["action"] = *action;
    {
        const Json* show = first(d, {"showif", "if", "condition", "visibleif", "visiblewhen", "showwhen", "onlyif"});
        if (!show)
            if (const Json* when = at(d, "when"); when && when->is_object())
                show = when;
        if (const auto cond = normalizeCondition(show, inner, notes))
            e["showIf"] = *cond;
    }
    if (kind == QLatin1String("list")) {
        if (const auto cond = normalizeCondition(first(d, {"where", "filter", "only", "onlywhere"}), inner, notes);
            cond && cond->contains("value") && (*cond)["value"].is_string()) {
            Json w = *cond;
            // Inside a filter an unknown token means a field of the item, so "{price}" becomes
            // "{item:price}".
            w["value"] = s8(ofItem(q(w["value"])));
            e["where"] = w;
        }
        // Reduces the sort text to a bare field and a direction: "-price", "price desc" and
        // "{item:price} descending" all end as "price" with descending set. The ending is cut
        // before the braces are removed. A separate order key can also set descending.
        if (const auto sortText = textIn(d, {"sort", "sortby", "orderby", "sortedby"})) {
            QString s = sortText->trimmed();
            if (!s.isEmpty()) {
                const Json* desc = at(d, "descending");
                bool descending = desc && desc->is_boolean() && desc->get<bool>();
                if (s.startsWith(u'-')) {
                    s.remove(0, 1);
                    descending = true;
                }
                for (const char* ending : {" desc", " descending"})
                    if (s.toLower().endsWith(QLatin1String(ending))) {
                        s.chop(qsizetype(qstrlen(ending)));
                        descending = true;
                    }
                for (const char* ending : {" asc", " ascending"})
                    if (s.toLower().endsWith(QLatin1String(ending)))
                        s.chop(qsizetype(qstrlen(ending)));
                s.remove(QLatin1String("{item:"));
                s.remove(u'{');
                s.remove(u'}');
                const QString order = textIn(d, {"order", "direction", "sortorder"}).value_or(QString()).toLower();
                if (order.startsWith(QLatin1String("desc")) || order == QLatin1String("down"))
                    descending = true;
                e["sort"] = s8(s);
                if (descending)
                    e["descending"] = true;
            }
        }
        // Up to four columns, each a template of its own. A plain field name is wrapped as an item
        // token, so "price" becomes "{item:price}".
        if (const Json* cols = at(d, "columns"); cols && cols->is_array()) {
            Json out = Json::array();
            for (const Json& x : *cols) {
                if (out.size() >= 4)
                    break;
                if (!(x.is_string() || x.is_number() || x.is_boolean()))
                    continue;
                QString col = string(&x).value_or(QString());
                if (col.isEmpty())
                    continue;
                if (!col.contains(u'{'))
                    col = QStringLiteral("{item:") + col + u'}';
                out.push_back(s8(ofItem(fixTokens(col, inner, notes))));
            }
            if (!out.empty())
                e["columns"] = out;
        }
    }
    if (const auto t = textIn(d, {"design", "typeface", "fontdesign", "fontfamily", "family"})) {
        const QString k = canonKey(*t);
        if (k.contains(QLatin1String("round")))
            e["design"] = "rounded";
        else if (k.contains(QLatin1String("mono")) || k.contains(QLatin1String("code")))
            e["design"] = "mono";
        else if (k.contains(QLatin1String("serif")) && !k.contains(QLatin1String("sans")))
            e["design"] = "serif";
    }
    if (const auto t = textIn(d, {"weight", "fontweight"}))
        if (const auto w = wordIn(canonKey(*t), weights()))
            e["weight"] = s8(*w);
    // Other kinds give these keys another meaning; in a list they are the number of items.
    if (is({"text", "value"}))
        if (const auto n = numberIn(d, {"lines", "maxlines", "linelimit", "numberoflines"}))
            e["lines"] = wholeIn(*n, 1, 8);
    if (const auto n = numberIn(d, {"scale", "sizescale", "zoom", "sizefactor"}); n && *n > 0)
        e["scale"] = numberJson(clampTo(*n > 4 ? *n / 100 : *n, 0.5, 2));
    if (const auto n = numberIn(d, {"opacity", "alpha", "strength"}); n && *n > 0)
        e["opacity"] = numberJson(clampTo(*n > 1 ? *n / 100 : *n, 0.2, 1));

    // Text, path and symbol.
    if (text)
        e["text"] = s8(is({"bars", "curve", "heatmap"}) ? *text : fixTokens(*text, inner, notes));
    if (path)
        e["path"] = s8(*path);
    if (shapeName)
        e["symbol"] = s8(*shapeName);
    else if (is({"icon", "button"}) && symbol)
        e["symbol"] = s8(symbol->contains(u'{') || kind == QLatin1String("icon") ? *symbol
                                                                                  : CustomSymbols::resolve(*symbol).value_or(*symbol));

    // Keep or drop.
    const bool hasText = e.contains("text") && !e["text"].get_ref<const std::string&>().empty();
    const bool hasPath = e.contains("path");
    // Decides per kind what an element needs in order to be worth keeping; an empty text counts as
    // none. Kinds not listed, such as buttons, counters and timers, are kept whatever they hold.
    const bool keep = is({"text"})                                        ? hasText
                      : is({"value", "gauge", "bar", "sparkline"})        ? hasPath || hasText
                      : is({"list", "bars", "curve", "heatmap"})          ? hasPath
                      : is({"checklist", "choice"})                       ? e.contains("items")
                      : is({"donut", "rings", "halfgauge", "steps"})      ? hasPath || e.contains("items") || hasText
                                                                          : true;
    // Dropped without a note, and an empty list tells normalizeRows to add no row for it.
    if (!keep)
        return {};
    return {e};
}

} // namespace qv::CustomWidgetImporter
