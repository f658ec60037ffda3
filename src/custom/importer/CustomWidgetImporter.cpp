#include "CustomWidgetImporter.h"

#include "CustomLooseJSON.h"
#include "custom/document/CustomCoding.h"
#include "settings/Localization.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv::CustomWidgetImporter {

namespace {

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

bool isWhite(QChar c) { return c.isSpace(); }

QString trimmedOf(const QString& s) { return s.trimmed(); }

// Deletes ", ..." and ", …" elisions before a closing bracket, in one pass.
QString dropElisions(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] == QLatin1Char(',')) {
            qsizetype j = i + 1;
            while (j < n && isWhite(text[j]))
                ++j;
            qsizetype k = j;
            if (text.mid(j, 3) == QLatin1String("..."))
                k = j + 3;
            else if (j < n && text[j] == QChar(0x2026))
                k = j + 1;
            if (k > j) {
                qsizetype m = k;
                while (m < n && isWhite(text[m]))
                    ++m;
                if (m < n && (text[m] == QLatin1Char(']') || text[m] == QLatin1Char('}'))) {
                    i = m;
                    continue;
                }
            }
            // Not an elision: keep the comma and the white space after it at once (linear).
            out += QStringView(text).mid(i, j - i);
            i = j;
            continue;
        }
        out += text[i++];
    }
    return out;
}

const QHash<QString, QString>& constantWords()
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("True"), QStringLiteral("true")},
        {QStringLiteral("False"), QStringLiteral("false")},
        {QStringLiteral("None"), QStringLiteral("null")},
        {QStringLiteral("undefined"), QStringLiteral("null")},
    };
    return words;
}

QString tidy(const QString& text)
{
    QString t = text;
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    t.remove(QChar(0x200B));
    t.remove(QChar(0xFEFF));
    t.remove(QChar(0x2060));
    const qsizetype straight = t.count(QLatin1Char('"'));
    qsizetype curly = 0;
    for (QChar c : std::as_const(t))
        if (c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(0x201E) || c == QChar(0x201F))
            ++curly;
    if (straight < curly) {
        for (char16_t c : {u'\u201C', u'\u201D', u'\u201E', u'\u201F'})
            t.replace(QChar(c), QLatin1Char('"'));
        t.replace(QChar(0x2018), QLatin1Char('\''));
        t.replace(QChar(0x2019), QLatin1Char('\''));
    }
    static const QRegularExpression sum(QStringLiteral("\"\\s*\\+\\s*\""));
    t.remove(sum);
    t = replaceOutsideStrings(t, constantWords());
    return dropElisions(t);
}

} // namespace

// --- Finding the JSON

QString dropLanguageTag(const QString& block)
{
    const qsizetype eol = block.indexOf(QLatin1Char('\n'));
    if (eol < 0)
        return block;
    QStringView line = QStringView(block).left(eol);
    while (!line.isEmpty() && (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t')))
        line = line.sliced(1);
    while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
        line.chop(1);
    if (!line.isEmpty() && line.size() <= 12 && !line.contains(QLatin1Char('{')) && !line.contains(QLatin1Char('[')))
        return block.mid(eol + 1);
    return block;
}

QList<QPair<qsizetype, qsizetype>> balancedObjects(const QString& text)
{
    QList<QPair<qsizetype, qsizetype>> out;
    int depth = 0;
    bool inString = false, escaped = false;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == quote)
                inString = false;
            continue;
        }
        if (isQuote(c) && depth > 0) {
            inString = true;
            quote = c;
        } else if (c == QLatin1Char('{')) {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (depth == 1)
                out.append({start, i});
            if (depth > 0)
                --depth;
        }
    }
    return out;
}

QStringList candidates(const QString& whole)
{
    QString text = whole;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList raw;
    const QLatin1String fence("```");
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(fence, from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(fence, open + 3);
        if (close < 0) {
            raw.append(dropLanguageTag(text.mid(open + 3)));
            break;
        }
        raw.append(dropLanguageTag(text.mid(open + 3, close - open - 3)));
        from = close + 3;
    }
    for (const auto& [start, end] : balancedObjects(text))
        raw.append(text.mid(start, end - start + 1));
    if (const qsizetype brace = text.indexOf(QLatin1Char('{')); brace >= 0)
        raw.append(text.mid(brace));
    if (const qsizetype bracket = text.indexOf(QLatin1Char('[')); bracket >= 0)
        raw.append(text.mid(bracket));
    QStringList out;
    QSet<QString> seen;
    for (const QString& r : std::as_const(raw)) {
        const QString t = trimmedOf(r);
        if (t.isEmpty() || seen.contains(t))
            continue;
        seen.insert(t);
        out.append(t);
    }
    return out;
}

