/*
 * Works out one day of sun at one place as numbers, then puts those numbers into words. day() is
 * the centre: it takes the solar times of the shown day and of both neighbours, samples the sun's
 * height, and leaves the rest to dayLength, dayFraction and nextEvent. The text functions work
 * from such results, with duration() beneath both comparison texts and dateText() beneath the
 * clock and the browsing label. Nothing is kept between calls except the definition, and an offset
 * of 0 stands for today.
 */
#include "widgets/sun/SunWidget.h"

#include "parts/DateTexts.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/sun/SunSettingsView.h"
#include "widgets/sun/SunView.h"

#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& SunWidget::definition()
{
    // Built on the first call and returned by reference from then on, while the two factories
    // create a new view each time they run.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SunView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new SunSettingsView(instance, chrome); },
    };
    return definition;
}

int SunWidget::browse(int offset, int steps)
{
    // The sum is taken in 64 bits so that a large step can't overflow int before the clamp: 180 +
    // 10 becomes 183.
    return int(std::clamp<qint64>(qint64(offset) + steps, -browseLimit, browseLimit));
}

double SunWidget::dayLength(const SunMath::Times& t)
{
    // With either event missing, the sun's height at noon decides between a full day of light and
    // none.
    if (!t.sunrise || !t.sunset)
        return t.noonAltitude > 0 ? 86400.0 : 0.0;
    return std::max(t.sunrise->msecsTo(*t.sunset) / 1000.0, 0.0);
}

std::optional<std::pair<bool, QDateTime>> SunWidget::nextEvent(const SunMath::Times& today,
                                                               const SunMath::Times& tomorrow, const QDateTime& now)
{
    // The events stand in the order they happen, so the first one later than now is the next. At
    // 22:00, with a sunset at 21:00, that is tomorrow's sunrise. Missing events are skipped, and
    // one exactly at now counts as past.
    const std::pair<bool, const std::optional<QDateTime>*> events[] = {
        {true, &today.sunrise}, {false, &today.sunset}, {true, &tomorrow.sunrise}, {false, &tomorrow.sunset}};
    for (const auto& [rise, at] : events)
        if (*at && **at > now)
            return std::make_pair(rise, **at);
    return std::nullopt;
}

double SunWidget::dayFraction(const QDateTime& date, const QTimeZone& zone)
{
    const QDateTime local = date.toTimeZone(zone);
    const QDateTime start(local.date(), QTime(0, 0), zone);
    if (!start.isValid())
        return 0;
    // Elapsed time is divided by a fixed 24 hours, so 06:00 on an ordinary day is 0.25. On a day
    // of 25 hours the last hour stays at 1.
    return std::clamp(start.msecsTo(date) / 86400000.0, 0.0, 1.0);
}

SunWidget::Day SunWidget::day(const QDateTime& now, const QDateTime& shown, const QTimeZone& zone, double latitude,
                              double longitude, int offset)
{
    Day d;
    const QDateTime middle = SunMath::middle(shown, zone);
    d.today = SunMath::times(middle, latitude, longitude);
    d.tomorrow = SunMath::times(middle.addSecs(86400), latitude, longitude);
    d.yesterday = SunMath::times(middle.addSecs(-86400), latitude, longitude);
    d.dayLength = dayLength(d.today);
    d.delta = d.dayLength - dayLength(d.yesterday);

    const QDateTime start(shown.toTimeZone(zone).date(), QTime(0, 0), zone);
    d.heights.reserve(97);
    // Both ends are included, since 96 steps of 900 s make 86400 s. Height i therefore sits at i /
    // 96 on the scale dayFraction uses: number 24 is at 0.25.
    for (int i = 0; i <= 96; ++i)
        d.heights.push_back(SunMath::position(start.addSecs(qint64(i) * 900), latitude, longitude).altitude);

    if (offset == 0)
        d.marker = dayFraction(now, zone);
    if (d.today.sunrise && d.today.sunset) {
        // An hour and a half of twilight either side.
        const double lower = std::max(dayFraction(*d.today.sunrise, zone) - 0.0625, 0.0);
        // A sunrise at 06:00 and a sunset at 18:00 give a window from 0.1875 to 0.8125. Without
        // both events, or with bounds that don't ascend, the default of the whole day stands.
        const double upper = std::min(dayFraction(*d.today.sunset, zone) + 0.0625, 1.0);
        if (lower < upper)
            d.window = {lower, upper};
    }
    if (offset == 0)
        d.next = nextEvent(d.today, d.tomorrow, now);
    return d;
}

