#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv::CustomLooseJSON {

// Deeper values are no widget: the reader refuses them, or, given a counter,
// steps over each deeper container (read as null) and counts it.
inline constexpr int maximumDepth = 128;

// Reads JSON text, or with `json5` the JSON5 forms too (comments, trailing
// commas, unquoted keys, single quotes, hex, Infinity and NaN as null). Key
// order is kept; of colliding keys the first stays. A failure gives none and,
// when asked, a "line L, column C: ..." complaint.
std::optional<nlohmann::ordered_json> parse(const QString& text, bool json5, QString* complaint = nullptr,
                                          int* droppedDeep = nullptr);

// Compact UTF-8 text of a value; never throws.
QByteArray write(const nlohmann::ordered_json& value);

} // namespace qv::CustomLooseJSON
