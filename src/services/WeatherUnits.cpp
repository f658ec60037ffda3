/*
 * Decides whether temperatures show in Fahrenheit: a country, when given, settles it alone, and
 * language with system region counts just when it is missing or empty.
 */
#include "WeatherUnits.h"

#include <QStringList>

namespace qv::WeatherUnits {

bool prefersFahrenheit(const std::optional<QString>& country, const QString& language, bool systemRegionIsUS)
{
    static const QStringList fahrenheitCountries = {"US", "LR", "MM", "BS", "BZ", "KY", "PW",
                                                    "FM", "MH", "PR", "GU", "VI", "AS", "MP"};
    // Case is ignored: "us" becomes "US" and matches.
    if (country && !country->isEmpty())
        return fahrenheitCountries.contains(country->toUpper());
    return language == QLatin1String("en") && systemRegionIsUS;
}

} // namespace qv::WeatherUnits
