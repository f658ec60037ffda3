/*
 * Turns a number into a warning severity and a severity into its display colour.
 */
#include "services/weather/WeatherWarning.h"

namespace qv {

std::optional<WeatherWarning::Severity> WeatherWarning::severityFromRaw(int raw)
{
    // Keeps the cast within the four declared severities: 0 or 5 gives none.
    if (raw < 1 || raw > 4)
        return std::nullopt;
    return Severity(raw);
}

QColor WeatherWarning::color(Severity severity)
{
    switch (severity) {
    case Severity::minor: return QColor::fromRgbF(1.0f, 0.82f, 0.1f);
    case Severity::moderate: return QColor::fromRgbF(1.0f, 0.55f, 0.1f);
    case Severity::severe: return QColor::fromRgbF(0.93f, 0.2f, 0.2f);
    case Severity::extreme: return QColor::fromRgbF(0.62f, 0.2f, 0.8f);
    }
    // Reached only with a value outside the enum; the colour is then invalid.
    return QColor();
}

} // namespace qv
