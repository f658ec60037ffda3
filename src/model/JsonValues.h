#pragma once

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace qv::jsonvalues {

// Strict readings of JSON values for the model's records. A key that is
// missing or null counts as absent.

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

// An integer, accepting integral floats ("3.0"); fractions and values outside
// the int range are refused.
inline std::optional<int> intValue(const nlohmann::ordered_json& v)
{
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(hi) ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    if (v.is_number_integer()) {
        auto n = v.get<std::int64_t>();
        return (n >= lo && n <= hi) ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d > hi)
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

// An integral number of any size, clamped into [lo, hi]; fractions and
// non-numbers are refused.
inline std::optional<int> clampedIntValue(const nlohmann::ordered_json& v, int lo, int hi)
{
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        return n > static_cast<std::uint64_t>(hi) ? hi : std::max(lo, static_cast<int>(n));
    }
    if (v.is_number_integer())
        return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), lo, hi));
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d))
            return std::nullopt;
        return static_cast<int>(std::clamp<double>(d, lo, hi));
    }
    return std::nullopt;
}

// A finite number.
inline std::optional<double> doubleValue(const nlohmann::ordered_json& v)
{
    if (!v.is_number())
        return std::nullopt;
    double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

} // namespace qv::jsonvalues
