#include "CustomJSON.h"

#include "CustomCSV.h"
#include "CustomFilters.h"
#include "services/news/FeedParser.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace qv {

namespace {

using json = nlohmann::json;

// Builds the tree as nlohmann's own DOM reader does, but refuses a document
// nested deeper than the limit the moment it gets there.
class DepthCountingSax {
public:
    explicit DepthCountingSax(json& root) : dom(root, false) {}

    bool null() { return dom.null(); }
    bool boolean(bool v) { return dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s)
    {
        return std::isfinite(v) && dom.number_float(v, s);
    }
    bool string(json::string_t& v) { return dom.string(v); }
    bool binary(json::binary_t& v) { return dom.binary(v); }
    bool start_object(std::size_t n) { return ++depth <= CustomJSON::maxDepth && dom.start_object(n); }
    bool key(json::string_t& v) { return dom.key(v); }
    bool end_object()
    {
        --depth;
        return dom.end_object();
    }
    bool start_array(std::size_t n) { return ++depth <= CustomJSON::maxDepth && dom.start_array(n); }
    bool end_array()
    {
        --depth;
        return dom.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    int depth = 0;

private:
    nlohmann::detail::json_sax_dom_parser<json> dom;
};

QString qs(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<QString> decodeText(const QByteArray& data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

bool isBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

std::optional<qint64> indexOf(const QString& part)
{
    if (part.isEmpty() || part.size() > 20)
        return std::nullopt;
    qsizetype i = 0;
    if (part[0] == u'+' || part[0] == u'-')
        ++i;
    if (i == part.size())
        return std::nullopt;
    for (qsizetype j = i; j < part.size(); ++j)
        if (part[j] < u'0' || part[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = part.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// What a path finds: a node of the tree, or a number it computed.
struct Hit {
    const json* node = nullptr;
    std::optional<double> computed;
    bool found() const { return node || computed; }
};

const json* member(const json& object, const QString& part)
{
    const std::string key = part.toStdString();
    const auto exact = object.find(key);
    if (exact != object.end())
        return &*exact;
    const QString lower = part.toLower();
    const json* match = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (qs(it.key()).toLower() == lower) {
            if (match)
                return nullptr;
            match = &it.value();
        }
    }
    return match;
}

Hit lookup(const json& root, const QString& path)
{
    const QStringList parts = CustomJSON::plainPath(path).split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return root.is_null() ? Hit{} : Hit{&root, {}};
    const json* current = &root;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (!current)
            return {};
        if (current->is_object()) {
            current = member(*current, part);
            continue;
        }
        if (!current->is_array())
            return {};
        const qint64 count = qint64(current->size());
        if (const auto n = indexOf(part)) {
            const qint64 index = *n < 0 ? count + *n : *n;
            if (index < 0 || index >= count)
                return {};
            current = &(*current)[std::size_t(index)];
            continue;
        }
        const QString lower = part.toLower();
        if (lower == QLatin1String("first") || lower == QLatin1String("last")) {
            if (count == 0)
                return {};
            current = lower == QLatin1String("first") ? &current->front() : &current->back();
            continue;
        }
        if (lower == QLatin1String("length") || lower == QLatin1String("count") || lower == QLatin1String("size")
            || lower == QLatin1String("@count")) {
            if (i + 1 < parts.size())
                return {};
            return Hit{nullptr, double(count)};
        }
        if (lower == QLatin1String("@sum") || lower == QLatin1String("@avg") || lower == QLatin1String("@min")
            || lower == QLatin1String("@max")) {
            const QString rest = parts.mid(i + 1).join(u'.');
            std::vector<double> found;
            for (const json& element : *current) {
                // The rest is a plain walk; an aggregate inside it counts as any other part.
                const Hit h = rest.isEmpty() ? Hit{&element, {}} : lookup(element, rest);
                std::optional<double> n = h.computed;
                if (!n && h.node)
                    n = CustomJSON::numberOf(*h.node);
                if (n)
                    found.push_back(*n);
            }
            if (found.empty())
                return {};
            double result = 0;
            if (lower == QLatin1String("@min")) {
                result = *std::min_element(found.begin(), found.end());
            } else if (lower == QLatin1String("@max")) {
                result = *std::max_element(found.begin(), found.end());
            } else {
                for (double v : found)
                    result += v;
                if (lower == QLatin1String("@avg"))
                    result /= double(found.size());
            }
            if (!std::isfinite(result))
                return {};
            return Hit{nullptr, result};
        }
        if (count == 0 || !current->front().is_object())
            return {};
        current = member(current->front(), part);
    }
    if (!current || current->is_null())
        return {};
    return Hit{current, {}};
}

QString formatted(double x)
{
    const bool whole = x == std::round(x) && std::fabs(x) < 1e15;
    return CustomFilters::number(x, whole ? 0 : 2);
}

} // namespace

CustomJSON::CustomJSON(const nlohmann::json& root) : m_root(std::make_shared<const json>(root)) {}
CustomJSON::CustomJSON(nlohmann::json&& root) : m_root(std::make_shared<const json>(std::move(root))) {}

bool CustomJSON::operator==(const CustomJSON& other) const
{
    return m_root == other.m_root || *m_root == *other.m_root;
}

std::optional<CustomJSON> CustomJSON::fromJSON(const QByteArray& data)
{
    json root;
    DepthCountingSax sax(root);
    const bool ok = json::sax_parse(data.constBegin(), data.constEnd(), &sax, nlohmann::detail::input_format_t::json, true);
    if (!ok)
        return std::nullopt;
    return CustomJSON(std::move(root));
}

bool CustomJSON::nestsTooDeep(const QByteArray& data)
{
    qsizetype i = 0;
    const qsizetype n = data.size();
    while (i < n && (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r'))
        ++i;
    if (i == n || (data[i] != '{' && data[i] != '['))
        return false;
    int depth = 0;
    bool inString = false;
    for (; i < n; ++i) {
        const char c = data[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth)
                return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

std::optional<CustomJSON> CustomJSON::fromFeed(const QByteArray& data)
{
    const auto feed = FeedParser::parse(data);
    if (!feed)
        return std::nullopt;
    json root = json::object();
    root["title"] = feed->title.toStdString();
    root["count"] = feed->items.size();
    json items = json::array();
    for (const FeedItem& item : feed->items) {
        json o = {{"title", item.title.toStdString()}, {"source", item.source.toStdString()}};
        if (item.link)
            o["link"] = item.link->toStdString();
        if (item.date)
            o["date"] = item.date->toUTC().toString(Qt::ISODate).toStdString();
        if (item.summary)
            o["summary"] = item.summary->toStdString();
        if (item.image)
            o["image"] = item.image->toStdString();
        items.push_back(std::move(o));
    }
    root["items"] = std::move(items);
    return CustomJSON(std::move(root));
}

std::optional<CustomJSON> CustomJSON::fromText(const QByteArray& data)
{
    const auto text = decodeText(data);
    if (!text)
        return std::nullopt;
    json lines = json::array();
    qsizetype start = 0;
    const auto addLine = [&](qsizetype end) {
        const QStringView line = CustomValue::trimBlanks(QStringView(*text).sliced(start, end - start));
        if (!line.isEmpty())
            lines.push_back(line.toString().toStdString());
    };
    for (qsizetype i = 0; i < text->size(); ++i) {
        if (!isBreak((*text)[i]))
            continue;
        addLine(i);
        if ((*text)[i] == u'\r' && i + 1 < text->size() && (*text)[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    addLine(text->size());
    json root = json::object();
    root["text"] = text->trimmed().toStdString();
    root["count"] = lines.size();
    root["lines"] = std::move(lines);
    return CustomJSON(std::move(root));
}

std::optional<CustomJSON> CustomJSON::fromCSV(const QByteArray& data)
{
    const auto text = decodeText(data);
    if (!text)
        return std::nullopt;
    const QList<QStringList> rows = CustomCSV::rows(*text);
    if (rows.isEmpty() || rows.first().isEmpty())
        return std::nullopt;
    const QStringList& header = rows.first();
    json columns = json::array();
    for (const QString& h : header)
        columns.push_back(h.toStdString());
    json objects = json::array();
    for (qsizetype r = 1; r < rows.size() && r <= maxCSVRows; ++r) {
        json o = json::object();
        const QStringList& row = rows[r];
        for (qsizetype i = 0; i < std::min(header.size(), row.size()); ++i) {
            const std::string field = row[i].toStdString();
            if (const auto n = numberOf(json(field)))
                o[header[i].toStdString()] = *n;
            else
                o[header[i].toStdString()] = field;
        }
        objects.push_back(std::move(o));
    }
    json root = json::object();
    root["count"] = objects.size();
    root["rows"] = std::move(objects);
    root["columns"] = std::move(columns);
    return CustomJSON(std::move(root));
}

std::optional<QByteArray> CustomJSON::compactData() const
{
    std::vector<std::pair<const json*, int>> stack{{m_root.get(), 1}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node->is_number_float() && !std::isfinite(node->get<double>()))
            return std::nullopt;
        if (node->is_structured()) {
            if (depth > maxDepth)
                return std::nullopt;
            for (const auto& child : *node)
                stack.emplace_back(&child, depth + 1);
        }
    }
    try {
        return QByteArray::fromStdString(m_root->dump());
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<CustomJSON> CustomJSON::fromData(const QByteArray& data, const QString& format)
{
    if (format == QLatin1String("rss"))
        return fromFeed(data);
    if (format == QLatin1String("text"))
        return fromText(data);
    if (format == QLatin1String("csv"))
        return fromCSV(data);
    return fromJSON(data);
}

std::optional<double> CustomJSON::numberOf(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!value.is_string())
        return std::nullopt;
    std::string s = value.get_ref<const std::string&>();
    if (s.empty() || s.size() > 400)
        return std::nullopt;
    std::replace(s.begin(), s.end(), ',', '.');
    if (const auto n = CustomValue::readPlainNumber(QString::fromStdString(s)))
        return n;
    // Hexadecimal: an optional sign, "0x", hex digits with an optional fraction.
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (s[0] == '+' || s[0] == '-')
        i = 1;
    if (s.size() < i + 3 || s[i] != '0' || (s[i + 1] != 'x' && s[i + 1] != 'X'))
        return std::nullopt;
    const char* begin = s.data() + i + 2;
    const char* end = s.data() + s.size();
    if (*begin == '+' || *begin == '-')
        return std::nullopt;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, d, std::chars_format::hex);
    if (ec != std::errc() || ptr != end || !std::isfinite(d))
        return std::nullopt;
    return negative ? -d : d;
}

std::optional<nlohmann::json> CustomJSON::value(const QString& path) const
{
    const Hit h = lookup(*m_root, path);
    if (h.node)
        return *h.node;
    if (h.computed)
        return json(*h.computed);
    return std::nullopt;
}

std::optional<double> CustomJSON::number(const QString& path) const
{
    const Hit h = lookup(*m_root, path);
    if (h.computed)
        return h.computed;
    return h.node ? numberOf(*h.node) : std::nullopt;
}

std::optional<QString> CustomJSON::string(const QString& path) const
{
    const Hit h = lookup(*m_root, path);
    if (h.computed)
        return formatted(*h.computed);
    if (!h.node)
        return std::nullopt;
    const json& v = *h.node;
    if (v.is_string())
        return readable(qs(v.get_ref<const std::string&>()));
    if (v.is_boolean())
        return v.get<bool>() ? L(QStringLiteral("custom.value.yes"), QStringLiteral("Yes"))
                             : L(QStringLiteral("custom.value.no"), QStringLiteral("No"));
    if (v.is_number())
        return formatted(v.get<double>());
    if (v.is_array())
        return CustomFilters::number(double(v.size()), 0);
    return std::nullopt;
}

CustomValue CustomJSON::typedValue(const QString& path) const
{
    const Hit h = lookup(*m_root, path);
    if (h.computed)
        return CustomValue::fromNumber(*h.computed);
    if (!h.node)
        return CustomValue::none();
    const json& v = *h.node;
    if (v.is_boolean())
        return CustomValue::fromText(v.get<bool>() ? L(QStringLiteral("custom.value.yes"), QStringLiteral("Yes"))
                                                   : L(QStringLiteral("custom.value.no"), QStringLiteral("No")));
    if (v.is_number())
        return CustomValue::fromNumber(v.get<double>());
    if (v.is_string())
        return CustomValue::fromText(qs(v.get_ref<const std::string&>()));
    if (v.is_array())
        return CustomValue::fromNumber(double(v.size()));
    return CustomValue::none();
}

std::optional<QList<CustomJSON>> CustomJSON::entries(const QString& path) const
{
    const Hit h = lookup(*m_root, path);
    if (!h.node || !h.node->is_array())
        return std::nullopt;
    QList<CustomJSON> out;
    out.reserve(qsizetype(h.node->size()));
    for (const json& element : *h.node)
        out.append(CustomJSON(element));
    return out;
}

std::optional<qsizetype> CustomJSON::entryCount(const QString& path) const
{
    const Hit h = lookup(*m_root, path);
    if (!h.node || !h.node->is_array())
        return std::nullopt;
    return qsizetype(h.node->size());
}

QList<CustomJSON> CustomJSON::entries(const QString& path, qsizetype first, qsizetype count) const
{
    QList<CustomJSON> out;
    const Hit h = lookup(*m_root, path);
    if (!h.node || !h.node->is_array() || first < 0 || count <= 0)
        return out;
    const qsizetype size = qsizetype(h.node->size());
    for (qsizetype i = first; i < size && out.size() < count; ++i)
        out.append(CustomJSON((*h.node)[size_t(i)]));
    return out;
}

std::optional<QList<double>> CustomJSON::numbers(const QString& path, const QString& field) const
{
    const Hit h = lookup(*m_root, path);
    if (!h.node || !h.node->is_array())
        return std::nullopt;
    QList<double> out;
    for (const json& element : *h.node) {
        std::optional<double> n;
        if (field.isEmpty()) {
            n = numberOf(element);
        } else {
            const Hit f = lookup(element, field);
            n = f.computed ? f.computed : (f.node ? numberOf(*f.node) : std::nullopt);
        }
        if (n)
            out.append(*n);
    }
    return out;
}

void CustomJSON::walk(const nlohmann::json& start, const QString& startPrefix, QStringList& into, int limit)
{
    // An explicit stack: a document made in code may be nested without bound.
    struct Frame {
        const json* value;
        QString prefix;
    };
    std::vector<Frame> stack{{&start, startPrefix}};
    const auto join = [](const QString& prefix, const QString& key) {
        return prefix.isEmpty() ? key : prefix + u'.' + key;
    };
    while (!stack.empty() && into.size() < limit) {
        const Frame f = std::move(stack.back());
        stack.pop_back();
        if (f.value->is_object()) {
            std::vector<Frame> children;
            for (auto it = f.value->begin(); it != f.value->end(); ++it)
                children.push_back({&it.value(), join(f.prefix, qs(it.key()))});
            stack.insert(stack.end(), std::make_move_iterator(children.rbegin()), std::make_move_iterator(children.rend()));
        } else if (f.value->is_array()) {
            const std::size_t n = std::min<std::size_t>(f.value->size(), 10);
            for (std::size_t i = n; i-- > 0;)
                stack.push_back({&(*f.value)[i], join(f.prefix, QString::number(i))});
        } else if (!f.prefix.isEmpty()) {
            into.append(f.prefix);
        }
    }
}

QString CustomJSON::plainPath(const QString& raw)
{
    const QString path = CustomValue::trimBlanks(raw).toString();
    const bool convert = path.contains(u'[') || path.startsWith(u'$') || path.startsWith(u'.')
        || path.contains(QLatin1String("..")) || (path.contains(u'/') && !path.contains(u'.'));
    if (!convert)
        return path;
    QString out;
    qsizetype i = path.startsWith(u'$') ? 1 : 0;
    for (; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == u'[') {
            const qsizetype close = path.indexOf(u']', i + 1);
            if (close < 0)
                break;
            QString inner = path.mid(i + 1, close - i - 1);
            qsizetype b = 0, e = inner.size();
            const auto strip = [](QChar ch) { return ch == u'"' || ch == u'\'' || ch == u' '; };
            while (b < e && strip(inner[b]))
                ++b;
            while (e > b && strip(inner[e - 1]))
                --e;
            inner = inner.mid(b, e - b);
            if (inner == QLatin1String("*"))
                inner = QStringLiteral("0");
            if (!out.isEmpty() && !out.endsWith(u'.'))
                out += u'.';
            out += inner;
            i = close;
        } else if (c == u'/') {
            out += u'.';
        } else {
            out += c;
        }
    }
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("."));
    qsizetype b = 0, e = out.size();
    while (b < e && out[b] == u'.')
        ++b;
    while (e > b && out[e - 1] == u'.')
        --e;
    return out.mid(b, e - b);
}

QString CustomJSON::readable(const QString& text, const QDateTime& nowArg)
{
    const QByteArray bytes = text.toUtf8();
    const auto digit = [&](int i) { return bytes[i] >= '0' && bytes[i] <= '9'; };
    if (bytes.size() < 10 || bytes.size() > 35 || !digit(0) || !digit(9) || bytes[4] != '-' || bytes[7] != '-')
        return text;
    const auto date = CustomValue::fromText(text).dateReading();
    if (!date)
        return text;
    QString out;
    if (bytes.size() == 10) {
        out = Formatters::date(QStringLiteral("d MMM"))->format(*date);
    } else {
        if (bytes[10] != 'T' && bytes[10] != ' ')
            return text;
        const QDateTime now = nowArg.isValid() ? nowArg : QDateTime::currentDateTime();
        const bool today = date->toLocalTime().date() == now.toLocalTime().date();
        out = Formatters::date(today ? Formatters::DateStyle::none : Formatters::DateStyle::mediumStyle,
                               Formatters::DateStyle::shortStyle)
                  ->format(*date);
    }
    return out.isEmpty() ? text : out;
}

} // namespace qv
