/*
 * Sifts numbers, dates and texts out of JSON answers with pure functions that keep no state and
 * give an empty result for anything unusable.
 */
#include "services/markets/MarketReadings.h"

#include "platform/PlainName.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <cmath>

namespace qv::MarketReadings {

std::optional<double> value(double number)
{
    // NaN compares false with every number, so without the isfinite test it would pass both range
    // checks.
    if (!std::isfinite(number) || number <= 0 || number > maxValue)
        return std::nullopt;
    return number;
}

std::optional<double> value(const QJsonValue& json)
{
    return json.isDouble() ? value(json.toDouble()) : std::nullopt;
}

std::optional<double> changePercent(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    const double change = json.toDouble();
    // Both ends belong to the range: -100 is kept, -100.5 is no reading.
    if (!std::isfinite(change) || change < minChangePercent || change > maxChangePercent)
        return std::nullopt;
    return change;
}

bool isPossibleDay(const QDate& day, const QDateTime& now)
{
    // The day is taken in UTC: at 00:30 on 2 May in a UTC+2 zone it is still 1 May there, so 2 May
    // is refused.
    return day.isValid() && day <= now.toUTC().date();
}

QString text(const QJsonValue& json)
{
    if (!json.isString())
        return {};
    QString raw = json.toString();
    // Direction overrides could make a name pose as another one.
    raw.removeIf([](QChar c) {
        return (c.unicode() >= 0x202A && c.unicode() <= 0x202E) || (c.unicode() >= 0x2066 && c.unicode() <= 0x2069);
    });
    return platform::plainName(std::move(raw));
}

} // namespace qv::MarketReadings
