/*
 * Turns displays, rectangles, dates and ids into JSON and back, and loads and saves whole
 * documents. The readers that take a key look it up with member() and report through fail(), which
 * lets a caller tell a missing key from a wrong type. For whole files load() reads and classifies,
 * while write() makes the folder, sorts the keys and passes on the size limit from writeCap().
 */
#include "layouts/LayoutJson.h"

#include "model/GridLayout.h"
#include "model/WidgetInstance.h"
#include "settings/JsonFile.h"
#include "settings/Numbers.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <map>

namespace qv::LayoutJson {

namespace {

void fail(QString* why, const char* key, const char* what)
{
    if (why)
        *why = QStringLiteral("\"%1\" %2").arg(QLatin1String(key), QLatin1String(what));
}

} // namespace

// The pointer leads into `object` and is good only while that object lives unchanged. A value that
// is not an object has no members, so the readers need no check of their own.
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> text(const Json& object, const char* key, QString* why)
{
    const Json* v = member(object, key);
    if (!v || !v->is_string()) {
        // A key that holds null is present, so it is reported as the wrong type and not as
        // missing.
        fail(why, key, v ? "is not a text" : "is missing");
        return std::nullopt;
    }
    return QString::fromStdString(v->get<std::string>());
}

std::optional<bool> flag(const Json& object, const char* key, QString* why)
{
    const Json* v = member(object, key);
    if (!v || !v->is_boolean()) {
        fail(why, key, v ? "is not true or false" : "is missing");
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<QUuid> uuid(const Json& object, const char* key, QString* why)
{
    const auto t = text(object, key, why);
    if (!t)
        return std::nullopt;
    // text() has already set `why` for a missing or non-text value; only a text that is no UUID is
    // reported here.
    const auto id = uuidFromText(*t);
    if (!id)
        fail(why, key, "is not a UUID");
    return id;
}

std::optional<QDateTime> date(const Json& object, const char* key, QString* why)
{
    const Json* v = member(object, key);
    const auto seconds = v ? Numbers::stored(*v) : std::nullopt;
    if (!seconds) {
        fail(why, key, v ? "is not a date" : "is missing");
        return std::nullopt;
    }
    return dateFromReferenceSeconds(*seconds);
}

std::optional<double> number(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    if (const auto v = Numbers::stored(value))
        return v;
    // A number the parser could not hold (1e309) counts as infinite.
    return value.get<double>() < 0 ? -INFINITY : INFINITY;
}

std::optional<double> number(const Json& object, const char* key, QString* why)
{
    const Json* v = member(object, key);
    const auto n = v ? number(*v) : std::nullopt;
    if (!n)
        fail(why, key, v ? "is not a number" : "is missing");
    return n;
}

std::optional<int> integer(const Json& object, const char* key, QString* why)
{
    const Json* v = member(object, key);
    const auto n = v ? Numbers::storedInt(*v) : std::nullopt;
    if (!n)
        fail(why, key, v ? "is not a whole number" : "is missing");
    return n;
}

// An infinite value accepted by number() therefore does not survive a write: it reads back as 0.
Json writable(double value)
{
    return std::isfinite(value) ? Json(value) : Json(0.0);
}

Json uuidJson(const QUuid& id)
{
    return uuidText(id).toStdString();
}

Json dateJson(const QDateTime& date)
{
    return writable(referenceSeconds(date));
}

Json rectJson(const QRectF& r)
{
    Json out = Json::object();
    out["height"] = writable(r.height());
    out["width"] = writable(r.width());
    out["x"] = writable(r.x());
    out["y"] = writable(r.y());
    return out;
}

std::optional<QRectF> rect(const Json& object, const char* key, QString* why)
{
    const Json* v = member(object, key);
    if (!v || !v->is_object()) {
        fail(why, key, v ? "is not a rectangle" : "is missing");
        return std::nullopt;
    }
    // All four are read before the test, so `why` names the last bad one: with x and height both
    // missing it names "height".
    const auto x = number(*v, "x", why);
    const auto y = number(*v, "y", why);
    const auto w = number(*v, "width", why);
    const auto h = number(*v, "height", why);
    if (!x || !y || !w || !h)
        return std::nullopt;
    return QRectF(*x, *y, *w, *h);
}

Json displayJson(const LayoutDisplay& d)
{
    Json out = Json::object();
    out["frame"] = rectJson(d.frame);
    out["id"] = d.id.toStdString();
    out["isMain"] = d.isMain;
    out["name"] = d.name.toStdString();
    out["visibleFrame"] = rectJson(d.visibleFrame);
    return out;
}

std::optional<LayoutDisplay> display(const Json& value, QString* why)
{
    if (!value.is_object()) {
        if (why)
            *why = QStringLiteral("a display is not an object");
        return std::nullopt;
    }
    const auto id = text(value, "id", why);
    // Each reader runs only if the one before succeeded, so `why` keeps the first failure.
    const auto name = id ? text(value, "name", why) : std::nullopt;
    const auto frame = name ? rect(value, "frame", why) : std::nullopt;
    const auto visible = frame ? rect(value, "visibleFrame", why) : std::nullopt;
    const auto isMain = visible ? flag(value, "isMain", why) : std::nullopt;
    // Asks whether the flag was read, not what it says: a display with isMain false passes, and a
    // failure anywhere in the chain ends here.
    if (!isMain)
        return std::nullopt;
    return LayoutDisplay{*id, *name, *frame, *visible, *isMain};
}

// Json keeps insertion order, so inserting the keys in the order of a std::map sorts them, at
// every depth. Arrays keep their order: {"b":1,"a":[2,1]} becomes {"a":[2,1],"b":1}.
Json sortedKeys(const Json& value)
{
    if (value.is_object()) {
        std::map<std::string, const Json*> keys;
        for (auto it = value.begin(); it != value.end(); ++it)
            keys.emplace(it.key(), &it.value());
        Json out = Json::object();
        for (const auto& [k, v] : keys)
            out[k] = sortedKeys(*v);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& v : value)
            out.push_back(sortedKeys(v));
        return out;
    }
    return value;
}

std::optional<qint64> version(const Json& document)
{
    const Json* v = member(document, "version");
    if (!v || !v->is_number_integer())
        return std::nullopt;
    // An unsigned value above INT64_MAX could turn negative in the cast and pass for an old
    // version, so it is capped first.
    return v->is_number_unsigned() ? qint64(std::min<quint64>(v->get<quint64>(), quint64(INT64_MAX)))
                                   : v->get<qint64>();
}

qint64 writeCap(const QString& path)
{
    // A file already past the cap (written by an older version) may still
    // shrink or stay the same; it never grows.
    const QFileInfo info(path);
    // A path with no file counts as size 0, which leaves the default limit.
    return std::max(JsonFile::DefaultMaxBytes, info.isFile() ? info.size() : 0);
}

Loaded load(const QString& path)
{
    Loaded out;
    // Up to the ceiling: a file an older version let grow is still read.
    const JsonFile::ReadResult read = JsonFile::read(path, out.json, JsonFile::CeilingBytes);
    if (read.status == JsonFile::ReadStatus::Missing)
        return out;
    if (read.status == JsonFile::ReadStatus::Unreadable) {
        out.status = Loaded::Status::Unreadable;
        out.why = read.error;
        out.json = Json();
        return out;
    }
    out.status = Loaded::Status::Parsed;
    const auto v = version(out.json);
    // Version 2 sets this and version 1 does not; a document without a whole-number version counts
    // as not newer.
    out.newer = v && *v > 1;
    return out;
}

bool write(const QString& path, const Json& document, int indent, QString* why)
{
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (why)
            *why = QStringLiteral("the folder cannot be made");
        return false;
    }
    return JsonFile::writeAtomic(path, sortedKeys(document), why, indent, writeCap(path));
}

} // namespace qv::LayoutJson
