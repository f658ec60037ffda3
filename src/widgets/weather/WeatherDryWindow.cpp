/*
 * Finds the first 20 dry minutes in the next two hours and words the answer. forecast() sorts the
 * steps by start time, then walks them with a cursor for how far the data reaches and a start for
 * the current dry run. summary() and timeRange() format the outcome in the zone they are given.
 */
#include "widgets/weather/WeatherDryWindow.h"

#include "settings/Localization.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QString dryClock(const QDateTime& t, const QTimeZone& zone)
{
    // An invalid zone falls back to the system's.
    const QTimeZone z = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    return Localization::locale().toString(t.toTimeZone(z).time(), QLocale::ShortFormat);
}

} // namespace

WeatherDryWindow WeatherDryWindow::forecast(const QList<WxRainStep>& steps, const QDateTime& nowTime)
{
    // Whole seconds throughout.
    const qint64 now = nowTime.toSecsSinceEpoch();
    const qint64 end = now + 7200;
    QMap<qint64, QList<double>> byDate;
    for (const WxRainStep& s : steps) {
        if (!s.date.isValid())
            continue;
        const qint64 d = s.date.toSecsSinceEpoch();
        // Keeps steps that overlap the two hours: with now at 1000, a step at 100 ends exactly
        // then and is dropped, one at 101 stays.
        if (d < end && d + 900 > now)
            byDate[d].push_back(s.mm);
    }
    if (byDate.isEmpty())
        return {};
    qint64 cursor = now;
    std::optional<qint64> runStart;
    bool flaw = false;
    for (auto it = byDate.cbegin(); it != byDate.cend(); ++it) {
        const qint64 segStart = std::max(it.key(), now);
        const qint64 segEnd = std::min(it.key() + 900, end);
        // A gap or an overlap breaks the run, as dryness can't be vouched for across it.
        if (segStart != cursor) {
            flaw = true;
            runStart.reset();
        }
        const QList<double>& values = it.value();
        const bool bad = std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v) || v < 0; });
        // Repeated dates are fine while their amounts agree; 0 beside 0.2 counts as a flaw.
        const bool disagree = std::any_of(values.begin(), values.end(), [&](double v) { return v != values.first(); });
        if (bad || disagree) {
            flaw = true;
            runStart.reset();
        } else if (values.first() != 0 || segStart < cursor) {
            runStart.reset();
        } else {
            if (!runStart)
                runStart = segStart;
            // Starting 300 s into a dry step leaves 600 s; the next dry step makes 1500, enough
            // for 1200. An earlier flaw doesn't matter here.
            if (segEnd - *runStart >= length)
                return {Kind::window, QDateTime::fromSecsSinceEpoch(*runStart, nowTime.timeZone())};
        }
        cursor = std::max(cursor, segEnd);
    }
    // A firm "no" needs flawless data reaching the full two hours.
    return {!flaw && cursor == end ? Kind::noWindow : Kind::insufficientData, {}};
}

QString WeatherDryWindow::timeRange(const QDateTime& start, const QTimeZone& zone)
{
    return dryClock(start, zone) + QStringLiteral("\u2013") + dryClock(start.addSecs(length), zone);
}

QString WeatherDryWindow::summary(const QTimeZone& zone) const
{
    switch (kind) {
    case Kind::noWindow:
        return L(QStringLiteral("weather.dry.none"), QStringLiteral("No dry 20 min in the next 2 h"));
    case Kind::insufficientData:
        return L(QStringLiteral("weather.dry.missing"), QStringLiteral("Dry window unavailable"));
    case Kind::window:
        return L(QStringLiteral("weather.dry.range"), QStringLiteral("Likely dry · %@–%@"), dryClock(start, zone),
                 dryClock(start.addSecs(length), zone));
    }
    return {};
}

} // namespace qv
