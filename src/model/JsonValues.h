#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv::jsonvalues {

// Strict readings of JSON values for the model's records. A key that is
// missing or null counts as absent. Numbers are read with Numbers::stored*.

const nlohmann::ordered_json* present(const nlohmann::ordered_json& object, const char* key);

std::optional<QString> stringValue(const nlohmann::ordered_json& v);

} // namespace qv::jsonvalues
