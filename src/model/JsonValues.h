#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace qv::jsonvalues {

// Strict readings of JSON values for the model's records. A key that is
// missing or null counts as absent. Numbers are read with Numbers::stored*.

inline const nlohmann::ordered_json* present(const nlohmann::ordered_json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

inline std::optional<QString> stringValue(const nlohmann::ordered_json& v)
{
    if (!v.is_string())
        return std::nullopt;
    return QString::fromStdString(v.get_ref<const std::string&>());
}

} // namespace qv::jsonvalues
