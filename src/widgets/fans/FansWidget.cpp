/*
 * Turns fan readings into what a tile displays: an effort level, localized texts and the time one
 * turn of the glyph takes. The functions keep no state between calls, and effort() rests on
 * share(), so both treat a fan's maximum alike.
 */
#include "widgets/fans/FansWidget.h"

#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

FansWidget::Effort FansWidget::effort(const QList<FanReading>& readings)
{
    double top = 0;
    std::optional<double> shareTop;
    for (const FanReading& r : readings) {
        top = std::max(top, r.rpm);
        if (const auto s = share(r))
            shareTop = std::max(shareTop.value_or(0.0), *s);
    }
    // Negative or NaN speeds never raise top above 0, so they count as off too.
    if (readings.isEmpty() || !(top > 0))
        return Effort::off;
    // One fan with a maximum is enough to rule out the rpm fallback: 1935 of 5100 gives 0.38,
    // quiet, while 2700 rpm with no maximum known gives 0.45, working.
    const double a = shareTop ? *shareTop : top / 6000.0;
    if (a >= 0.8)
        return Effort::full;
    if (a >= 0.45)
        return Effort::working;
    return Effort::quiet;
}

QString FansWidget::effortName(Effort effort)
{
    switch (effort) {
    case Effort::off: return L(QStringLiteral("fans.effort.off"), QStringLiteral("Off"));
    case Effort::quiet: return L(QStringLiteral("fans.effort.quiet"), QStringLiteral("Quiet"));
    case Effort::working: return L(QStringLiteral("fans.effort.working"), QStringLiteral("Medium"));
    case Effort::full: break;
    }
    return L(QStringLiteral("fans.effort.full"), QStringLiteral("Full speed"));
}

std::optional<double> FansWidget::share(const FanReading& r)
{
    if (!r.maximum || !(*r.maximum > 0))
        return std::nullopt;
    return std::clamp(r.rpm / *r.maximum, 0.0, 1.0);
}

QString FansWidget::rpmText(double rpm)
{
    return L(QStringLiteral("fans.rpm"), QStringLiteral("%d RPM"), qint64(SensorRounding::whole(rpm)));
}

QString FansWidget::fanName(const FanReading& r)
{
    return L(QStringLiteral("fans.index"), QStringLiteral("Fan %d"), qint64(r.id) + 1);
}

QString FansWidget::status(const SensorSnapshot& s)
{
    if (!s.sampled())
        return L(QStringLiteral("sensors.reading"), QStringLiteral("Reading\u2026"));
    // An empty list proves no fan only when the hardware is known and reports none.
    if (!s.fanHardwareKnown || s.hasFans)
        return L(QStringLiteral("fans.unavailable"), QStringLiteral("Fan readings unavailable"));
    return L(QStringLiteral("fans.passive"), QStringLiteral("This computer cools silently without a fan"));
}

QString FansWidget::temperatureText(double celsius, QLocale::MeasurementSystem system)
{
    // UK imperial locales get Celsius. Converting before rounding matters: 49.2 gives 120.56,
    // shown as 121, but 49 would give 120.
    const bool us = system == QLocale::ImperialUSSystem;
    return QString::number(SensorRounding::whole(us ? celsius * 1.8 + 32 : celsius)) + QChar(0x00B0)
        + (us ? QLatin1Char('F') : QLatin1Char('C'));
}

double FansWidget::turnSeconds(double rpm)
{
    // Speeds within one step share a duration: 1860 and 1935 rpm both give step 12, 1 second.
    // Below 300 rpm, 0 included, it stays 12 seconds.
    const double step = std::floor(std::max(rpm, 0.0) / 150.0);
    return std::max(12.0 / (step < 2 ? 1.0 : step), 0.22);
}

const QList<FanReading>& FansWidget::demoReadings()
{
    static const QList<FanReading> readings{{0, 1860, 5100}, {1, 1935, 5100}};
    return readings;
}

} // namespace qv
