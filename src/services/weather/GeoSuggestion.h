#pragma once

#include <QString>
#include <optional>

namespace qv {

// One result of a place search.
struct GeoSuggestion {
    qint64 id = 0;
    QString name;
    std::optional<QString> admin;
    std::optional<QString> country;
    std::optional<QString> countryCode; // upper case
    double latitude = 0;
    double longitude = 0;

    // The second display line: area and country, each when present and not empty.
    QString detail() const
    {
        QStringList parts;
        if (admin && !admin->isEmpty()) parts << *admin;
        if (country && !country->isEmpty()) parts << *country;
        return parts.join(QStringLiteral(", "));
    }
    bool operator==(const GeoSuggestion&) const = default;
};

} // namespace qv
