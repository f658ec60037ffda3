/*
 * Holds the arithmetic behind the day progress tile: settings to a span of hours, a moment to the
 * share passed and the time left, and an hour to colours and texts. fraction() and remaining()
 * take seconds since local midnight, while the colour and sun functions take decimal hours. When
 * real sun hours are known, an hour goes through canonicalHour() before night() or arcColor(), but
 * reaches isDay() unchanged.
 */
#include "widgets/dayprogress/DayProgressModel.h"
#include "widgets/dayprogress/DayProgressOptions.h"

#include "parts/DateTexts.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/MoonMath.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// One row of a colour table: an hour and its red, green and blue from 0 to 1. Rows must rise by
// hour, start at 0 and end at 24, and those two share a colour so that midnight shows no jump.
struct SkyKey {
    double hour, r, g, b;
};

constexpr SkyKey skyKeys[] = {
    {0, 0.03, 0.04, 0.12},   {4.8, 0.04, 0.05, 0.15},  {6, 0.16, 0.17, 0.42},    {7, 0.27, 0.40, 0.76},
    {8.5, 0.24, 0.52, 0.92}, {12.5, 0.16, 0.47, 0.94}, {16.5, 0.25, 0.50, 0.88}, {18.6, 0.32, 0.28, 0.62},
    {19.6, 0.20, 0.14, 0.42}, {20.8, 0.07, 0.08, 0.24}, {22.5, 0.03, 0.04, 0.13}, {24, 0.03, 0.04, 0.12},
};

constexpr SkyKey arcKeys[] = {
    {0, 0.48, 0.52, 0.98},  {5, 0.58, 0.50, 0.95},    {6.5, 1.0, 0.55, 0.45},  {8, 1.0, 0.78, 0.40},
    {11, 0.45, 0.78, 1.0},  {16.5, 0.52, 0.80, 1.0},  {18.6, 1.0, 0.60, 0.35}, {19.6, 0.95, 0.42, 0.55},
    {21, 0.62, 0.45, 0.95}, {24, 0.48, 0.52, 0.98},
};

template <size_t N>
QColor lookup(const SkyKey (&keys)[N], double hour)
{
    const double h = std::isfinite(hour) ? std::clamp(hour, 0.0, 24.0) : 0.0;
    size_t i = 0;
    // Stopping at N - 2 keeps keys[i + 1] inside the table, so hour 24 is the end of the last
    // pair. Hour 5.4 in the sky table lies halfway between 4.8 and 6, which gives a red of 0.10.
    while (i < N - 2 && h >= keys[i + 1].hour)
        ++i;
    const SkyKey& a = keys[i];
    const SkyKey& b = keys[i + 1];
    const double t = (h - a.hour) / std::max(b.hour - a.hour, 0.0001);
    return QColor::fromRgbF(float(a.r + (b.r - a.r) * t), float(a.g + (b.g - a.g) * t),
                            float(a.b + (b.b - a.b) * t));
}

} // namespace

std::optional<int> DayProgressModel::wholeHour(const QString& text, int lo, int hi)
{
    // Three digits at most, so toInt() cannot overflow. "+7" passes; "7.5" and an empty text do
    // not.
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d{1,3}$)"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    const int v = text.toInt();
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

DayProgressModel DayProgressModel::read(const WidgetInstance* instance)
{
    DayProgressModel m;
    m.custom = DayProgressOptions::span().is(instance, QStringLiteral("custom"));
    if (m.custom) {
        // Missing, malformed or out-of-range text gives the option's fallback. Both bounds are
        // dereferenced, so the start and end options must declare them.
        const auto hour = [instance](const WidgetOption& o) {
            return wholeHour(o.stored(instance).value_or(QString()), int(*o.minimum), int(*o.maximum))
                .value_or(o.fallback.toInt());
        };
        m.startHour = hour(DayProgressOptions::start());
        m.endHour = hour(DayProgressOptions::end());
    }
    m.themed = DayProgressOptions::palette().is(instance, QStringLiteral("theme"));
    return m;
}

QDateTime DayProgressModel::previewNow(const WidgetInstance* instance, const QDateTime& now)
{
    const auto text = DayProgressOptions::atHour().stored(instance);
    if (!text)
        return now;
    bool ok = false;
    const double f = text->toDouble(&ok);
    if (!ok || !std::isfinite(f) || f < 0 || f >= 24)
        return now;
    const int hour = int(f);
    // 13.75 becomes 13:45. The date stays that of `now`; only the time of day is replaced.
    const int minute = std::min(int((f - std::floor(f)) * 60), 59);
    const QDateTime local = now.toLocalTime();
    const QDateTime shown(local.date(), QTime(hour, minute), Qt::LocalTime);
    return shown.isValid() ? shown : now;
}

double DayProgressModel::hourOf(const QDateTime& moment)
{
    const QTime t = moment.toLocalTime().time();
    return t.hour() + t.minute() / 60.0 + t.second() / 3600.0;
}

// An end at or before the start lies on the next day: 22 to 6 is 8 hours, 9 to 9 is 24.
int DayProgressModel::spanHours() const { return (startHour < endHour ? endHour : endHour + 24) - startHour; }

double DayProgressModel::fraction(qint64 n) const
{
    // For 22 to 6 at 02:00, n is moved a day on to 93600 and the result is 14400 / 28800 = 0.5.
    // After 6 it stays at 1 until 22. An end of 0 is excluded from the shift, because such a span
    // is over at midnight: the early hours then count as before the start and give 0.
    const qint64 start = qint64(startHour) * 3600;
    const qint64 end = startHour < endHour ? qint64(endHour) * 3600 : qint64(endHour) * 3600 + 86400;
    // The early hours belong to a span that began the evening before (also a
    // span with equal start and end, which is 24 hours long).
    if (endHour != 0 && endHour <= startHour && n < start)
        n += 86400;
    return std::clamp(double(n - start) / double(end - start), 0.0, 1.0);
}

