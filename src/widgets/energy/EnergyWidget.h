#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/power/EnergyLedger.h"

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QVector>
#include <optional>

class QPainter;

namespace qv {

// The "energy" kind: the power drawn now, the last hour's chart, today's
// energy with its cost at the instance's price, and the adapter or battery time.
struct EnergyWidget {
    EnergyWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static constexpr double defaultPrice = 0.35;
    // A stored price as a number: plain decimal syntax (no grouping, no locale,
    // no spaces, no hex, nan or infinity), finite, 0…100; else none.
    static std::optional<double> parsePrice(const QString& text);
    // The instance's price per kWh, 0.35 unless a valid one is stored.
    static double price(const WidgetSettings* settings);
    // The text a price is stored as: the shortest decimal that reads back,
    // with a fraction digit ("12.0"), never in exponent form; -0 is 0. None
    // for a value that may not be stored.
    static std::optional<QString> storedPrice(double value);

    // The interface locale's currency (ISO code), USD when it has none.
    static QString currencyCode();
    static QString currencySymbol();
    // "17.2 W"; "34.8" of watt-hours; "$0.01" of a cost.
    static QString watts(double value);
    static QString energy(double wattHours);
    static QString cost(double value);
    // "Today  34.8 Wh  ·  $0.01".
    static QString todayLine(double wattHours, double price);

    // The demo figures stills show.
    static constexpr double demoWatts = 17.2;
    static constexpr double demoWattHours = 34.8;
    static constexpr int demoAdapterWatts = 67;
    static const QVector<double>& demoSeries();

    // One point of the chart: where across (0…1) and its value, whether it
    // starts a new segment and whether it carries a dot.
    struct ChartPoint {
        double x = 0;
        double watts = 0;
        bool moveTo = false;
        bool dot = false;
    };
    struct Chart {
        QVector<ChartPoint> points;
        double top = 1;
    };
    // The last hour of live samples (0…3600 s old, none from the future),
    // broken where two lie more than 25 s apart.
    static Chart liveChart(const QList<EnergyLedger::Sample>& samples, const QDateTime& now);
    static Chart demoChart();
    // The chart on its recessed well: the line in `ink`, dots where marked.
    static void paintChart(QPainter& painter, const QRectF& rect, const Chart& chart, const QColor& ink);
};

} // namespace qv
