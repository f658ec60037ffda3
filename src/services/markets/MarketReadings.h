#pragma once

#include <QString>
#include <optional>

class QDate;
class QDateTime;
class QJsonValue;

// The one rule set by which the market services (crypto, stocks, currencies)
// tell a possible reading from an impossible one. An impossible value is "no
// reading": it is never stored, the last good value stays, and a tile with
// nothing else to show draws "—".
namespace qv::MarketReadings {

// Above this a price or rate is a broken answer, not a real market.
inline constexpr double maxValue = 1e12;
// A change over a day can lose at most everything; +10,000 % is past any real day.
inline constexpr double minChangePercent = -100;
inline constexpr double maxChangePercent = 10000;

// A price or rate: finite, above 0 and at most maxValue.
std::optional<double> value(double number);
// The same for a JSON number; text, booleans and null are no value.
std::optional<double> value(const QJsonValue& json);
// A change in percent within [minChangePercent, maxChangePercent].
std::optional<double> changePercent(const QJsonValue& json);
// A day the answer's values are valid for: not later than today (UTC) at `now`.
bool isPossibleDay(const QDate& day, const QDateTime& now);
// Text from an answer fit to draw: direction overrides dropped, then one
// plain line as platform::plainName makes it (controls, NUL included, become
// spaces; at most 64 characters); empty for anything but a string.
QString text(const QJsonValue& json);

} // namespace qv::MarketReadings