QString replaceOutsideStrings(const QString& text, const QHash<QString, QString>& words)
{
    QString out;
    out.reserve(text.size());
    QString word;
    bool inString = false, escaped = false;
    QChar quote;
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        const auto it = words.constFind(word);
        out += it == words.constEnd() ? word : *it;
        word.clear();
    };
    for (const QChar c : text) {
        if (inString) {
            out += c;
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == quote)
                inString = false;
            continue;
        }
        if (c.isLetter()) {
            word += c;
            continue;
        }
        flush();
        if (isQuote(c)) {
            inString = true;
            quote = c;
        }
        out += c;
    }
    flush();
    return out;
}

QString closeOpenBrackets(const QString& text)
{
    QList<QChar> closers;
    bool inString = false, escaped = false;
    QChar quote;
    for (const QChar c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == quote)
                inString = false;
            continue;
        }
        if (isQuote(c)) {
            inString = true;
            quote = c;
        } else if (c == QLatin1Char('{'))
            closers.append(QLatin1Char('}'));
        else if (c == QLatin1Char('['))
            closers.append(QLatin1Char(']'));
        else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && !closers.isEmpty() && closers.back() == c)
            closers.removeLast();
    }
    if (!inString && closers.isEmpty())
        return text;
    QString out = text;
    if (inString) {
        if (escaped)
            out.chop(1); // a lone backslash would escape the closing quote
        out += quote;
    }
    // A dangling key at the end: ,? \s* "key" \s* : \s* — scanned from the end.
    {
        qsizetype i = out.size();
        while (i > 0 && isWhite(out[i - 1]))
            --i;
        if (i > 0 && out[i - 1] == QLatin1Char(':')) {
            --i;
            while (i > 0 && isWhite(out[i - 1]))
                --i;
            if (i > 0 && out[i - 1] == QLatin1Char('"')) {
                const qsizetype open = out.lastIndexOf(QLatin1Char('"'), i - 2);
                if (open >= 0) {
                    qsizetype j = open;
                    while (j > 0 && isWhite(out[j - 1]))
                        --j;
                    if (j > 0 && out[j - 1] == QLatin1Char(','))
                        --j;
                    out.truncate(j);
                }
            }
        }
    }
    // A trailing comma at the end.
    {
        qsizetype i = out.size();
        while (i > 0 && isWhite(out[i - 1]))
            --i;
        if (i > 0 && out[i - 1] == QLatin1Char(','))
            out.truncate(i - 1);
    }
    for (auto it = closers.crbegin(); it != closers.crend(); ++it)
        out += *it;
    return out;
}

std::optional<Json> parseLoose(const QString& text, QStringList& notes)
{
    int deep = 0;
    const auto container = [&](std::optional<Json> v) -> std::optional<Json> {
        if (v && (v->is_object() || v->is_array()))
            return v;
        deep = 0;
        return std::nullopt;
    };
    const auto deepNote = [&] {
        if (deep > 0)
            notes.append(L(QStringLiteral("custom.repair.deep"),
                           QStringLiteral("Left out the parts nested more than %@ levels deep."),
                           QString::number(CustomLooseJSON::maximumDepth)));
    };
    if (auto v = container(CustomLooseJSON::parse(text, false, nullptr, &deep))) {
        deepNote();
        return v;
    }
    const QString repairedJSON = L(QStringLiteral("custom.repair.json"),
                                   QStringLiteral("Tidied the JSON (comments, commas or quotes)."));
    if (auto v = container(CustomLooseJSON::parse(text, true, nullptr, &deep))) {
        notes.append(repairedJSON);
        deepNote();
        return v;
    }
    const QString tidied = tidy(text);
    if (auto v = container(CustomLooseJSON::parse(tidied, true, nullptr, &deep))) {
        notes.append(repairedJSON);
        deepNote();
        return v;
    }
    const QString closed = closeOpenBrackets(tidied);
    if (closed == tidied)
        return std::nullopt;
    if (auto v = container(CustomLooseJSON::parse(closed, true, nullptr, &deep))) {
        notes.append(L(QStringLiteral("custom.repair.cut"),
                       QStringLiteral("The answer was cut off; the widget ends where the text ended.")));
        deepNote();
        return v;
    }
    return std::nullopt;
}

