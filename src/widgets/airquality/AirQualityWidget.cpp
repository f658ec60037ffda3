/*
 * Builds the kind's definition once and turns raw readings into what the tile draws: bands, a
 * gauge fill, pollutant chips, pollen levels and their colours. The scale functions are pure and
 * keep no state between calls. chips() is where they meet: it passes each measured value with its
 * pollutant's five limits to chipBand().
 */
#include "widgets/airquality/AirQualityWidget.h"
#include "widgets/airquality/AirQualityOptions.h"

#include "widgets/airquality/AirQualitySettingsView.h"
#include "widgets/airquality/AirQualityView.h"

#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& AirQualityWidget::definition()
{
    // Built on the first call and kept for the run, so the returned reference stays valid.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new AirQualityView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new AirQualitySettingsView(instance, chrome); },
    };
    return definition;
}

AirQualityWidget::Band AirQualityWidget::usBand(int u)
{
    // Upper limits are inclusive here, unlike in chipBand(): 100 is still fair, 101 is moderate.
    if (u <= 50)
        return Band::good;
    if (u <= 100)
        return Band::fair;
    if (u <= 150)
        return Band::moderate;
    if (u <= 200)
        return Band::poor;
    if (u <= 300)
        return Band::veryPoor;
    return Band::extreme;
}

double AirQualityWidget::gaugeFill(int value, bool us)
{
    // A US index of 150 fills 0.75 of the arc, while 150 on the other scale stops at 1. The floor
    // keeps a sliver visible at 0.
    return std::clamp(value / (us ? 200.0 : 100.0), 0.02, 1.0);
}

AirQualityWidget::Band AirQualityWidget::chipBand(double value, const std::array<double, 5>& limits)
{
    // The limits must ascend, as the first one above the value decides. A PM2.5 of exactly 10 is
    // not below 10, so it takes index 1.
    for (size_t i = 0; i < limits.size(); ++i)
        if (value < limits[i])
            return Band(i);
    return Band::extreme;
}

QVector<AirQualityWidget::Chip> AirQualityWidget::chips(const AirReading& r, int limit)
{
    // A pollutant the answer lacks has no chip: a 0 would read as clean air.
    QVector<Chip> all;
    if (r.pm25)
        all.push_back({QStringLiteral("PM2.5"), *r.pm25, chipBand(*r.pm25, {10, 20, 25, 50, 75})});
    if (r.pm10)
        all.push_back({QStringLiteral("PM10"), *r.pm10, chipBand(*r.pm10, {20, 40, 50, 100, 150})});
    if (r.ozone)
        all.push_back({QStringLiteral("O\u2083"), *r.ozone, chipBand(*r.ozone, {50, 100, 130, 240, 380})});
    if (r.no2)
        all.push_back({QStringLiteral("NO\u2082"), *r.no2, chipBand(*r.no2, {40, 90, 120, 230, 340})});
    // A negative limit counts as 0 and gives an empty list.
    if (all.size() > std::max(limit, 0))
        all.resize(std::max(limit, 0));
    return all;
}

int AirQualityWidget::pollenLevel(double v)
{
    if (v < 1)
        return 0;
    if (v < 15)
        return 1;
    if (v < 50)
        return 2;
    if (v < 150)
        return 3;
    return 4;
}

QColor AirQualityWidget::pollenColor(int level)
{
    switch (level) {
    case 0: return QColor::fromRgbF(0.56f, 0.56f, 0.58f, 0.6f);
    case 1: return QColor::fromRgbF(0.5f, 0.8f, 0.51f);
    case 2: return QColor::fromRgbF(0.95f, 0.8f, 0.3f);
    case 3: return QColor::fromRgbF(0.96f, 0.58f, 0.27f);
    // Takes level 4 and anything out of range.
    default: return QColor::fromRgbF(0.9f, 0.32f, 0.32f);
    }
}

std::optional<int> AirQualityWidget::hoverSeed(const WidgetInstance* instance)
{
    const auto value = AirQualityOptions::hoverBar().wholeNumber(instance);
    // Any number past the bars shows no readout; keep it inside an int.
    if (!value)
        return std::nullopt;
    // Clamped while still 64 bits wide: 5000000000 becomes 1048576 instead of being cut down to an
    // unrelated int.
    return int(std::clamp<qint64>(*value, -1, 1 << 20));
}

} // namespace qv
