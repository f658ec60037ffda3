#pragma once

#include "services/sports/SportsData.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The football widget's rules that decide rather than draw; shared by the
// service (when to ask again, which season) and the tiles. Every moment is
// passed in.
namespace SportsRules {

inline constexpr qint64 liveSeconds = 10800; // a match counts as running for three hours after kickoff

enum class Phase { upcoming, live, over };
// Live: not finished, kicked off, less than three hours ago. Upcoming: not
// finished and not kicked off. Anything else is over.
Phase phase(const SportsMatch& match, const QDateTime& now);
bool isLive(const SportsMatch& match, const QDateTime& now);
bool isUpcoming(const SportsMatch& match, const QDateTime& now);
// Finished, or neither live nor upcoming.
bool isDecided(const SportsMatch& match, const QDateTime& now);

// The favourite's first match, else the first live one, else the first
// upcoming one, else the last; none for an empty list.
std::optional<int> featuredIndex(const QList<SportsMatch>& matches, std::optional<qint64> favorite, const QDateTime& now);
// Seconds until the round may be asked for again (60 ... 900).
double pollInterval(const std::optional<SportsMatchday>& matchday, const QDateTime& now);
// The season's start year: it turns on 1 July in Berlin.
int season(const QDateTime& moment);
// The shown label of the source's German round name.
QString roundLabel(const SportsMatchday& matchday);
// "Surname 23′ · Other 67′" of the last `last` goals; none without goals.
std::optional<QString> goalsLine(const SportsMatch& match, int last);
// "+5", "0", "−3" (a true minus sign).
QString signedText(qint64 value);
// A decimal integer with an optional sign, digits only, within 64 bits.
std::optional<qint64> integer(const QString& text);
// The last space-separated word of a scorer's name, or the whole name.
QString scorerWord(const QString& name);

} // namespace SportsRules
} // namespace qv
