/*
 * Turns load and memory readings into strings, colours and plain geometry, and ties the tile's
 * view and its settings view to one definition. An unusable reading becomes a dash in the texts,
 * while the shapes fall back to zero or are clamped, so neither path passes a NaN on. Pressure
 * colours go through the load's thresholds, and history points through the same clamp as a single
 * load. Nothing is kept between calls but two constant objects built on first use.
 */
#include "widgets/activity/ActivityWidget.h"
#include "widgets/activity/ActivityOptions.h"

#include "settings/Localization.h"
#include "widgets/activity/ActivitySettingsView.h"
#include "widgets/activity/ActivityView.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Beyond this no reading is real, and llround would leave its range.
constexpr double kActivityLargestPercent = 1e12;

bool usableReading(double v)
{
    return std::isfinite(v) && v >= 0;
}

} // namespace

const WidgetDefinition& ActivityWidget::definition()
{
    // Built on the first call and kept until exit, so the returned reference stays valid. The tile
    // is created without a parent, which leaves its ownership to the caller.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new ActivityView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new ActivitySettingsView(instance, chrome); },
    };
    return definition;
}

QString ActivityWidget::percent(double fraction)
{
    const double p = fraction * 100;
    // The limit is tested on the product because a finite fraction can still overflow to infinity
    // when multiplied by 100.
    if (!usableReading(fraction) || p > kActivityLargestPercent)
        return QStringLiteral("\u2014");
    // std::llround rounds halves away from zero.
    return QString::number(std::llround(p)) + QStringLiteral(" %");
}

QString ActivityWidget::gb(double bytes, const QLocale& locale)
{
    if (!usableReading(bytes))
        return QStringLiteral("\u2014");
    return locale.toString(bytes / 1e9, 'f', 1) + QStringLiteral(" GB");
}

QString ActivityWidget::gb(double bytes)
{
    return gb(bytes, Localization::locale());
}

QString ActivityWidget::memory(qint64 bytes, const QLocale& locale)
{
    if (bytes < 0)
        return QStringLiteral("\u2014");
    // The traditional format divides by 1024 but keeps the short unit names: 1610612736 bytes come
    // out as 1.5 GB.
    return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QColor ActivityWidget::loadColor(double load)
{
    // Negated because any comparison with NaN is false; a plain load < 0.5 would let NaN fall
    // through to red.
    if (!(load >= 0.5))
        return QColor::fromRgbF(0.36f, 0.80f, 0.55f);
    if (load < 0.8)
        return QColor::fromRgbF(0.96f, 0.72f, 0.27f);
    return QColor::fromRgbF(0.95f, 0.33f, 0.33f);
}

QColor ActivityWidget::pressureColor(ActivitySnapshot::Pressure pressure)
{
    switch (pressure) {
    // 0.5 and 0.8 are the lowest loads that give amber and red, so these must move along with the
    // thresholds in loadColor.
    case ActivitySnapshot::Pressure::warning: return loadColor(0.5);
    case ActivitySnapshot::Pressure::critical: return loadColor(0.8);
    case ActivitySnapshot::Pressure::normal: break;
    }
    return loadColor(0);
}

QString ActivityWidget::pressureTitle(ActivitySnapshot::Pressure pressure)
{
    switch (pressure) {
    case ActivitySnapshot::Pressure::warning:
        return L(QStringLiteral("activity.pressure.warning"), QStringLiteral("Warning"));
    case ActivitySnapshot::Pressure::critical:
        return L(QStringLiteral("activity.pressure.critical"), QStringLiteral("Critical"));
    case ActivitySnapshot::Pressure::normal: break;
    }
    return L(QStringLiteral("activity.pressure.normal"), QStringLiteral("Normal"));
}

double ActivityWidget::drawn(double load)
{
    // std::clamp would hand NaN back unchanged; infinities need no such test and end at 0 or 1.
    if (std::isnan(load))
        return 0;
    return std::clamp(load, 0.0, 1.0);
}

double ActivityWidget::usedFraction(const ActivitySnapshot& s)
{
    if (!(s.memTotal > 0) || !std::isfinite(s.memTotal))
        return 0;
    const double used = s.memApp + s.memWired + s.memCompressed;
    if (std::isnan(used))
        return 0;
    return std::clamp(used / s.memTotal, 0.0, 1.0);
}

std::array<double, 3> ActivityWidget::segmentWidths(const ActivitySnapshot& s, double width)
{
    // The floor of 1 keeps the division defined for a zero or negative total. With a width of 200,
    // 4 GB of 16 GB gives 50.
    const double total = std::isfinite(s.memTotal) ? std::max(s.memTotal, 1.0) : 1.0;
    const auto one = [&](double value) {
        const double w = width * value / total;
        // Not a number, negative or past the bar: the capsule cuts what overflows, so stop at the width.
        return std::isnan(w) || w < 0 ? 0.0 : std::min(w, std::max(width, 0.0));
    };
    return {one(s.memApp), one(s.memWired), one(s.memCompressed)};
}

int ActivityWidget::legendVariant(const std::array<double, 3>& idealWidths, double available)
{
    // The first fit wins, not the widest: {180, 120, 70} with 100 available gives 2, and with 50
    // gives 3.
    for (int i = 0; i < 3; ++i)
        if (idealWidths[size_t(i)] <= available)
            return i;
    return 3;
}

QVector<QPointF> ActivityWidget::historyPoints(const QList<double>& values, double w, double h)
{
    QVector<QPointF> points;
    const int n = int(values.size());
    if (n < 2)
        return points;
    // 60 values span the full width; more would start left of 0. With w = 118 and 20 values the
    // step is 2 and x0 is 80.
    const double step = w / 59.0;
    const double x0 = w - step * (n - 1);
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.append({x0 + step * i, h - (h - 2) * drawn(values[i]) - 1});
    return points;
}

const QList<double>& ActivityWidget::demoHistory()
{
    static const QList<double> values{0.12, 0.15, 0.11, 0.22, 0.35, 0.30, 0.41, 0.52, 0.47, 0.38,
                                      0.29, 0.33, 0.45, 0.58, 0.49, 0.36, 0.28, 0.31, 0.27, 0.24};
    return values;
}

bool ActivityWidget::showsProcesses(const WidgetInstance* instance)
{
    return ActivityOptions::processes().text(instance) == QLatin1String("on");
}

} // namespace qv
