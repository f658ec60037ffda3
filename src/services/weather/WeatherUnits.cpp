/*
 * Decides between Fahrenheit and Celsius, by the place's country first and by the user's own
 * settings otherwise.
 */
#include "services/weather/WeatherUnits.h"

namespace qv::WeatherUnits {

const QSet<QString>& fahrenheitCountries()
{
    static const QSet<QString> set{
        QStringLiteral("US"), QStringLiteral("LR"), QStringLiteral("MM"), QStringLiteral("BS"),
        QStringLiteral("BZ"), QStringLiteral("KY"), QStringLiteral("PW"), QStringLiteral("FM"),
        QStringLiteral("MH"), QStringLiteral("PR"), QStringLiteral("GU"), QStringLiteral("VI"),
        QStringLiteral("AS"), QStringLiteral("MP")};
    return set;
}

bool prefersFahrenheit(const std::optional<QString>& country, const QString& language, bool systemRegionIsUS)
{
    // A country code settles it alone: "us" is upper-cased and gives true, "DE" gives false even
    // on a US system. An empty code counts as none.
    if (country && !country->isEmpty())
        return fahrenheitCountries().contains(country->toUpper());
    return language == QLatin1String("en") && systemRegionIsUS;
}

} // namespace qv::WeatherUnits