QString jsonError(const QString& candidate)
{
    QString complaint;
    if (CustomLooseJSON::parse(candidate, true, &complaint))
        return QStringLiteral("?");
    complaint = complaint.left(120);
    const auto trimmable = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' '); };
    qsizetype a = 0, b = complaint.size();
    while (a < b && trimmable(complaint[a]))
        ++a;
    while (b > a && trimmable(complaint[b - 1]))
        --b;
    return complaint.mid(a, b - a);
}

QStringList unique(const QStringList& lines)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& l : lines)
        if (!seen.contains(l)) {
            seen.insert(l);
            out.append(l);
        }
    return out;
}

// --- Keys and values

QString canonKey(const QString& key)
{
    QString out = key.toLower();
    out.remove(QLatin1Char('_'));
    out.remove(QLatin1Char('-'));
    out.remove(QLatin1Char(' '));
    return out;
}

namespace {
// canonKey without a round trip through QString for plain ASCII keys.
std::string canonKeyBytes(const std::string& key)
{
    std::string out;
    out.reserve(key.size());
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80)
            return canonKey(QString::fromStdString(key)).toStdString();
        if (c == '_' || c == '-' || c == ' ')
            continue;
        out += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return out;
}
} // namespace

Json canon(const Json& object)
{
    Json out = Json::object();
    if (!object.is_object())
        return out;
    auto& store = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    store.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->is_null())
            continue;
        std::string key = canonKeyBytes(it.key());
        // The first of colliding keys stays (objects are small: a scan is cheapest).
        if (std::any_of(store.begin(), store.end(), [&](const auto& kv) { return kv.first == key; }))
            continue;
        store.emplace_back(std::move(key), *it);
    }
    return out;
}

Json canonSkippingLists(const Json& object, std::initializer_list<const char*> keys)
{
    Json out = Json::object();
    if (!object.is_object())
        return out;
    auto& store = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->is_null())
            continue;
        std::string key = canonKeyBytes(it.key());
        if (std::any_of(store.begin(), store.end(), [&](const auto& kv) { return kv.first == key; }))
            continue;
        if (it->is_array() && std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
            continue; // read in place by the caller
        store.emplace_back(std::move(key), *it);
    }
    return out;
}

const Json* canonFind(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const QLatin1String wanted(key);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& k = it.key();
        // Cheap test first: a canonical key is never longer than its written form.
        if (k.size() < size_t(wanted.size()))
            continue;
        if (!it->is_null() && canonKey(QString::fromStdString(k)) == wanted)
            return &*it;
    }
    return nullptr;
}