double DayProgressModel::remaining(qint64 n) const
{
    const qint64 start = qint64(startHour) * 3600;
    const qint64 end = startHour < endHour ? qint64(endHour) * 3600 : qint64(endHour) * 3600 + 86400;
    // The same shift as in fraction(); the two must change together, or the percentage and the
    // time left would disagree.
    if (endHour != 0 && endHour <= startHour && n < start)
        n += 86400;
    return double(std::max<qint64>(end - n, 0));
}

QVector<DayProgressModel::Mark> DayProgressModel::scaleHours() const
{
    if (!custom)
        return {{0, 0, false}, {6, 0.25, true}, {12, 0.5, true}, {18, 0.75, true}, {24, 1, false}};
    const int d = spanHours();
    // For 22 to 6 the middle is 2. With an odd length, such as 9 to 18, the whole hour 13 is not
    // the exact middle, so its last value is false.
    const int middle = ((startHour + d / 2) % 24 + 24) % 24;
    return {{startHour, 0, true}, {middle, 0.5, d % 2 == 0}, {endHour, 1, true}};
}

std::optional<DayProgressModel::SunHours> DayProgressModel::sunHours(const std::optional<WxLive>& reading,
                                                                    const QDateTime& moment)
{
    if (!reading || !reading->sunrise || !reading->sunset || !reading->sunrise->isValid()
        || !reading->sunset->isValid())
        return std::nullopt;
    const QDateTime rise = reading->sunrise->toLocalTime();
    const QDateTime set = reading->sunset->toLocalTime();
    // A reading from another day is refused, and the caller then works without sun hours.
    if (rise.date() != moment.toLocalTime().date())
        return std::nullopt;
    return SunHours{rise.time().hour() + rise.time().minute() / 60.0, set.time().hour() + set.time().minute() / 60.0};
}

// Stretches the real day onto the fixed one of the colour tables, where the sun rises at 6.5 and
// sets at 19.25. With sun from 8 to 16, hour 4 becomes 3.25, 12 becomes 12.875 and 20 becomes
// 21.625. A daylight of two hours or less leaves the hour as it is.
double DayProgressModel::canonicalHour(double h, std::optional<SunHours> sun)
{
    if (!sun || !(sun->rise + 2 < sun->set))
        return h;
    if (h < sun->rise)
        return h / sun->rise * 6.5;
    if (h < sun->set)
        return 6.5 + (h - sun->rise) / (sun->set - sun->rise) * 12.75;
    return 19.25 + (h - sun->set) / (24 - sun->set) * 4.75;
}

QColor DayProgressModel::skyColor(double hour) { return lookup(skyKeys, hour); }
QColor DayProgressModel::arcColor(double hour) { return lookup(arcKeys, hour); }

// Measures darkness by the sky's mean colour: 0 from a mean of 0.3 up, 1 from 0.08 down, and a
// smooth passage between.
double DayProgressModel::night(double hour)
{
    const QColor c = skyColor(hour);
    const double mean = (c.redF() + c.greenF() + c.blueF()) / 3;
    return std::clamp((0.3 - mean) / 0.22, 0.0, 1.0);
}

bool DayProgressModel::isDay(double h, std::optional<SunHours> sun)
{
    const SunHours s = sun.value_or(SunHours());
    // The minute of sunrise is already day, and that of sunset already night.
    return s.rise <= h && h < s.set;
}

double DayProgressModel::moonPhase(const QDateTime& moment)
{
    // The one moon of the program: the sky widgets and the badges ask the same.
    return MoonMath::illumination(moment).phase;
}

QString DayProgressModel::percent(double fraction)
{
    // Rounded down, so 100 % appears only when the span is really complete; 0.999 shows 99 %.
    return QString::number(qint64(std::floor(std::clamp(fraction, 0.0, 1.0) * 100))) + QStringLiteral(" %");
}

QString DayProgressModel::remainingText(double seconds)
{
    // Started minutes are dropped: 5400 seconds read "1 h 30 min", 7200 "2 h" and 59 "0 min".
    const qint64 m = std::isfinite(seconds) && seconds > 0 ? qint64(seconds / 60) : 0;
    QString d;
    if (m < 60)
        d = QStringLiteral("%1 min").arg(m);
    else if (m % 60 == 0)
        d = QStringLiteral("%1 h").arg(m / 60);
    else
        d = QStringLiteral("%1 h %2 min").arg(m / 60).arg(m % 60);
    return L(QStringLiteral("dayprogress.left"), QStringLiteral("%@ left"), d);
}

QString DayProgressModel::hm(double hour)
{
    const int whole = int(hour);
    // Rounding can reach 60, as for 6.999; the cap then gives 6:59 and not 6:60.
    const int minutes = std::min(int(std::lround((hour - whole) * 60)), 59);
    return QStringLiteral("%1:%2").arg(whole).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString DayProgressModel::hourName(int hour)
{
    // Any whole number is brought into 0 to 23: 24 becomes 0 and -1 becomes 23.
    const int h = ((hour % 24) + 24) % 24;
    // A fixed ordinary day, so that a clock change today cannot drop an hour's label.
    const QDate day = QDateTime::fromSecsSinceEpoch(1700000000).toLocalTime().date();
    const QDateTime at(day, QTime(h, 0), Qt::LocalTime);
    const QString text = at.isValid() ? DateTexts::skeleton(QStringLiteral("j"))->format(at) : QString();
    return text.isEmpty() ? QString::number(h) : text;
}

} // namespace qv
