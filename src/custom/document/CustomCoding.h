#pragma once

#include "CustomWidgetDefinition.h"

#include <QByteArray>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <variant>

namespace qv {

// Why reading a custom widget document failed, with the coding path of the
// value that failed ("rows", "[0]", "elements", "[2]", "min").
struct CustomDecodeError {
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };
    Kind kind = Kind::dataCorrupted;
    QStringList path;
    QString key; // for keyNotFound

    // One English line: "wrong kind of value at rows.[0]", "not valid JSON".
    QString describe() const;
};

// The document and its objects read from and written to JSON. Reading keeps
// the document's strict and lenient keys; writing follows the key order of
// the document.
namespace CustomCoding {

// Deeper than this is no valid document; counted while parsing.
inline constexpr int maximumDepth = 64;

// Parses JSON text with the depth counted (no recursion); a parse failure is
// dataCorrupted with an empty path.
std::variant<nlohmann::ordered_json, CustomDecodeError> parse(const QByteArray& utf8);

std::variant<CustomWidgetDefinition, CustomDecodeError> readDefinition(const QByteArray& utf8);
// Throw CustomDecodeError.
CustomWidgetDefinition definition(const nlohmann::ordered_json& value);
CustomRow row(const nlohmann::ordered_json& value, const QStringList& path = {});
CustomElement element(const nlohmann::ordered_json& value, const QStringList& path = {});
CustomSource source(const nlohmann::ordered_json& value, const QStringList& path = {});
CustomCondition condition(const nlohmann::ordered_json& value, const QStringList& path = {});
CustomAlert alert(const nlohmann::ordered_json& value, const QStringList& path = {});
CustomStyle style(const nlohmann::ordered_json& value, const QStringList& path = {});
CustomColorRule colorRule(const nlohmann::ordered_json& value, const QStringList& path = {});
CustomAction action(const nlohmann::ordered_json& value, const QStringList& path = {});

nlohmann::ordered_json write(const CustomWidgetDefinition& definition);
nlohmann::ordered_json write(const CustomRow& row);
nlohmann::ordered_json write(const CustomElement& element);
nlohmann::ordered_json write(const CustomSource& source);
nlohmann::ordered_json write(const CustomCondition& condition);
nlohmann::ordered_json write(const CustomAlert& alert);
nlohmann::ordered_json write(const CustomStyle& style);
nlohmann::ordered_json write(const CustomColorRule& rule);
nlohmann::ordered_json write(const CustomAction& action);
// The file form: the same values with the keys of every object sorted.
nlohmann::json writeSorted(const CustomWidgetDefinition& definition);

} // namespace CustomCoding
} // namespace qv
