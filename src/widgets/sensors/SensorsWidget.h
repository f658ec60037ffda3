#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/sensors/SensorSnapshot.h"

#include <QColor>
#include <QLocale>

namespace qv {

// The "sensors" kind (shown as Temperature): the chip, battery and storage
// temperatures with heat bars, and the fans on the large tile.
struct SensorsWidget {
    SensorsWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    struct Style {
        QString labelKey, label, symbol;
        double start, span; // the bar runs from `start` over `span` °C
    };
    static Style style(SensorReading::Kind kind);

    enum class Unit { celsius, fahrenheit };
    // "celsius" and "fahrenheit" as stored; anything else by the locale's measurement system.
    static Unit unit(const QString& stored, QLocale::MeasurementSystem system = QLocale().measurementSystem());
    // "49°": whole degrees, halves away from zero.
    static QString degrees(double celsius, Unit unit);
    // The bar's filled share, 0...1; not a number gives 0.
    static double fraction(const SensorReading& reading);
    static const QColor& cool();
    static const QColor& hot();
    // `cool` mixed towards `hot` by the fraction.
    static QColor heat(double fraction);

    // The picture's readings: chip 48.6 °C of 8, battery 29.4 °C of 2, storage 36.1 °C of 1.
    static const SensorSnapshot& demo();
};

} // namespace qv