QString SunWidget::duration(double seconds, bool withSeconds)
{
    // The sign is dropped here, so callers must express it themselves. Clamping to 1e9 before
    // rounding keeps the hours within int, and a value that isn't finite counts as 0.
    const qint64 total = std::isfinite(seconds) ? qint64(std::llround(std::clamp(std::abs(seconds), 0.0, 1e9))) : 0;
    const qint64 h = total / 3600, m = total % 3600 / 60, s = total % 60;
    QStringList parts;
    if (h)
        parts << L(QStringLiteral("unit.hoursShort"), QStringLiteral("%dh"), int(h));
    // A lone zero is kept so that the text is never empty: 20 s without seconds reads "0m", and 0
    // s with seconds reads "0s".
    if (m || (!withSeconds && parts.isEmpty()))
        parts << L(QStringLiteral("unit.minutesShort"), QStringLiteral("%dm"), int(m));
    if (withSeconds && (s || parts.isEmpty()))
        parts << L(QStringLiteral("unit.secondsShort"), QStringLiteral("%ds"), int(s));
    return parts.join(u' ');
}

QString SunWidget::changeText(double delta)
{
    if (!std::isfinite(delta) || std::abs(delta) < 1)
        return L(QStringLiteral("sun.same"), QStringLiteral("As long as yesterday"));
    // Seconds matter only for small changes: -125 gives "2m 5s", while 3725 gives "1h 2m".
    const QString amount = duration(delta, std::abs(delta) < 3600);
    return delta > 0 ? L(QStringLiteral("sun.longer"), QStringLiteral("%@ longer than yesterday"), amount)
                     : L(QStringLiteral("sun.shorter"), QStringLiteral("%@ shorter than yesterday"), amount);
}

QString SunWidget::versusText(double delta)
{
    QString signed_;
    // The threshold of one second matches changeText, so both texts agree on when two days are
    // equal.
    if (!std::isfinite(delta) || std::abs(delta) < 1)
        signed_ = QStringLiteral("\u00B10");
    else
        signed_ = (delta > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + duration(delta, std::abs(delta) < 3600);
    return L(QStringLiteral("sun.vsYesterday"), QStringLiteral("%@ vs. yesterday"), signed_);
}

std::optional<QString> SunWidget::polarLine(const SunMath::Times& t)
{
    if (t.isMidnightSun())
        return L(QStringLiteral("sun.upAllDay"), QStringLiteral("The sun stays up all day"));
    if (t.isPolarNight())
        return L(QStringLiteral("sun.downAllDay"), QStringLiteral("The sun stays below the horizon"));
    return std::nullopt;
}

QString SunWidget::dateText(const QString& pattern, const QDateTime& at, const QTimeZone& zone)
{
    return Formatters::date(pattern, QString::fromUtf8(zone.id()))->format(at);
}

QString SunWidget::clock(const std::optional<QDateTime>& date, const QTimeZone& zone)
{
    if (!date || !date->isValid())
        return QStringLiteral("\u2013");
    // The locale's own hour cycle: "4:44 PM" in the United States, "16:44" in Germany.
    return dateText(DateTexts::skeletonPattern(QStringLiteral("jmm")), *date, zone);
}

QString SunWidget::browseLabel(const QDateTime& day, int offset, const QTimeZone& zone, bool shortForm)
{
    // The past branch negates the offset, so -3 reads "3 days ago".
    const QString distance = offset >= 1 ? L(QStringLiteral("moon.inDays"), QStringLiteral("in %d days"), offset)
                                         : L(QStringLiteral("moon.daysAgo"), QStringLiteral("%d days ago"), -offset);
    return dateText(shortForm ? QStringLiteral("d MMM") : QStringLiteral("EEE d MMM"), day, zone)
        + QStringLiteral(" \u00B7 ") + distance;
}

} // namespace qv
