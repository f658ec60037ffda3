/*
 * Supplies time widgets with date patterns, week numbers, elapsed shares and zone names. A
 * skeleton is resolved to a pattern before Formatters is asked for the formatter, while week
 * numbers come from ICU calendars kept in a static table. The day and year fractions take their
 * local bounds from LocalCalendar and meet in spanFraction, which handles empty spans and clamping
 * for both.
 */
#include "parts/DateTexts.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/LocalCalendar.h"

#include <QHash>
#include <QTimeZone>
#include <cmath>
#include <unicode/calendar.h>
#include <unicode/locid.h>

namespace qv::DateTexts {

namespace {

icu::Locale icuLocale(const QString& name)
{
    const QString n = name.isEmpty() ? Localization::localeName() : name;
    return icu::Locale(n.toUtf8().constData());
}

// Infinities give 0 just as NaN does, so positive infinity does not count as full.
double clamp01(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::clamp(v, 0.0, 1.0);
}

// The fraction of [start, end) that lies before `now`; 0 for an empty span.
double spanFraction(const QDateTime& now, const QDateTime& start, const QDateTime& end)
{
    if (!now.isValid() || !start.isValid() || !end.isValid())
        return 0;
    const double length = double(start.msecsTo(end));
    if (!(length > 0))
        return 0;
    return clamp01(double(start.msecsTo(now)) / length);
}


} // namespace

QString skeletonPattern(const QString& skeleton, const QString& localeName)
{
    return Formatters::skeletonPattern(skeleton, localeName);
}

std::shared_ptr<const DateFormatter> skeleton(const QString& s) { return Formatters::date(skeletonPattern(s)); }

std::shared_ptr<const DateFormatter> pattern(const QString& p) { return Formatters::date(p); }

int weekOfYear(const QDate& day, const QString& localeName, int firstWeekday)
{
    if (!day.isValid())
        return 1;
    UErrorCode status = U_ZERO_ERROR;
    // One calendar per locale and first weekday; only its rules matter, the fields are set per call.
    static QHash<QString, std::shared_ptr<icu::Calendar>> calendars;
    const QString name = localeName.isEmpty() ? Localization::localeName() : localeName;
    const bool own = firstWeekday >= 1 && firstWeekday <= 7;
    // The key carries the override, as in "de/1", so a calendar with a changed first weekday is
    // not reused for the region's own rules.
    auto& cal = calendars[own ? name + QLatin1Char('/') + QString::number(firstWeekday) : name];
    if (!cal) {
        cal.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icuLocale(name), status));
        if (U_FAILURE(status) || !cal) {
            // The entry stays null after a failure, so the next call tries to create it again.
            cal.reset();
            return 1;
        }
        // ICU counts Sunday as 1.
        if (own)
            cal->setFirstDayOfWeek(UCalendarDaysOfWeek(firstWeekday % 7 + 1));
    }
    // The calendar is reused, so the fields of the last day must go before new ones are set.
    cal->clear();
    // ICU counts months from 0, hence the minus one.
    cal->set(day.year(), day.month() - 1, day.day(), 12, 0, 0);
    const int week = cal->get(UCAL_WEEK_OF_YEAR, status);
    return U_SUCCESS(status) ? week : 1;
}

double dayFraction(const QDateTime& now)
{
    if (!now.isValid())
        return 0;
    const qint64 ms = now.toMSecsSinceEpoch();
    const QDate day = LocalCalendar::date(ms);
    const QDateTime start = LocalCalendar::startOfDay(day);
    QDateTime end = LocalCalendar::startOfDay(day.addDays(1));
    if (!end.isValid())
        end = start.addSecs(86400);
    // On a 25-hour day whose clock change came before noon, noon gives 13 / 25 = 0.52.
    return spanFraction(now, start, end);
}

double yearFraction(const QDateTime& now)
{
    if (!now.isValid())
        return 0;
    const int year = LocalCalendar::date(now.toMSecsSinceEpoch()).year();
    return spanFraction(now, LocalCalendar::startOfDay(QDate(year, 1, 1)),
                        LocalCalendar::startOfDay(QDate(year + 1, 1, 1)));
}

QString zoneAbbreviation(const QDateTime& now)
{
    const QString abbreviation = now.isValid() ? now.toLocalTime().timeZoneAbbreviation() : QString();
    return abbreviation.trimmed().isEmpty() ? QStringLiteral("GMT") : abbreviation;
}

QString percentText(double fraction)
{
    double v = std::isfinite(fraction) ? fraction * 100 : 0;
    // Limit the value before the cast: converting a double outside the range of qint64 is
    // undefined.
    v = std::clamp(v, -1e12, 1e12);
    return QString::number(qint64(std::round(v))) + u'%';
}

} // namespace qv::DateTexts
