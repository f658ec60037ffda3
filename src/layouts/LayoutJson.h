#pragma once

#include "layouts/LayoutDisplay.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <nlohmann/json.hpp>
#include <optional>

namespace qv {

// Reading and writing the pieces the layout files share. Readers are strict:
// a missing key or a value of the wrong type gives none with `why` set.
namespace LayoutJson {

using Json = nlohmann::ordered_json;

const Json* member(const Json& object, const char* key);
std::optional<QString> text(const Json& object, const char* key, QString* why);
std::optional<bool> flag(const Json& object, const char* key, QString* why);
std::optional<QUuid> uuid(const Json& object, const char* key, QString* why);
// Seconds since 1 January 2001 UTC.
std::optional<QDateTime> date(const Json& object, const char* key, QString* why);
// Any JSON number; one too large for a double (1e309) reads as infinite.
std::optional<double> number(const Json& value);
std::optional<double> number(const Json& object, const char* key, QString* why);
std::optional<int> integer(const Json& object, const char* key, QString* why);

// Non-finite numbers have no JSON form: required ones are written as 0.
Json writable(double value);
Json uuidJson(const QUuid& id);
Json dateJson(const QDateTime& date);

Json rectJson(const QRectF& rect);
std::optional<QRectF> rect(const Json& object, const char* key, QString* why);
Json displayJson(const LayoutDisplay& display);
std::optional<LayoutDisplay> display(const Json& value, QString* why);

// The same document with the keys of every object in ascending order.
Json sortedKeys(const Json& value);
// The "version" of a document's top level when it is a whole number.
std::optional<qint64> version(const Json& document);

// A stored document as read: missing, parsed, or unreadable with the reason.
struct Loaded {
    enum class Status { Missing, Parsed, Unreadable } status = Status::Missing;
    Json json;
    QString why;
    // Written by a newer version (its "version" above 1): never rewritten.
    bool newer = false;
};
// Reads files up to JsonFile::CeilingBytes.
Loaded load(const QString& path);

// The most a write may put in `path`: JsonFile::DefaultMaxBytes, or the size
// of a file already past it (it may shrink, never grow).
qint64 writeCap(const QString& path);

// Writes `document` atomically with sorted keys, pretty (indent 2) or compact
// (indent -1), making the folder first. A text over writeCap() is refused and
// the file stays as it was.
bool write(const QString& path, const Json& document, int indent, QString* why);

} // namespace LayoutJson
} // namespace qv
