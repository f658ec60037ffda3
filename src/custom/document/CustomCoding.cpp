#include "CustomCoding.h"

#include <cmath>
#include <limits>

namespace qv {


QString CustomDecodeError::describe() const
{
    const QString at = path.join(QLatin1Char('.'));
    switch (kind) {
    case Kind::typeMismatch:
        return QStringLiteral("wrong kind of value at ") + at;
    case Kind::valueNotFound:
        return QStringLiteral("missing value at ") + at;
    case Kind::keyNotFound:
        return QStringLiteral("missing \"") + key + QStringLiteral("\" at ") + at;
    case Kind::dataCorrupted:
        return at.isEmpty() ? QStringLiteral("not valid JSON") : QStringLiteral("unreadable value at ") + at;
    }
    return QStringLiteral("unreadable");
}

namespace CustomCoding {

namespace {

using CodingJson = nlohmann::ordered_json;

struct DepthExceeded {};

QString qstr(const CodingJson& v) { return QString::fromStdString(v.get_ref<const std::string&>()); }

[[noreturn]] void failAt(CustomDecodeError::Kind kind, const QStringList& path, const QString& key = {})
{
    throw CustomDecodeError{kind, path, key};
}

QStringList indexed(const QStringList& path, size_t i)
{
    QStringList p = path;
    p.append(QStringLiteral("[%1]").arg(i));
    return p;
}

// A JSON number as a whole number within 64 bits; fractions and larger
// numbers are none.
std::optional<qint64> wholeOf(const CodingJson& v)
{
    if (v.is_number_integer() && !v.is_number_unsigned())
        return v.get<qint64>();
    if (v.is_number_unsigned()) {
        const auto u = v.get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            return std::nullopt;
        return qint64(d);
    }
    return std::nullopt;
}

std::optional<double> numberOf(const CodingJson& v)
{
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// The keys of one object, read strictly (a wrong type throws with its
// path) or leniently (a wrong type reads as absent).
class Keys {
public:
    Keys(const CodingJson& object, QStringList path) : m_object(object), m_path(std::move(path))
    {
        if (!object.is_object())
            failAt(CustomDecodeError::Kind::typeMismatch, m_path);
    }

    const QStringList& path() const { return m_path; }
    QStringList at(const char* key) const
    {
        QStringList p = m_path;
        p.append(QString::fromLatin1(key));
        return p;
    }
    // The value under the key; none when missing or null.
    const CodingJson* find(const char* key) const
    {
        const auto it = m_object.find(key);
        if (it == m_object.end() || it->is_null())
            return nullptr;
        return &*it;
    }
    bool has(const char* key) const { return m_object.contains(key); }

    std::optional<QString> text(const char* key) const
    {
        const CodingJson* v = find(key);
        if (!v)
            return std::nullopt;
        if (!v->is_string())
            failAt(CustomDecodeError::Kind::typeMismatch, at(key));
        return qstr(*v);
    }
    std::optional<QString> lenientText(const char* key) const
    {
        const CodingJson* v = find(key);
        return v && v->is_string() ? std::optional<QString>(qstr(*v)) : std::nullopt;
    }
    std::optional<double> number(const char* key) const
    {
        const CodingJson* v = find(key);
        if (!v)
            return std::nullopt;
        const auto n = numberOf(*v);
        if (!n)
            failAt(CustomDecodeError::Kind::typeMismatch, at(key));
        return n;
    }
    std::optional<double> lenientNumber(const char* key) const
    {
        const CodingJson* v = find(key);
        return v ? numberOf(*v) : std::nullopt;
    }
    std::optional<qint64> whole(const char* key) const
    {
        const CodingJson* v = find(key);
        if (!v)
            return std::nullopt;
        const auto n = wholeOf(*v);
        if (!n)
            failAt(CustomDecodeError::Kind::typeMismatch, at(key));
        return n;
    }
    std::optional<qint64> lenientWhole(const char* key) const
    {
        const CodingJson* v = find(key);
        return v ? wholeOf(*v) : std::nullopt;
    }
    std::optional<bool> boolean(const char* key) const
    {
        const CodingJson* v = find(key);
        if (!v)
            return std::nullopt;
        if (!v->is_boolean())
            failAt(CustomDecodeError::Kind::typeMismatch, at(key));
        return v->get<bool>();
    }
    std::optional<bool> lenientBoolean(const char* key) const
    {
        const CodingJson* v = find(key);
        return v && v->is_boolean() ? std::optional<bool>(v->get<bool>()) : std::nullopt;
    }
    std::optional<QStringList> texts(const char* key) const
    {
        const CodingJson* v = find(key);
        if (!v)
            return std::nullopt;
        if (!v->is_array())
            failAt(CustomDecodeError::Kind::typeMismatch, at(key));
        QStringList out;
        size_t i = 0;
        for (const CodingJson& e : *v) {
            if (e.is_null())
                failAt(CustomDecodeError::Kind::valueNotFound, indexed(at(key), i));
            if (!e.is_string())
                failAt(CustomDecodeError::Kind::typeMismatch, indexed(at(key), i));
            out.append(qstr(e));
            ++i;
        }
        return out;
    }
    std::optional<QStringList> lenientTexts(const char* key) const
    {
        try {
            return texts(key);
        } catch (const CustomDecodeError&) {
            return std::nullopt;
        }
    }
    // A list of objects each read by `read`; throws as the items do.
    template <typename T, typename Read>
    std::optional<QList<T>> list(const char* key, Read read) const
    {
        const CodingJson* v = find(key);
        if (!v)
            return std::nullopt;
        if (!v->is_array())
            failAt(CustomDecodeError::Kind::typeMismatch, at(key));
        QList<T> out;
        out.reserve(qsizetype(v->size()));
        size_t i = 0;
        for (const CodingJson& e : *v) {
            if (e.is_null())
                failAt(CustomDecodeError::Kind::valueNotFound, indexed(at(key), i));
            out.append(read(e, indexed(at(key), i)));
            ++i;
        }
        return out;
    }
    template <typename T, typename Read>
    std::optional<QList<T>> lenientList(const char* key, Read read) const
    {
        try {
            return list<T>(key, read);
        } catch (const CustomDecodeError&) {
            return std::nullopt;
        }
    }
    template <typename T, typename Read>
    std::optional<T> lenientObject(const char* key, Read read) const
    {
        const CodingJson* v = find(key);
        if (!v)
            return std::nullopt;
        try {
            return read(*v, at(key));
        } catch (const CustomDecodeError&) {
            return std::nullopt;
        }
    }
    template <typename T, typename Read>
    std::optional<T> object(const char* key, Read read) const
    {
        const CodingJson* v = find(key);
        if (!v)
            return std::nullopt;
        return read(*v, at(key));
    }

private:
    const CodingJson& m_object;
    QStringList m_path;
};

std::optional<QList<WidgetSize>> sizeList(const QStringList& names)
{
    QList<WidgetSize> out;
    for (const QString& n : names)
        if (const auto s = widgetSizeFromRaw(n))
            out.append(*s);
    return out;
}

std::string utf8Of(const QString& text) { return text.toStdString(); }

// "%g" as the document writes lengths given as numbers.
QString gText(double d) { return QString::asprintf("%g", d); }

} // namespace

std::variant<CodingJson, CustomDecodeError> parse(const QByteArray& utf8)
{
    const CodingJson::parser_callback_t depth = [](int level, CodingJson::parse_event_t event, CodingJson&) {
        if ((event == CodingJson::parse_event_t::object_start || event == CodingJson::parse_event_t::array_start)
            && level >= maximumDepth)
            throw DepthExceeded{};
        return true;
    };
    try {
        return CodingJson::parse(utf8.constData(), utf8.constData() + utf8.size(), depth);
    } catch (const CodingJson::exception&) {
    } catch (const DepthExceeded&) {
    }
    return CustomDecodeError{CustomDecodeError::Kind::dataCorrupted, {}, {}};
}

std::variant<CustomWidgetDefinition, CustomDecodeError> readDefinition(const QByteArray& utf8)
{
    auto parsed = parse(utf8);
    if (auto* error = std::get_if<CustomDecodeError>(&parsed))
        return *error;
    try {
        return definition(std::get<CodingJson>(parsed));
    } catch (const CustomDecodeError& error) {
        return error;
    }
}

CustomAction action(const CodingJson& value, const QStringList& path)
{
    const Keys k(value, path);
    const CodingJson* type = k.find("type");
    if (!type)
        failAt(k.has("type") ? CustomDecodeError::Kind::valueNotFound : CustomDecodeError::Kind::keyNotFound,
             k.has("type") ? k.at("type") : path, QStringLiteral("type"));
    if (!type->is_string())
        failAt(CustomDecodeError::Kind::typeMismatch, k.at("type"));
    const auto kind = CustomAction::kindFromRaw(qstr(*type));
    if (!kind)
        failAt(CustomDecodeError::Kind::dataCorrupted, k.at("type"));
    CustomAction a;
    a.type = *kind;
    a.target = k.text("target");
    return a;
}

namespace {

template <typename When>
When requiredWhen(const Keys& k, std::optional<When> (*fromRaw)(const QString&))
{
    const CodingJson* v = k.find("when");
    if (!v)
        failAt(k.has("when") ? CustomDecodeError::Kind::valueNotFound : CustomDecodeError::Kind::keyNotFound,
             k.has("when") ? k.at("when") : k.path(), QStringLiteral("when"));
    if (!v->is_string())
        failAt(CustomDecodeError::Kind::typeMismatch, k.at("when"));
    const auto when = fromRaw(qstr(*v));
    if (!when)
        failAt(CustomDecodeError::Kind::dataCorrupted, k.at("when"));
    return *when;
}

QString requiredText(const Keys& k, const char* key)
{
    const auto t = k.text(key);
    if (!t)
        failAt(k.has(key) ? CustomDecodeError::Kind::valueNotFound : CustomDecodeError::Kind::keyNotFound,
             k.has(key) ? k.at(key) : k.path(), QString::fromLatin1(key));
    return *t;
}

} // namespace

CustomCondition condition(const CodingJson& value, const QStringList& path)
{
    const Keys k(value, path);
    CustomCondition c;
    c.value = requiredText(k, "value");
    c.when = requiredWhen<CustomCondition::When>(k, &CustomCondition::whenFromRaw);
    c.than = k.text("than");
    return c;
}

CustomAlert alert(const CodingJson& value, const QStringList& path)
{
    const Keys k(value, path);
    CustomAlert a;
    a.value = requiredText(k, "value");
    a.when = requiredWhen<CustomCondition::When>(k, &CustomCondition::whenFromRaw);
    a.than = k.text("than");
    a.message = k.text("message");
    return a;
}

CustomColorRule colorRule(const CodingJson& value, const QStringList& path)
{
    const Keys k(value, path);
    CustomColorRule r;
    r.when = requiredWhen<CustomColorRule::When>(k, &CustomColorRule::whenFromRaw);
    const auto v = k.number("value");
    if (!v)
        failAt(CustomDecodeError::Kind::keyNotFound, path, QStringLiteral("value"));
    r.value = *v;
    r.color = requiredText(k, "color");
    return r;
}

CustomStyle style(const CodingJson& value, const QStringList& path)
{
    const Keys k(value, path);
    CustomStyle st;
    st.background = k.texts("background");
    st.corner = k.number("corner");
    st.border = k.text("border");
    st.borderWidth = k.number("borderWidth");
    st.shadow = k.boolean("shadow");
    st.opacity = k.number("opacity");
    st.rotation = k.number("rotation");
    return st;
}

CustomSource source(const CodingJson& value, const QStringList& path)
{
    const Keys k(value, path);
    CustomSource src;
    src.url = k.text("url").value_or(QString());
    src.file = k.text("file");
    src.refreshSeconds = k.whole("refreshSeconds").value_or(CustomSource::defaultRefresh);
    if (const CodingJson* h = k.find("headers")) {
        if (!h->is_object())
            failAt(CustomDecodeError::Kind::typeMismatch, k.at("headers"));
        QMap<QString, QString> headers;
        for (auto it = h->begin(); it != h->end(); ++it) {
            QStringList p = k.at("headers");
            p.append(QString::fromStdString(it.key()));
            if (it->is_null())
                failAt(CustomDecodeError::Kind::valueNotFound, p);
            if (!it->is_string())
                failAt(CustomDecodeError::Kind::typeMismatch, p);
            headers.insert(QString::fromStdString(it.key()), qstr(*it));
        }
        src.headers = headers;
    }
    src.name = k.text("name");
    if (const auto f = k.lenientText("format"); f) {
        const auto format = customFormatFromRaw(*f);
        if (format && *format != CustomFormat::json)
            src.format = format;
    }
    if (src.file) {
        src.url.clear();
        src.headers.reset();
    }
    return src;
}

CustomElement element(const CodingJson& value, const QStringList& path)
{
    const Keys k(value, path);
    CustomElement e;
    if (const auto t = k.lenientText("type"))
        e.type = CustomElementTypes::fromRaw(*t).value_or(CustomElementType::text);
    e.text = k.text("text");
    e.path = k.text("path");
    e.symbol = k.text("symbol");
    if (const auto st = k.lenientText("style"))
        e.style = CustomTextStyles::fromRaw(*st);
    e.color = k.text("color");
    e.decimals = k.whole("decimals");
    e.prefix = k.text("prefix");
    e.suffix = k.text("suffix");
    e.min = k.number("min");
    e.max = k.number("max");
    e.limit = k.whole("limit");
    e.rules = k.lenientList<CustomColorRule>("rules", colorRule);
    if (e.rules && e.rules->isEmpty())
        e.rules.reset();
    e.action = k.lenientObject<CustomAction>("action", action);
    e.showIf = k.lenientObject<CustomCondition>("showIf", condition);
    e.name = k.text("name");
    e.reset = k.text("reset");
    e.filter = k.lenientObject<CustomCondition>("where", condition);
    e.sort = k.lenientText("sort");
    e.descending = k.lenientBoolean("descending");
    e.columns = k.lenientTexts("columns");
    if (e.columns && e.columns->isEmpty())
        e.columns.reset();
    e.design = k.lenientText("design");
    e.weight = k.lenientText("weight");
    e.maxLines = k.lenientWhole("lines");
    e.items = k.lenientTexts("items");
    if (e.items && e.items->isEmpty())
        e.items.reset();
    e.minutes = k.lenientNumber("minutes");
    e.scale = k.lenientNumber("scale");
    e.opacity = k.lenientNumber("opacity");
    e.colors = k.lenientTexts("colors");
    if (e.colors && e.colors->isEmpty())
        e.colors.reset();
    e.tracking = k.lenientNumber("tracking");
    e.outline = k.lenientText("outline");
    e.span = k.lenientText("span");
    e.every = k.lenientNumber("every");
    return e;
}

namespace {

std::optional<QString> lengthOf(const Keys& k, const char* key)
{
    const CodingJson* v = k.find(key);
    if (!v)
        return std::nullopt;
    if (v->is_string())
        return qstr(*v);
    if (const auto n = numberOf(*v))
        return gText(*n);
    return std::nullopt;
}

} // namespace

CustomRow row(const CodingJson& value, const QStringList& path)
{
    const Keys k(value, path);
    CustomRow r;
    if (auto elements = k.list<CustomElement>("elements", element))
        r.elements = std::move(*elements);
    if (const auto a = k.text("align")) {
        r.align = customAlignFromRaw(*a);
        if (!r.align)
            failAt(CustomDecodeError::Kind::dataCorrupted, k.at("align"));
    }
    r.spacing = k.number("spacing");
    if (const auto names = k.lenientTexts("showIn")) {
        auto sizes = sizeList(*names);
        if (sizes && !sizes->isEmpty())
            r.showIn = sizes;
    }
    r.card = k.lenientBoolean("card");
    r.showIf = k.lenientObject<CustomCondition>("showIf", condition);
    if (const auto l = k.lenientText("layout"))
        r.layout = customLayoutKindFromRaw(*l);
    r.rows = k.lenientList<CustomRow>("rows", [](const CodingJson& v, const QStringList& p) { return row(v, p); });
    if (r.rows && r.rows->isEmpty())
        r.rows.reset();
    r.columns = k.lenientWhole("columns");
    r.width = lengthOf(k, "width");
    r.height = lengthOf(k, "height");
    r.padding = k.lenientNumber("padding");
    r.valign = k.lenientText("valign");
    r.x = k.lenientNumber("x");
    r.y = k.lenientNumber("y");
    r.w = k.lenientNumber("w");
    r.h = k.lenientNumber("h");
    r.style = k.lenientObject<CustomStyle>("style", style);
    return r;
}

CustomWidgetDefinition definition(const CodingJson& value)
{
    const Keys k(value, {});
    CustomWidgetDefinition d;
    d.schema = k.whole("schema").value_or(CustomWidgetDefinition::currentSchema);
    if (const auto id = k.text("id")) {
        const auto uuid = CustomWidgetDefinition::uuidFromText(*id);
        if (!uuid)
            failAt(CustomDecodeError::Kind::dataCorrupted, k.at("id"));
        d.id = *uuid;
    }
    d.name = k.text("name").value_or(QString());
    d.symbol = k.text("symbol").value_or(QStringLiteral("square.dashed"));
    d.accent = k.text("accent");
    if (const auto names = k.texts("sizes"))
        d.sizes = *sizeList(*names);
    d.source = k.object<CustomSource>("source", source);
    d.extraSources = k.list<CustomSource>("sources", source);
    if (d.extraSources && d.extraSources->isEmpty())
        d.extraSources.reset();
    d.link = k.text("link");
    d.background = k.lenientTexts("background");
    if (d.background && d.background->isEmpty())
        d.background.reset();
    if (auto rows = k.list<CustomRow>("rows", [](const CodingJson& v, const QStringList& p) { return row(v, p); }))
        d.rows = std::move(*rows);
    d.alerts = k.lenientList<CustomAlert>("alerts", alert);
    if (d.alerts && d.alerts->isEmpty())
        d.alerts.reset();
    return d;
}

// ---------------------------------------------------------------- writing

namespace {

// One writer for both forms: the document's key order (ordered_json) and the
// file form's sorted keys (json keeps its keys in a map).
template <typename J>
J texts(const QStringList& list)
{
    J a = J::array();
    for (const QString& t : list)
        a.push_back(utf8Of(t));
    return a;
}


template <typename J>
J writeAs(const CustomAction& a)
{
    J j = J::object();
    j["type"] = utf8Of(CustomAction::rawValue(a.type));
    if (a.target)
        j["target"] = utf8Of(*a.target);
    return j;
}

template <typename J>
J writeAs(const CustomCondition& c)
{
    J j = J::object();
    j["value"] = utf8Of(c.value);
    j["when"] = utf8Of(CustomCondition::rawValue(c.when));
    if (c.than)
        j["than"] = utf8Of(*c.than);
    return j;
}

template <typename J>
J writeAs(const CustomAlert& a)
{
    J j = J::object();
    j["value"] = utf8Of(a.value);
    j["when"] = utf8Of(CustomCondition::rawValue(a.when));
    if (a.than)
        j["than"] = utf8Of(*a.than);
    if (a.message)
        j["message"] = utf8Of(*a.message);
    return j;
}

template <typename J>
J writeAs(const CustomColorRule& r)
{
    J j = J::object();
    j["when"] = utf8Of(CustomColorRule::rawValue(r.when));
    j["value"] = r.value;
    j["color"] = utf8Of(r.color);
    return j;
}

template <typename J>
J writeAs(const CustomStyle& st)
{
    J j = J::object();
    if (st.background)
        j["background"] = texts<J>(*st.background);
    if (st.corner)
        j["corner"] = *st.corner;
    if (st.border)
        j["border"] = utf8Of(*st.border);
    if (st.borderWidth)
        j["borderWidth"] = *st.borderWidth;
    if (st.shadow)
        j["shadow"] = *st.shadow;
    if (st.opacity)
        j["opacity"] = *st.opacity;
    if (st.rotation)
        j["rotation"] = *st.rotation;
    return j;
}

template <typename J>
J writeAs(const CustomSource& src)
{
    J j = J::object();
    if (src.file)
        j["file"] = utf8Of(*src.file);
    else
        j["url"] = utf8Of(src.url);
    j["refreshSeconds"] = src.refreshSeconds;
    if (src.headers) {
        J h = J::object();
        for (auto it = src.headers->cbegin(); it != src.headers->cend(); ++it)
            h[utf8Of(it.key())] = utf8Of(it.value());
        j["headers"] = h;
    }
    if (src.name)
        j["name"] = utf8Of(*src.name);
    if (src.format)
        j["format"] = utf8Of(rawValue(*src.format));
    return j;
}

template <typename J>
J writeAs(const CustomElement& e)
{
    J j = J::object();
    j["type"] = utf8Of(CustomElementTypes::rawValue(e.type));
    const auto text = [&](const char* key, const std::optional<QString>& v) {
        if (v)
            j[key] = utf8Of(*v);
    };
    const auto number = [&](const char* key, const std::optional<double>& v) {
        if (v)
            j[key] = *v;
    };
    const auto whole = [&](const char* key, const std::optional<qint64>& v) {
        if (v)
            j[key] = *v;
    };
    const auto list = [&](const char* key, const std::optional<QStringList>& v) {
        if (v)
            j[key] = texts<J>(*v);
    };
    text("text", e.text);
    text("path", e.path);
    text("symbol", e.symbol);
    if (e.style)
        j["style"] = utf8Of(CustomTextStyles::rawValue(*e.style));
    text("color", e.color);
    whole("decimals", e.decimals);
    text("prefix", e.prefix);
    text("suffix", e.suffix);
    number("min", e.min);
    number("max", e.max);
    whole("limit", e.limit);
    if (e.rules) {
        J a = J::array();
        for (const auto& r : *e.rules)
            a.push_back(writeAs<J>(r));
        j["rules"] = a;
    }
    if (e.action)
        j["action"] = writeAs<J>(*e.action);
    if (e.showIf)
        j["showIf"] = writeAs<J>(*e.showIf);
    text("name", e.name);
    text("reset", e.reset);
    if (e.filter)
        j["where"] = writeAs<J>(*e.filter);
    text("sort", e.sort);
    if (e.descending)
        j["descending"] = *e.descending;
    list("columns", e.columns);
    text("design", e.design);
    text("weight", e.weight);
    whole("lines", e.maxLines);
    list("items", e.items);
    number("minutes", e.minutes);
    number("scale", e.scale);
    number("opacity", e.opacity);
    list("colors", e.colors);
    number("tracking", e.tracking);
    text("outline", e.outline);
    text("span", e.span);
    number("every", e.every);
    return j;
}

template <typename J>
J writeAs(const CustomRow& r)
{
    J j = J::object();
    if (!(r.elements.isEmpty() && r.rows)) {
        J a = J::array();
        for (const auto& e : r.elements)
            a.push_back(writeAs<J>(e));
        j["elements"] = a;
    }
    if (r.align)
        j["align"] = utf8Of(rawValue(*r.align));
    if (r.spacing)
        j["spacing"] = *r.spacing;
    if (r.showIn && !r.showIn->isEmpty()) {
        J a = J::array();
        for (WidgetSize size : *r.showIn)
            a.push_back(utf8Of(rawValue(size)));
        j["showIn"] = a;
    }
    if (r.card.value_or(false))
        j["card"] = true;
    if (r.showIf)
        j["showIf"] = writeAs<J>(*r.showIf);
    if (r.layout)
        j["layout"] = utf8Of(rawValue(*r.layout));
    if (r.rows && !r.rows->isEmpty()) {
        J a = J::array();
        for (const auto& nested : *r.rows)
            a.push_back(writeAs<J>(nested));
        j["rows"] = a;
    }
    if (r.columns)
        j["columns"] = *r.columns;
    if (r.width)
        j["width"] = utf8Of(*r.width);
    if (r.height)
        j["height"] = utf8Of(*r.height);
    if (r.padding)
        j["padding"] = *r.padding;
    if (r.valign)
        j["valign"] = utf8Of(*r.valign);
    if (r.x)
        j["x"] = *r.x;
    if (r.y)
        j["y"] = *r.y;
    if (r.w)
        j["w"] = *r.w;
    if (r.h)
        j["h"] = *r.h;
    if (r.style && !r.style->isEmpty())
        j["style"] = writeAs<J>(*r.style);
    return j;
}

template <typename J>
J writeAs(const CustomWidgetDefinition& d)
{
    J j = J::object();
    j["schema"] = d.requiredSchema();
    j["id"] = utf8Of(CustomWidgetDefinition::uuidText(d.id));
    j["name"] = utf8Of(d.name);
    j["symbol"] = utf8Of(d.symbol);
    if (d.accent)
        j["accent"] = utf8Of(*d.accent);
    J sizes = J::array();
    for (WidgetSize size : d.sizes)
        sizes.push_back(utf8Of(rawValue(size)));
    j["sizes"] = sizes;
    if (d.source)
        j["source"] = writeAs<J>(*d.source);
    if (d.extraSources) {
        J a = J::array();
        for (const auto& src : *d.extraSources)
            a.push_back(writeAs<J>(src));
        j["sources"] = a;
    }
    if (d.link && !d.link->isEmpty())
        j["link"] = utf8Of(*d.link);
    J rows = J::array();
    for (const auto& r : d.rows)
        rows.push_back(writeAs<J>(r));
    j["rows"] = rows;
    if (d.background)
        j["background"] = texts<J>(*d.background);
    if (d.alerts && !d.alerts->isEmpty()) {
        J a = J::array();
        for (const auto& al : *d.alerts)
            a.push_back(writeAs<J>(al));
        j["alerts"] = a;
    }
    return j;
}

} // namespace

CodingJson write(const CustomWidgetDefinition& d) { return writeAs<CodingJson>(d); }
CodingJson write(const CustomRow& r) { return writeAs<CodingJson>(r); }
CodingJson write(const CustomElement& e) { return writeAs<CodingJson>(e); }
CodingJson write(const CustomSource& src) { return writeAs<CodingJson>(src); }
CodingJson write(const CustomCondition& c) { return writeAs<CodingJson>(c); }
CodingJson write(const CustomAlert& a) { return writeAs<CodingJson>(a); }
CodingJson write(const CustomStyle& st) { return writeAs<CodingJson>(st); }
CodingJson write(const CustomColorRule& r) { return writeAs<CodingJson>(r); }
CodingJson write(const CustomAction& a) { return writeAs<CodingJson>(a); }
nlohmann::json writeSorted(const CustomWidgetDefinition& d) { return writeAs<nlohmann::json>(d); }

} // namespace CustomCoding
} // namespace qv
