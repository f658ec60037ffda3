/*
 * Turns temperature readings into what the tile draws: text in the chosen unit, a filled share of
 * the heat bar and a colour for that share. style() gives each kind its own bar range, fraction()
 * places a reading in it and heat() turns the share into a colour. The functions keep no state
 * beyond constants built once on first use.
 */
#include "widgets/sensors/SensorsWidget.h"

#include "parts/TileTheme.h"
#include "widgets/sensors/SensorsSettingsView.h"
#include "widgets/sensors/SensorsView.h"

#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& SensorsWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SensorsView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new SensorsSettingsView(instance, chrome); },
    };
    return definition;
}

SensorsWidget::Style SensorsWidget::style(SensorReading::Kind kind)
{
    using K = SensorReading::Kind;
    switch (kind) {
    case K::battery: return {QStringLiteral("sensor.battery"), QStringLiteral("Battery"), QStringLiteral("battery.100"), 22, 18};
    case K::storage: return {QStringLiteral("sensor.storage"), QStringLiteral("Storage"), QStringLiteral("internaldrive"), 28, 37};
    case K::soc: break;
    }
    // The chip entry also serves a kind value outside the enum, so a style is always returned.
    return {QStringLiteral("sensor.soc"), QStringLiteral("Chip"), QStringLiteral("cpu"), 35, 55};
}

SensorsWidget::Unit SensorsWidget::unit(const QString& stored, QLocale::MeasurementSystem system)
{
    if (stored == QLatin1String("celsius"))
        return Unit::celsius;
    if (stored == QLatin1String("fahrenheit"))
        return Unit::fahrenheit;
    // Only the US system selects Fahrenheit; the UK imperial system gets Celsius.
    return system == QLocale::ImperialUSSystem ? Unit::fahrenheit : Unit::celsius;
}

QString SensorsWidget::degrees(double celsius, Unit unit)
{
    // For example 48.6 °C becomes 48.6 * 9 / 5 + 32 = 119.48, shown as 119°. Rounding comes after
    // the conversion, so its error is not scaled up.
    const double shown = unit == Unit::fahrenheit ? celsius * 9 / 5 + 32 : celsius;
    return QString::number(SensorRounding::whole(shown)) + QChar(0x00B0);
}

double SensorsWidget::fraction(const SensorReading& reading)
{
    const Style s = style(reading.kind);
    // Battery at 29.4 °C: (29.4 - 22) / 18 is about 0.41 of the bar.
    const double f = (reading.celsius - s.start) / s.span;
    // std::clamp would pass a NaN through, so it is caught first.
    return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

const QColor& SensorsWidget::cool()
{
    static const QColor c = QColor::fromRgbF(0.36f, 0.74f, 1.0f);
    return c;
}

const QColor& SensorsWidget::hot()
{
    static const QColor c = QColor::fromRgbF(1.0f, 0.42f, 0.28f);
    return c;
}

QColor SensorsWidget::heat(double fraction)
{
    return TileTheme::mix(cool(), hot(), fraction);
}

const SensorSnapshot& SensorsWidget::demo()
{
    // The sample time is fixed, so the demo does not depend on the clock.
    static const SensorSnapshot snapshot = [] {
        using K = SensorReading::Kind;
        SensorSnapshot s;
        s.sampledAt = QDateTime::fromSecsSinceEpoch(1789588800, Qt::UTC);
        s.temperatures = {{K::soc, 48.6, 8}, {K::battery, 29.4, 2}, {K::storage, 36.1, 1}};
        return s;
    }();
    return snapshot;
}

} // namespace qv
