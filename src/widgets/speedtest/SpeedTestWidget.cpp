/*
 * Ties the speed test tile and its settings page to the widget catalogue and turns readings into
 * text, dial positions and colours. Measured values come in through of() and fixed ones through
 * example(); both fill the same Values, so drawing code can treat them alike. The text and dial
 * helpers depend on nothing but their arguments and accept absent, infinite and NaN readings.
 */
#include "widgets/speedtest/SpeedTestWidget.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/speedtest/SpeedTestSettings.h"
#include "widgets/speedtest/SpeedTestView.h"

#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& SpeedTestWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SpeedTestView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new SpeedTestSettings(instance, chrome); },
    };
    return definition;
}

const QList<QPair<QString, double>>& SpeedTestWidget::schedules()
{
    static const QList<QPair<QString, double>> list = {
        {QStringLiteral("off"), 0}, {QStringLiteral("hourly"), 3600}, {QStringLiteral("6h"), 21600}, {QStringLiteral("daily"), 86400}};
    return list;
}

double SpeedTestWidget::interval(const std::optional<QString>& schedule)
{
    // An unset or unknown schedule counts as off. Matching is exact, so "6h" gives 21600 and "6H"
    // gives 0.
    if (!schedule)
        return 0;
    for (const auto& [value, seconds] : schedules())
        if (value == *schedule)
            return seconds;
    return 0;
}

QString SpeedTestWidget::format(double mbps)
{
    if (!(mbps >= 10)) // below 10, or not a number
        return Formatters::decimal(std::isfinite(mbps) ? mbps : 0, 1, true);
    // The upper bound keeps llround inside qint64; infinity and anything above 1e15 show as the
    // infinity sign.
    if (!std::isfinite(mbps) || mbps > 1e15)
        return QStringLiteral("\u221E");
    return QString::number(qint64(std::llround(mbps)));
}

QString SpeedTestWidget::statText(std::optional<double> value, const QString& unit)
{
    if (!value || !std::isfinite(*value))
        return QStringLiteral("\u2014");
    if (unit == QLatin1String("ms"))
        return QString::number(qint64(std::llround(std::clamp(*value, -1e15, 1e15))));
    return format(*value);
}

double SpeedTestWidget::dialFraction(double mbps)
{
    if (!std::isfinite(mbps))
        return std::isnan(mbps) ? 0 : mbps > 0 ? 1 : 0;
    // Adding 1 puts no throughput at 0: 0 gives 0, 10 gives about 0.35 and 1000 gives 1. The clamp
    // holds faster readings at the end of the dial.
    return std::clamp(std::log10(std::max(mbps, 0.0) + 1) / std::log10(1001.0), 0.0, 1.0);
}

const QList<double>& SpeedTestWidget::scaleMarks()
{
    static const QList<double> marks = {0, 5, 10, 50, 100, 250, 500, 1000};
    return marks;
}

QColor SpeedTestWidget::upColor(const QColor& accent)
{
    QColor c = accent.isValid() ? accent.toRgb() : QColor::fromRgbF(0.19f, 0.69f, 0.78f);
    float h = 0, s = 0, b = 0, a = 0;
    c.getHsvF(&h, &s, &b, &a);
    // getHsvF reports hue -1 for greys, which would leave the turned hue negative.
    if (h < 0) // achromatic
        h = 0;
    // The hue wraps round the colour circle: 0.9 becomes 0.04.
    double hue = std::fmod(double(h) + 0.14, 1.0);
    return QColor::fromHsvF(float(hue), std::max(s, 0.45f), std::max(b, 0.75f), 1.0f);
}

// All three readings are present in each phase, even ping and idle; only progress and needle
// change with it.
SpeedTestWidget::Values SpeedTestWidget::example(SpeedTestService::Phase phase)
{
    using P = SpeedTestService::Phase;
    Values v;
    v.phase = phase;
    v.down = 412;
    v.up = 48.6;
    v.ping = 14;
    switch (phase) {
    case P::ping: v.progress = 0.08; v.needle = 0; break;
    case P::download: v.progress = 0.4; v.needle = 412; break;
    case P::upload: v.progress = 0.75; v.needle = 48.6; break;
    case P::done: v.progress = 1; v.needle = 412; break;
    case P::idle:
    case P::failed: v.progress = 0; v.needle = 412; break;
    }
    return v;
}

SpeedTestWidget::Values SpeedTestWidget::of(const SpeedTestService& service)
{
    Values v;
    v.phase = service.phase();
    v.failure = service.failure();
    v.progress = service.progress();
    v.down = service.downMbps();
    v.up = service.upMbps();
    v.ping = service.pingMs();
    // Needs phase and down set first: running() reads the phase, and at rest the needle falls back
    // to the download, or to 0 without one.
    v.needle = v.running() ? service.liveMbps() : v.down.value_or(0);
    return v;
}

QString SpeedTestWidget::phaseLabel(SpeedTestService::Phase phase, const QString& failure)
{
    using P = SpeedTestService::Phase;
    switch (phase) {
    case P::ping: return L(QStringLiteral("speedtest.phase.ping"), QStringLiteral("Ping\u2026"));
    case P::download: return L(QStringLiteral("speedtest.phase.down"), QStringLiteral("Download"));
    case P::upload: return L(QStringLiteral("speedtest.phase.up"), QStringLiteral("Upload"));
    case P::failed: {
        // One plain line, however long or many-lined the message.
        QString line = failure.simplified();
        // 119 characters plus the ellipsis make 120.
        if (line.size() > 120)
            line = line.left(119) + QStringLiteral("\u2026");
        return line;
    }
    case P::idle:
    case P::done: break;
    }
    return QStringLiteral("Mbit/s");
}

} // namespace qv
