#pragma once

#include <QString>
#include <optional>

namespace qv {

// The place of a weather service bound to one city.
struct FixedLocation {
    double latitude = 0;
    double longitude = 0;
    QString name;
    std::optional<QString> countryCode;
    bool operator==(const FixedLocation&) const = default;
};

} // namespace qv
