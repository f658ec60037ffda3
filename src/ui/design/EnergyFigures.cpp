/*
 * Turns the meter's raw numbers into display texts and into points to draw, without keeping any
 * state. Readings that are not finite are handled here, so the view can pass on what the meter
 * gives it.
 */
#include "EnergyFigures.h"

#include "services/energy/AppEnergyMeter.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv::EnergyFigures {

QString percent(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // Without the interface locale: a full stop always.
    return value < 10 ? QString::asprintf("%.1f %%", value) : QString::asprintf("%.0f %%", value);
}

QString duration(double seconds)
{
    if (!std::isfinite(seconds))
        return {};
    // Anything under a minute counts as one, and the remainder is cut, not rounded: 7500 s gives 2
    // h 5 min, 3599 s gives 59 min.
    const qint64 total = qint64(std::max(seconds, 60.0));
    if (total >= 3600)
        return Formatters::duration(total / 3600, (total % 3600) / 60);
    return Formatters::duration(0, total / 60);
}

QString closedNote(double seconds)
{
    return L(QStringLiteral("energy.usage.closedNote"), QStringLiteral("Average over the last %@."), duration(seconds));
}

QString memoryLine(double memoryMB)
{
    const double mb = std::isfinite(memoryMB) ? std::clamp(memoryMB, 0.0, 1e12) : 0;
    return L(QStringLiteral("energy.usage.memory"), QStringLiteral("%d MB of memory"), qint64(std::lround(mb)));
}

QList<QPointF> sparkline(const QList<double>& readings, const QSizeF& size)
{
    double scale = 1;
    for (double v : readings)
        if (std::isfinite(v))
            scale = std::max(scale, v);
    // The divisor is the full history, not the readings at hand, so a short line starts at the
    // left and grows to the right.
    const double steps = AppEnergyMeter::historyLimit - 1;
    QList<QPointF> points;
    points.reserve(readings.size());
    for (qsizetype i = 0; i < readings.size(); ++i) {
        const double v = std::isfinite(readings[i]) ? readings[i] : 0;
        // In a height of 22, the peak of a scale above 1 lies at y = 1 and a zero at y = 21, so
        // the stroke has room at both edges.
        points.append(QPointF(size.width() * double(i) / steps, size.height() - (size.height() - 2) * (v / scale) - 1));
    }
    return points;
}

} // namespace qv::EnergyFigures
