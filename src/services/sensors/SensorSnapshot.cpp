/*
 * Reduces raw sensor values to one reading per kind and decides whether two snapshots would be
 * displayed alike. setTemperatures() rebuilds the readings and the hottest value together;
 * showsSame() compares measured values after rounding, so smaller noise is ignored. Sample times
 * are left out of that comparison, apart from whether a read has happened.
 */
#include "services/sensors/SensorSnapshot.h"

#include <algorithm>
#include <cmath>

namespace qv {

QString SensorReading::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::soc: return QStringLiteral("soc");
    case Kind::battery: return QStringLiteral("battery");
    case Kind::storage: return QStringLiteral("storage");
    }
    return {};
}

long long SensorRounding::whole(double value)
{
    // llround has no specified result for NaN or infinity, so those become 0.
    return std::isfinite(value) ? std::llround(value) : 0;
}

bool SensorRounding::sameAtDisplay(double a, double b)
{
    // One scale is not enough: 40.1 and 40.4 °C both round to 40 °C, but to 104 and 105 °F, so
    // they differ.
    return whole(a) == whole(b) && whole(a * 1.8 + 32) == whole(b * 1.8 + 32) && whole(a * 8) == whole(b * 8);
}

std::optional<SensorReading> SensorSnapshot::reading(SensorReading::Kind kind) const
{
    for (const SensorReading& r : temperatures)
        if (r.kind == kind)
            return r;
    return std::nullopt;
}

bool SensorSnapshot::showsSame(const SensorSnapshot& o) const
{
    using SensorRounding::sameAtDisplay;
    using SensorRounding::whole;
    if (sampled() != o.sampled() || hasFans != o.hasFans || fanHardwareKnown != o.fanHardwareKnown)
        return false;
    // Equal sizes are what make the shared indices in the loops below valid for both lists.
    if (temperatures.size() != o.temperatures.size() || fans.size() != o.fans.size()
        || fanReadings.size() != o.fanReadings.size())
        return false;
    if (hottestCelsius.has_value() != o.hottestCelsius.has_value()
        || (hottestCelsius && !sameAtDisplay(*hottestCelsius, *o.hottestCelsius)))
        return false;
    for (qsizetype i = 0; i < temperatures.size(); ++i) {
        const auto &a = temperatures[i], &b = o.temperatures[i];
        if (a.kind != b.kind || a.sources != b.sources || !sameAtDisplay(a.celsius, b.celsius))
            return false;
    }
    for (qsizetype i = 0; i < fans.size(); ++i)
        if (whole(fans[i]) != whole(o.fans[i]))
            return false;
    for (qsizetype i = 0; i < fanReadings.size(); ++i) {
        const auto &a = fanReadings[i], &b = o.fanReadings[i];
        if (a.id != b.id || a.maximum != b.maximum || whole(a.rpm) != whole(b.rpm))
            return false;
    }
    return true;
}

void SensorSnapshot::setTemperatures(const QList<Raw>& values)
{
    using K = SensorReading::Kind;
    temperatures.clear();
    hottestCelsius.reset();
    for (const K kind : {K::soc, K::battery, K::storage}) {
        int sources = 0;
        QList<double> kept;
        for (const Raw& v : values) {
            if (v.kind != kind)
                continue;
            // Counted before the range test: batteries at 30, 34 and 200 give a mean of 32 from 3
            // sources.
            ++sources;
            if (v.celsius > 0 && v.celsius < 150)
                kept.push_back(v.celsius);
        }
        // A kind with no accepted value gets no reading at all, so its count is not shown either.
        if (kept.isEmpty())
            continue;
        double celsius = 0;
        if (kind == K::soc) {
            celsius = *std::max_element(kept.begin(), kept.end());
        } else {
            for (double c : kept)
                celsius += c;
            celsius /= double(kept.size());
        }
        temperatures.push_back({kind, celsius, sources});
        // Taken from the single values, not the mean: batteries at 30 and 40 read 35 but can raise
        // the hottest value to 40.
        const double top = *std::max_element(kept.begin(), kept.end());
        hottestCelsius = hottestCelsius ? std::max(*hottestCelsius, top) : top;
    }
}

} // namespace qv
