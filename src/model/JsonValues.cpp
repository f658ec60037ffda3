/*
 * Small readers that turn missing, null or wrongly typed JSON into an empty result.
 */
#include "JsonValues.h"

#include <nlohmann/json.hpp>

namespace qv::jsonvalues {

const nlohmann::ordered_json* present(const nlohmann::ordered_json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    // Points into the caller's object, so it is valid only while that object lives unchanged.
    return &*it;
}

std::optional<QString> stringValue(const nlohmann::ordered_json& v)
{
    if (!v.is_string())
        return std::nullopt;
    return QString::fromStdString(v.get_ref<const std::string&>());
}

} // namespace qv::jsonvalues