const Json* first(const Json& object, std::initializer_list<const char*> keys)
{
    if (!object.is_object())
        return nullptr;
    for (const char* k : keys) {
        const auto it = object.find(k);
        if (it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

std::optional<QString> string(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return QString::fromStdString(value->get_ref<const std::string&>());
    if (value->is_boolean())
        return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value->is_number_integer())
        return value->is_number_unsigned() ? QString::number(value->get<quint64>()) : QString::number(value->get<qint64>());
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        if (d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
        return QString::fromLatin1(buffer, end - buffer);
    }
    return std::nullopt;
}

std::optional<double> number(const Json* value)
{
    if (!value || value->is_boolean())
        return std::nullopt;
    if (value->is_number()) {
        const double d = value->get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!value->is_string())
        return std::nullopt;
    QString t = QString::fromStdString(value->get_ref<const std::string&>());
    qsizetype a = 0, b = t.size();
    while (a < b && (t[a] == QLatin1Char(' ') || t[a] == QLatin1Char('\t')))
        ++a;
    while (b > a && (t[b - 1] == QLatin1Char(' ') || t[b - 1] == QLatin1Char('\t')))
        --b;
    t = t.mid(a, b - a);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto readAll = [](const QString& s) -> std::optional<double> {
        const QByteArray bytes = s.toLatin1();
        if (bytes.isEmpty() || s.size() != bytes.size())
            return std::nullopt;
        const char* begin = bytes.constData();
        if (*begin == '+')
            ++begin;
        double d = 0;
        const auto [end, ec] = std::from_chars(begin, bytes.constData() + bytes.size(), d);
        if (ec != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(d))
            return std::nullopt;
        return d;
    };
    for (QChar c : std::as_const(t))
        if (c.unicode() > 127)
            goto leading; // never a plain number
    if (auto d = readAll(t))
        return d;
leading:
    qsizetype run = 0;
    while (run < t.size() && ((t[run].unicode() < 128 && t[run].isDigit()) || t[run] == QLatin1Char('.') || t[run] == QLatin1Char('-')))
        ++run;
    if (run == 0)
        return std::nullopt;
    // The longest leading part that reads as a number ("1.000" is 1, "12px" is 12).
    for (qsizetype len = run; len > 0; --len)
        if (auto d = readAll(t.left(len)))
            return d;
    return std::nullopt;
}

// --- Choosing the widget object

int countElements(const Json& list)
{
    int count = 0;
    if (!list.is_array())
        return 0;
    for (const Json& e : list) {
        if (e.is_array())
            count += countElements(e);
        else if (e.is_object()) {
            const Json* inner = nullptr;
            for (const char* k : {"elements", "children", "items", "content", "views", "columns", "cells"})
                if (const Json* v = canonFind(e, k); v && v->is_array()) {
                    inner = v;
                    break;
                }
            count += inner ? countElements(*inner) : 1;
        }
        if (count > 1000000)
            break;
    }
    return count;
}

namespace {

void widgetObjectsInto(const Json& value, QList<const Json*>& out, int depth)
{
    if (depth > CustomLooseJSON::maximumDepth)
        return;
    if (value.is_object()) {
        out.append(&value);
        for (const char* k : {"widget", "widgets", "definition", "result", "data", "json", "output"})
            if (const Json* v = canonFind(value, k))
                widgetObjectsInto(*v, out, depth + 1);
        return;
    }
    if (!value.is_array())
        return;
    QList<const Json*> maps;
    for (const Json& e : value)
        if (e.is_object())
            maps.append(&e);
    if (maps.isEmpty())
        return;
    bool widgets = false, elements = false;
    for (const Json* m : std::as_const(maps)) {
        if (canonFind(*m, "rows")) {
            widgets = true;
            break;
        }
        if (!elements) {
            for (const char* k : {"type", "text", "path", "symbol"})
                if (canonFind(*m, k))
                    elements = true;
            for (const char* k : {"elements", "children", "items", "columns", "cells", "views"})
                if (const Json* v = canonFind(*m, k); v && v->is_array())
                    elements = true;
        }
    }
    if (!widgets && elements) {
        out.append(&value); // an array: the widget whose rows it is, made by the caller
        return;
    }
    for (const Json* m : std::as_const(maps))
        widgetObjectsInto(*m, out, depth + 1);
}

} // namespace

QList<const Json*> widgetObjects(const Json& value)
{
    QList<const Json*> out;
    widgetObjectsInto(value, out, 0);
    return out;
}

int widgetScore(const Json& object)
{
    int score = 0;
    for (const char* k : {"rows", "layout", "content", "body", "elements", "children", "views", "items", "sections", "lines"}) {
        const Json* v = canonFind(object, k);
        if (v && v->is_array() && !v->empty()) {
            score += std::min(countElements(*v), 20) + 10;
            break;
        }
    }
    if (canonFind(object, "name") || canonFind(object, "title"))
        score += 2;
    if (canonFind(object, "sizes") || canonFind(object, "size"))
        score += 2;
    if (canonFind(object, "schema"))
        score += 3;
    if (canonFind(object, "source") || canonFind(object, "sources"))
        score += 1;
    return score;
}

// --- The entry

Outcome read(const QString& text, const Options& options)
{
    if (options.strict)
        return readStrict(text);
    Outcome out;
    const QString broken = QStringLiteral("The JSON in the answer has a mistake in it (%@).");
    if (text.size() > largestText) {
        out.failure = L(QStringLiteral("custom.import.broken"), broken, QStringLiteral("longer than 4 MB"));
        return out;
    }
    const QStringList list = candidates(text);
    std::optional<Json> best;
    int bestScore = 0;
    QStringList bestNotes;
    for (const QString& candidate : list) {
        QStringList notes;
        const auto value = parseLoose(candidate, notes);
        if (!value)
            continue;
        out.foundJSON = true;
        for (const Json* found : widgetObjects(*value)) {
            const Json synthetic = found->is_array() ? Json{{"rows", *found}} : Json();
            const Json& object = found->is_array() ? synthetic : *found;
            const int score = widgetScore(object);
            if ((!best && score >= 1) || (best && score > bestScore)) {
                best = object;
                bestScore = score;
                bestNotes = notes;
            }
        }
    }
    if (best) {
        const Json c = canon(*best);
        if (const auto note = string(first(c, {"note", "notes", "comment", "remark", "explanation", "disclaimer"}))) {
            const QString trimmed = note->trimmed();
            if (!trimmed.isEmpty())
                out.note = trimmed.left(400);
        }
        QStringList notes = bestNotes;
        const Json stored = normalizeWidget(*best, Options{false, options.clampSchema}, notes);
        auto decoded = CustomCoding::readDefinition(CustomLooseJSON::write(stored));
        if (auto* widget = std::get_if<CustomWidgetDefinition>(&decoded))
            out.widget = std::move(*widget);
        else
            out.failure = describe(std::get<CustomDecodeError>(decoded));
        out.repairs = unique(notes);
        return out;
    }
    if (out.foundJSON) {
        out.failure = L(QStringLiteral("custom.import.noWidget"),
                        QStringLiteral("The answer has JSON in it, but no widget: there are no rows or elements."));
        return out;
    }
    for (const QString& candidate : list)
        if (candidate.contains(QLatin1Char('{')) && candidate.contains(QLatin1Char('"'))) {
            out.failure = L(QStringLiteral("custom.import.broken"), broken, jsonError(candidate));
            return out;
        }
    out.failure = L(QStringLiteral("custom.import.noJSON"),
                    QStringLiteral("There is no JSON in the answer. Copy the code block the assistant wrote, from { to }."));
    return out;
}

std::variant<CustomWidgetDefinition, CustomWidgetIssue> decode(const QString& text)
{
    // A widget in the stored form is read as it stands; only other text goes
    // through the repairs, which keep less than the stored form.
    if (auto exact = read(text, Options{true, false}); exact.widget)
        return *exact.widget;
    const auto outcome = read(text, Options{false, false});
    if (outcome.widget)
        return *outcome.widget;
    return CustomWidgetIssue::plain(CustomWidgetIssue::Case::notJSON);
}

std::optional<QString> extractJSON(const QString& text)
{
    QStringView work(text);
    const QLatin1String fence("```");
    if (const qsizetype open = work.indexOf(fence); open >= 0) {
        work = work.sliced(open + 3);
        if (const qsizetype eol = work.indexOf(QLatin1Char('\n')); eol >= 0)
            work = work.sliced(eol + 1);
        if (const qsizetype close = work.indexOf(fence); close >= 0)
            work = work.left(close);
    }
    const qsizetype first = work.indexOf(QLatin1Char('{'));
    const qsizetype last = work.lastIndexOf(QLatin1Char('}'));
    if (first < 0 || last < 0 || first > last)
        return std::nullopt;
    return work.sliced(first, last - first + 1).toString();
}

Outcome readStrict(const QString& text)
{
    Outcome out;
    const auto span = extractJSON(text);
    if (!span) {
        out.failure = QStringLiteral("no JSON found");
        return out;
    }
    out.foundJSON = true;
    auto decoded = CustomCoding::readDefinition(span->toUtf8());
    if (auto* widget = std::get_if<CustomWidgetDefinition>(&decoded))
        out.widget = std::move(*widget);
    else
        out.failure = describe(std::get<CustomDecodeError>(decoded));
    return out;
}

QString describe(const CustomDecodeError& error) { return error.describe(); }

} // namespace qv::CustomWidgetImporter
