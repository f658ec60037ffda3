#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/sensors/SensorSnapshot.h"

#include <QList>
#include <QLocale>

namespace qv {

// The "fans" kind: each fan's speed with its share of the fan's maximum, how
// hard the fans work, a spinning fan and the hottest temperature.
struct FansWidget {
    FansWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    enum class Effort { off, quiet, working, full };
    // From the highest share of a maximum, else the highest rpm over 6000.
    static Effort effort(const QList<FanReading>& readings);
    static QString effortName(Effort effort);
    // rpm ÷ maximum within 0...1; none without a maximum above 0.
    static std::optional<double> share(const FanReading& reading);
    static QString rpmText(double rpm);
    static QString fanName(const FanReading& reading);
    // What an empty list of fans says: not read yet, unreadable, or no fan.
    static QString status(const SensorSnapshot& snapshot);
    // "49°C", or "121°F" where the locale measures in US units.
    static QString temperatureText(double celsius, QLocale::MeasurementSystem system = QLocale().measurementSystem());
    // One turn of the glyph, in seconds, for a speed: steps of 150 rpm, never under 0.22 s.
    static double turnSeconds(double rpm);

    static const QList<FanReading>& demoReadings();
    static constexpr double demoCelsius = 49.2;
};

} // namespace qv
