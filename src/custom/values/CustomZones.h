#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qv {

// Places of time tokens ("time@Tokyo", "date:EEEE@new york"): a place text
// to a time zone, place tokens split, and moments formatted per zone.
namespace CustomZones {

// Lower-case city key ("new_york", "tokyo", "nyc") to zone identifier.
const QHash<QString, QString>& cities();
// The zone of an identifier, an abbreviation or a city; none when unknown.
std::optional<QTimeZone> zone(const QString& place);

struct Place {
    QString token;                 // the part before the last "@"
    std::optional<QTimeZone> zone; // none when the place is unknown
};
// A time, date or weekday token with "@" and a place; none for anything else.
std::optional<Place> split(const QString& token);

// The moment in the zone with the pattern, or the short time style when the
// pattern is null. Formatters are cached per pattern and zone (at most 256,
// then the cache starts afresh). Empty for a pattern that cannot be used.
QString format(const QDateTime& moment, const QString& pattern, const QTimeZone& zone);

} // namespace CustomZones
} // namespace qv
