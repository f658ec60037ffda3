/*
 * Holds the Energy kind's figures, texts and chart drawing as static functions. A price is stored
 * as locale-free text: storedPrice writes it, parsePrice reads it under the same limits of 0 to
 * 100, and price() falls back to the default when nothing usable is stored. todayLine turns
 * watt-hours and a price into a localized line by way of energy() and cost(). demoChart and
 * liveChart both produce a Chart with points placed across from 0 to 1, which paintChart scales
 * into the rectangle it is given.
 */
#include "widgets/energy/EnergyWidget.h"

#include "parts/PlateMaterial.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/energy/EnergyPriceSettings.h"
#include "widgets/energy/EnergyView.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <unicode/ucurr.h>

namespace qv {

const WidgetDefinition& EnergyWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new EnergyView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new EnergyPriceSettings(instance, chrome); },
    };
    return definition;
}

std::optional<double> EnergyWidget::parsePrice(const QString& text)
{
    // Digits with an optional point and exponent: no "nan", "inf", hex or spaces.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 100)
        return std::nullopt;
    return v == 0 ? 0.0 : v; // -0 reads as 0
}

double EnergyWidget::price(const WidgetSettings* settings)
{
    if (!settings)
        return defaultPrice;
    const auto it = settings->constFind(QStringLiteral("pricePerKWh"));
    if (it == settings->constEnd())
        return defaultPrice;
    return parsePrice(*it).value_or(defaultPrice);
}

std::optional<QString> EnergyWidget::storedPrice(double value)
{
    if (!std::isfinite(value) || value < 0 || value > 100)
        return std::nullopt;
    if (value == 0)
        value = 0; // no "-0"
    // 'f' rules out an exponent at any size: 0.35 gives "0.35", and 12 gives "12", which the next
    // step makes "12.0".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString EnergyWidget::currencyCode()
{
    const QByteArray name = Localization::locale().name().toUtf8();
    // Room for three letters and the terminator; any other length counts as no currency and gives
    // USD.
    UChar buffer[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(name.constData(), buffer, 4, &status);
    if (U_FAILURE(status) || length != 3)
        return QStringLiteral("USD");
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), 3);
}

QString EnergyWidget::currencySymbol()
{
    // The code comes from ICU and the symbol from Qt; where the two disagree on the currency, the
    // code itself is returned.
    const QString code = currencyCode();
    const QLocale locale = Localization::locale();
    // The locale's own symbol only for its own currency.
    if (locale.currencySymbol(QLocale::CurrencyIsoCode) == code) {
        const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
        if (!symbol.isEmpty())
            return symbol;
    }
    return code;
}

QString EnergyWidget::watts(double value)
{
    return QStringLiteral("%1 W").arg(Formatters::decimal(value, 1));
}

QString EnergyWidget::energy(double wattHours)
{
    return Formatters::decimal(wattHours, 1);
}

QString EnergyWidget::cost(double value)
{
    const QString text = Formatters::currency(currencyCode(), 2)->format(value);
    return text.isNull() ? QStringLiteral("%1 %2").arg(Formatters::decimal(value, 2), currencyCode()) : text;
}

QString EnergyWidget::todayLine(double wattHours, double price)
{
    QString line = L(QStringLiteral("energy.today"), QStringLiteral("Today  %1$@ Wh  \u00b7  %2$@"));
    // The price is per kWh, hence the 1000: 34.8 Wh at 0.35 costs 34.8 * 0.35 / 1000 = 0.01218,
    // shown with two fraction digits.
    return line.replace(QLatin1String("%1$@"), energy(wattHours)).replace(QLatin1String("%2$@"), cost(wattHours * price / 1000));
}

const QVector<double>& EnergyWidget::demoSeries()
{
    // The last point equals demoWatts, so the demo chart ends on the figure shown with it.
    static const QVector<double> series = {12, 14, 10, 13, 11, 14, 18, 16, 21, 26, 15, 17.2};
    return series;
}

EnergyWidget::Chart EnergyWidget::demoChart()
{
    Chart chart;
    const auto& s = demoSeries();
    for (int i = 0; i < s.size(); ++i) {
        chart.points.push_back({s.size() > 1 ? double(i) / (s.size() - 1) : 1.0, s[i], i == 0, i == s.size() - 1});
        chart.top = std::max(chart.top, s[i]);
    }
    return chart;
}

// Expects samples oldest first: gaps are measured between neighbours and nothing here sorts.
EnergyWidget::Chart EnergyWidget::liveChart(const QList<EnergyLedger::Sample>& samples, const QDateTime& now)
{
    constexpr double join = 25;
    QVector<std::pair<double, double>> kept; // age-relative time (s before now), watts
    for (const auto& s : samples) {
        if (!s.time.isValid() || !std::isfinite(s.watts))
            continue;
        const double age = s.time.msecsTo(now) / 1000.0;
        if (age < 0 || age > 3600)
            continue;
        // Negated so that time grows to the right: a sample 900 s old is kept as -900 and lands at
        // x = 1 - 900 / 3600 = 0.75.
        kept.push_back({-age, s.watts});
    }
    Chart chart;
    for (int i = 0; i < kept.size(); ++i) {
        const double t = kept[i].first;
        const bool nearBefore = i > 0 && t - kept[i - 1].first <= join;
        const bool nearAfter = i + 1 < kept.size() && kept[i + 1].first - t <= join;
        ChartPoint p;
        p.x = 1 + t / 3600;
        p.watts = kept[i].second;
        p.moveTo = !nearBefore;
        // The newest sample is dotted, and so is one with no neighbour within 25 s, since a single
        // point makes no line and would otherwise not show.
        p.dot = i + 1 == kept.size() || (!nearBefore && !nearAfter);
        chart.points.push_back(p);
        chart.top = std::max(chart.top, p.watts);
    }
    return chart;
}

void EnergyWidget::paintChart(QPainter& p, const QRectF& r, const Chart& chart, const QColor& ink)
{
    ChartWell well;
    well.corner = 5;
    // The well's edge stays inside the canvas.
    well.paint(p, r);
    const QRectF area = r.adjusted(ChartWell::outset, ChartWell::outset, -ChartWell::outset, -ChartWell::outset);
    if (chart.points.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double W = area.width(), H = area.height();
    // Maps 0 W to 2.5 above the area's bottom and chart.top to 2.5 below its top, a margin that
    // holds the dots' radius of 2. Both chart builders start top at 1 and only raise it, so it is
    // never a zero divisor.
    auto at = [&](const ChartPoint& pt) {
        return QPointF(area.left() + 2.5 + pt.x * std::max(W - 5, 0.0),
                       area.top() + (H - 2.5) - std::max(H - 5, 0.0) * pt.watts / chart.top);
    };
    QPen pen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Each segment as one polyline: the raster engine strokes those far
    // faster than one long path.
    QPolygonF segment;
    for (const auto& pt : chart.points) {
        if (pt.moveTo && !segment.isEmpty()) {
            if (segment.size() > 1)
                p.drawPolyline(segment);
            segment.clear();
        }
        segment << at(pt);
    }
    // The last segment has no moveTo after it to draw it in the loop.
    if (segment.size() > 1)
        p.drawPolyline(segment);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (const auto& pt : chart.points)
        if (pt.dot)
            p.drawEllipse(at(pt), 2, 2);
    p.restore();
}

} // namespace qv
