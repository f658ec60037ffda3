#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <variant>

namespace qv {

struct CustomDecodeError;

// The one door through which text that should hold a custom widget becomes a
// definition: an answer with prose and fences, JSON5, smart quotes, other key
// names, invented kinds and symbols, or cut off. Every repair is told in one
// line. Pure and stateless: `read` runs on any thread.
namespace CustomWidgetImporter {

using Json = nlohmann::ordered_json;

struct Options {
    bool strict = false;      // clean JSON only: no candidates, repairs or normalising
    bool clampSchema = true;  // a newer schema is lowered to the current one
};

struct Outcome {
    std::optional<CustomWidgetDefinition> widget;
    bool foundJSON = false;
    QStringList repairs;
    std::optional<QString> failure;
    std::optional<QString> note;
};

// Text longer than this is refused before anything is parsed.
inline constexpr qsizetype largestText = 4 * 1024 * 1024;

Outcome read(const QString& text, const Options& options);
Outcome readStrict(const QString& text);
// A widget from any text: the stored form as it stands, else through the
// repairs; notJSON when there is none.
std::variant<CustomWidgetDefinition, CustomWidgetIssue> decode(const QString& text);
QString describe(const CustomDecodeError& error);

// Finding and reading the JSON of an answer.
// The braced span of an answer: inside its first fenced block when it has
// one (without the fence's first line), from the first "{" to the last "}".
std::optional<QString> extractJSON(const QString& text);
QStringList candidates(const QString& text);
QList<QPair<qsizetype, qsizetype>> balancedObjects(const QString& text); // start, end (inclusive)
QString dropLanguageTag(const QString& block);
std::optional<Json> parseLoose(const QString& text, QStringList& notes);
QString replaceOutsideStrings(const QString& text, const QHash<QString, QString>& words);
QString closeOpenBrackets(const QString& text);
QString jsonError(const QString& candidate);
QStringList unique(const QStringList& lines);

// Choosing the widget object; the pointers point into `value` (an array
// stands for the widget whose rows it is).
QList<const Json*> widgetObjects(const Json& value);
int widgetScore(const Json& object);
int countElements(const Json& list);

// Keys and values as people write them.
QString canonKey(const QString& key);
Json canon(const Json& object);
// The value under a canonical key without copying the object; null values count as absent.
const Json* canonFind(const Json& object, const char* key);
const Json* first(const Json& object, std::initializer_list<const char*> keys);
std::optional<QString> string(const Json* value);
std::optional<double> number(const Json* value);

// The stored form of the chosen object; appends one line per repair.
Json normalizeWidget(const Json& object, const Options& options, QStringList& notes);
QStringList normalizeSizes(const Json* value);

} // namespace CustomWidgetImporter
} // namespace qv
